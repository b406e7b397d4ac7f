#pragma once
// An engine's own editor beside the pattern (the Phaser1 instruments, the Savage
// ornaments), shown in its frame of the side column while the song's engine names it.
// The window knows the panels only through this interface and the table of kinds.

#include <QWidget>
#include <span>
#include <vector>

#include "engines/EngineDescriptor.h"

class QFrame;

namespace trillix {
class AudioOutput;
class TRowPreview;
}  // namespace trillix

namespace trillix::ui {

class TEditHost;

// What a panel works with: the song and its edits, and where its Test sounds.
struct TEnginePanelServices {
  TEditHost& Host;
  TRowPreview& Preview;
  AudioOutput& Sound;
};

class TEnginePanel : public QWidget {
 public:
  using QWidget::QWidget;

  // The song's engine became one this panel edits.
  virtual void Enter() = 0;
  // The song changed by an edit, an Undo or a Redo.
  virtual void Refresh() = 0;
  // Silences the panel's Test: the song is about to play, or the window goes.
  virtual void StopSound() = 0;
  // The pattern grid's cursor moved to a row (1-based) of a pattern. A panel whose choice
  // depends on the row (the instrument in effect there) follows it; others keep theirs.
  virtual void FollowCursor(int /*pattern*/, int /*row*/) {}
};

struct TEnginePanelKind {
  EnginePanel Panel;
  const char* FrameName;
  const char* Heading;
  TEnginePanel* (*Create)(const TEnginePanelServices& services, QWidget* parent);
};

// Every kind of engine panel, in the order of their frames in the side column.
std::span<const TEnginePanelKind> EnginePanelKinds();

// A frame of the side column that holds a kind of panel.
struct TEnginePanelFrame {
  const TEnginePanelKind* Kind = nullptr;
  QFrame* Frame = nullptr;
};

// The panels in their frames; at most one is shown, the one of the song's engine.
class TEnginePanels {
 public:
  TEnginePanels(const std::vector<TEnginePanelFrame>& frames, const TEnginePanelServices& services);

  void Show(EnginePanel panel);
  // The shown panel follows the song, and the pattern grid's cursor.
  void Refresh();
  void FollowCursor(int pattern, int row);
  void StopSound();
  // The frame on screen, or none.
  QFrame* ShownFrame() const;

 private:
  struct TPlaced {
    EnginePanel Kind;
    QFrame* Frame;
    TEnginePanel* Panel;
  };
  std::vector<TPlaced> placed_;
};

}  // namespace trillix::ui
