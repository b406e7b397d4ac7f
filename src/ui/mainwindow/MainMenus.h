#pragma once
// The main window's menu bar and toolbar. The actions are created here, with their keys
// from the key table; the window connects them (the dialogs of the Edit and Tools menus
// and the about box through MainDialogs, the imports through ImportCommands).

#include <QList>

class QAction;
class QActionGroup;
class QComboBox;
class QDockWidget;
class QMainWindow;
class QMenu;
class QToolBar;

namespace trillix::ui {

struct TMainActions {
  QMenu* FileMenu = nullptr;
  QAction* FileNew = nullptr;
  QAction* FileOpen = nullptr;
  QAction* FileSave = nullptr;
  QAction* FileSaveAs = nullptr;
  QAction* ImportVortex = nullptr;
  QAction* ImportRipper = nullptr;
  QAction* FileExit = nullptr;

  QAction* EditUndo = nullptr;
  QAction* EditRedo = nullptr;
  QAction* EditCut = nullptr;
  QAction* EditCopy = nullptr;
  QAction* EditPaste = nullptr;
  QAction* PatternCopy = nullptr;
  QAction* PatternTranspose = nullptr;
  QAction* PatternSwap = nullptr;
  QAction* PatternAppend = nullptr;
  QAction* PatternExpand2 = nullptr;
  QAction* PatternExpand3 = nullptr;
  QAction* PatternShrink2 = nullptr;
  QAction* PatternShrink3 = nullptr;
  QAction* SongTranspose = nullptr;
  QAction* SongAdjustTempo = nullptr;

  QAction* PlaySong = nullptr;
  QAction* PlayPattern = nullptr;
  QAction* PlayStop = nullptr;
  QAction* PlayFromCurrent = nullptr;
  QAction* PlayPatternFromCursor = nullptr;
  QAction* PlaySongFromCursor = nullptr;
  QAction* LoopPattern = nullptr;  // checkable
  QAction* FollowPlay = nullptr;   // checkable
  // Checkable, by channel: tone 1, tone 2, drums.
  QList<QAction*> MuteChannels;
  QList<QAction*> SoloChannels;
  QActionGroup* EngineGroup = nullptr;
  QList<QAction*> Engines;  // by engine index

  QMenu* ViewMenu = nullptr;

  QAction* Compile = nullptr;
  QAction* ExportWav = nullptr;
  QAction* SongInfo = nullptr;
  QAction* Options = nullptr;

  QAction* KeyLayout = nullptr;
  QAction* KeyList = nullptr;
  QAction* OnlineHelp = nullptr;
  QAction* About = nullptr;

  // Window commands without a menu entry: the grids' font size, and transposing the
  // selected block.
  QAction* ZoomIn = nullptr;
  QAction* ZoomOut = nullptr;
  QAction* ZoomReset = nullptr;
  QAction* BlockSemitoneUp = nullptr;
  QAction* BlockSemitoneDown = nullptr;
  QAction* BlockOctaveUp = nullptr;
  QAction* BlockOctaveDown = nullptr;

  QToolBar* ToolBar = nullptr;
  QComboBox* EngineList = nullptr;  // cboBeeperEngine
};

TMainActions BuildMainMenus(QMainWindow& window);

// Draws the toolbar's icons again in the colours of the theme in force.
void PaintToolIcons(const TMainActions& actions);

// Puts the panel's show-or-hide command into the View menu, with its keys from the table.
void AddPanelToggle(const TMainActions& actions, QDockWidget& panel);

// Rebuilds the recent-files entries of the File menu, just above Exit ("mnuMRU0"..
// "mnuMRUn", captioned "&1 path" ..., then the separator "mnuMRUSep"). Each entry's data
// is its path.
void RebuildRecentFileItems(QMenu& fileMenu, const QList<QString>& paths);

}  // namespace trillix::ui
