#pragma once
// The main window's panels: song information (title, author, loop-start strip, layout
// grid) and pattern (number, name, length, tempo, auto-increment, beat and bar, pattern
// grid) over the gradient background; keys (octave, piano), the oscilloscope and a frame
// for each kind of engine panel in a dock beside them.

#include <vector>

#include "ui/engine_panels/EnginePanel.h"

class QComboBox;
class QDockWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QMainWindow;
class QSpinBox;
class QWidget;

namespace trillix::ui {

class TGridView;
class TLoopStartStrip;
class TOscilloscope;
class TPianoWidget;
struct TEngineLayout;

struct TMainPanels {
  QFrame* SongInfo = nullptr;
  QLineEdit* SongTitle = nullptr;
  QLineEdit* SongAuthor = nullptr;
  TLoopStartStrip* LoopStart = nullptr;
  TGridView* LayoutGrid = nullptr;

  QFrame* PatternPanel = nullptr;
  QSpinBox* PatternNumber = nullptr;
  QLineEdit* PatternName = nullptr;
  QSpinBox* PatternLength = nullptr;
  QSpinBox* Tempo = nullptr;
  QComboBox* AutoIncrement = nullptr;
  QSpinBox* RowsPerBeat = nullptr;
  QSpinBox* RowsPerBar = nullptr;
  TGridView* PatternGrid = nullptr;

  QFrame* KeysPanel = nullptr;
  QSpinBox* Octave = nullptr;
  TPianoWidget* Piano = nullptr;

  QFrame* ScopePanel = nullptr;
  TOscilloscope* Scope = nullptr;

  // Holds the keys, the oscilloscope and the engine panels beside the pattern grid.
  QDockWidget* SideDock = nullptr;

  // Hidden until the song's engine has a panel; the panels go into them.
  std::vector<TEnginePanelFrame> EnginePanelFrames;
};

// Builds the song and pattern panels as the window's central widget, and the side dock.
TMainPanels BuildMainPanels(QMainWindow& window);

// Column widths of the pattern grid for an engine's layout: the designed widths, widened
// where the grid's font needs more room, and spread when the grid is wider than they are.
void FitPatternColumns(TGridView& grid, const TEngineLayout& layout);

// The grids' font: the system's fixed-width font `steps` points larger (or smaller), with
// the pattern rows' height to match. Columns are fitted again afterwards.
void ZoomGrids(const TMainPanels& panels, int steps);
inline constexpr int kMinGridZoom = -4;
inline constexpr int kMaxGridZoom = 12;

// The layout grid's rows for the column-numbers option, and its height to match.
void FitLayoutGrid(TGridView& grid, bool showColumnNumbers);

}  // namespace trillix::ui
