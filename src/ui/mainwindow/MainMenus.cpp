#include "ui/mainwindow/MainMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "editing/KeyBindings.h"
#include "engines/EngineRegistry.h"
#include "song/STSong.h"
#include "ui/mainwindow/ToolIcons.h"

namespace trillix::ui {
namespace {

// Which drawn icon a toolbar action shows, kept on the action for repainting.
constexpr auto kToolIconProperty = "toolIcon";

// The shortcuts of an action come from the key table, by the action's name.
void BindKeys(QAction& action, const char* name) {
  action.setObjectName(QLatin1String(name));
  action.setShortcuts(QKeySequence::listFromString(QString::fromUtf8(KeysOfAction(name)), QKeySequence::PortableText));
}

QAction* Item(QMenu& menu, const char* name, const QString& caption) {
  QAction* action = menu.addAction(caption);
  BindKeys(*action, name);
  return action;
}

QAction* WindowCommand(QMainWindow& window, const char* name, const QString& caption) {
  auto* action = new QAction(caption, &window);
  BindKeys(*action, name);
  window.addAction(action);
  return action;
}

QMenu* Submenu(QMenu& menu, const char* name, const QString& caption) {
  QMenu* sub = menu.addMenu(caption);
  sub->setObjectName(QLatin1String(name));
  sub->menuAction()->setObjectName(QLatin1String(name));
  return sub;
}

void BuildFileMenu(QMenuBar& bar, TMainActions& a) {
  QMenu& file = *bar.addMenu(QStringLiteral("&File"));
  file.setObjectName(QStringLiteral("mnuFile"));
  a.FileMenu = &file;
  a.FileNew = Item(file, "mnuFileNew", QStringLiteral("&New"));
  a.FileOpen = Item(file, "mnuFileOpen", QStringLiteral("&Open..."));
  a.FileSave = Item(file, "mnuFileSave", QStringLiteral("&Save"));
  a.FileSaveAs = Item(file, "mnuFileSaveAs", QStringLiteral("Save &As..."));
  file.addSeparator();
  QMenu& import = *Submenu(file, "mnuFileImport", QStringLiteral("&Import"));
  a.ImportVortex = Item(import, "mnuImportVTII", QStringLiteral("&Vortex Tracker II Text Module..."));
  a.ImportRipper = Item(import, "mnuImportRipper", QStringLiteral("Spectrum Song &Ripper..."));
  file.addSeparator();
  a.FileExit = Item(file, "mnuFileExit", QStringLiteral("E&xit"));
}

void BuildEditMenu(QMenuBar& bar, TMainActions& a) {
  QMenu& edit = *bar.addMenu(QStringLiteral("&Edit"));
  edit.setObjectName(QStringLiteral("mnuEdit"));
  a.EditUndo = Item(edit, "mnuEditUndo", QStringLiteral("&Undo"));
  a.EditRedo = Item(edit, "mnuEditRedo", QStringLiteral("&Redo"));
  edit.addSeparator();
  a.EditCut = Item(edit, "mnuEditCut", QStringLiteral("Cu&t"));
  a.EditCopy = Item(edit, "mnuEditCopy", QStringLiteral("&Copy"));
  a.EditPaste = Item(edit, "mnuEditPaste", QStringLiteral("&Paste"));
  edit.addSeparator();
  QMenu& pattern = *Submenu(edit, "mnuEditPattern", QStringLiteral("&Pattern"));
  a.PatternCopy = Item(pattern, "mnuPatternCopy", QStringLiteral("&Copy..."));
  a.PatternTranspose = Item(pattern, "mnuPatternTranspose", QStringLiteral("&Transpose..."));
  a.PatternSwap = Item(pattern, "mnuPatternSwapChannels", QStringLiteral("&Swap Channels..."));
  a.PatternAppend = Item(pattern, "mnuPatternAppend", QStringLiteral("&Append..."));
  QMenu& expand = *Submenu(pattern, "mnuPatternExpand", QStringLiteral("E&xpand"));
  a.PatternExpand2 = Item(expand, "mnuPatternExpand2", QStringLiteral("x&2"));
  a.PatternExpand3 = Item(expand, "mnuPatternExpand3", QStringLiteral("x&3"));
  QMenu& shrink = *Submenu(pattern, "mnuPatternShrink", QStringLiteral("Shrin&k"));
  a.PatternShrink2 = Item(shrink, "mnuPatternShrink2", QStringLiteral("/&2"));
  a.PatternShrink3 = Item(shrink, "mnuPatternShrink3", QStringLiteral("/&3"));
  QMenu& song = *Submenu(edit, "mnuEditSong", QStringLiteral("&Song"));
  a.SongTranspose = Item(song, "mnuSongTranspose", QStringLiteral("&Transpose..."));
  a.SongAdjustTempo = Item(song, "mnuSongAdjustTempo", QStringLiteral("&Adjust Tempo..."));
}

void BuildPlayMenu(QMenuBar& bar, TMainActions& a) {
  QMenu& play = *bar.addMenu(QStringLiteral("&Play"));
  play.setObjectName(QStringLiteral("mnuPlay"));
  a.PlaySong = Item(play, "mnuPlaySong", QStringLiteral("&Song"));
  a.PlayPattern = Item(play, "mnuPlayPattern", QStringLiteral("&Pattern"));
  a.PlayStop = Item(play, "mnuPlayStop", QStringLiteral("S&top"));
  play.addSeparator();
  a.PlayFromCurrent = Item(play, "mnuPlayFromCurrent", QStringLiteral("From &Current Position"));
  a.PlayPatternFromCursor = Item(play, "mnuPlayPatternFromCursor", QStringLiteral("Pattern from C&ursor"));
  a.PlaySongFromCursor = Item(play, "mnuPlaySongFromCursor", QStringLiteral("Song from Cu&rsor"));
  a.LoopPattern = Item(play, "mnuLoopPattern", QStringLiteral("&Loop Pattern"));
  a.LoopPattern->setCheckable(true);
  a.FollowPlay = Item(play, "mnuFollowPlay", QStringLiteral("&Follow the Music"));
  a.FollowPlay->setCheckable(true);
  play.addSeparator();
  // Mute and solo by channel; the pattern grid's captions show them and take clicks.
  const struct {
    const char* mute;
    const char* solo;
    const char* caption;
  } channels[] = {{"mnuMuteTone1", "mnuSoloTone1", "Tone &1"},
                  {"mnuMuteTone2", "mnuSoloTone2", "Tone &2"},
                  {"mnuMuteDrums", "mnuSoloDrums", "&Drums"}};
  QMenu& mute = *Submenu(play, "mnuMute", QStringLiteral("&Mute"));
  QMenu& solo = *Submenu(play, "mnuSolo", QStringLiteral("S&olo"));
  for (const auto& channel : channels) {
    const QString caption = QString::fromLatin1(channel.caption);
    a.MuteChannels.append(Item(mute, channel.mute, caption));
    a.SoloChannels.append(Item(solo, channel.solo, caption));
    a.MuteChannels.back()->setCheckable(true);
    a.SoloChannels.back()->setCheckable(true);
  }
  play.addSeparator();
  QMenu& engines = *Submenu(play, "mnuBeeperEngine", QStringLiteral("&Beeper Engine"));
  a.EngineGroup = new QActionGroup(&engines);
  a.EngineGroup->setExclusive(true);
  for (int engine = 0; engine < kEngineCount; ++engine) {
    const QByteArray name = "mnuEngine" + QByteArray::number(engine);
    QAction* item = Item(engines, name.constData(), QString::fromLatin1(SongEngineAt(engine).MenuCaption));
    item->setCheckable(true);
    item->setData(engine);
    a.EngineGroup->addAction(item);
    a.Engines.append(item);
  }
}

void BuildViewMenu(QMenuBar& bar, TMainActions& a) {
  QMenu& view = *bar.addMenu(QStringLiteral("&View"));
  view.setObjectName(QStringLiteral("mnuView"));
  a.ViewMenu = &view;
}

void BuildToolsAndHelpMenus(QMenuBar& bar, TMainActions& a) {
  QMenu& tools = *bar.addMenu(QStringLiteral("&Tools"));
  tools.setObjectName(QStringLiteral("mnuTools"));
  a.Compile = Item(tools, "mnuCompile", QStringLiteral("&Compile Song..."));
  a.ExportWav = Item(tools, "mnuExportWav", QStringLiteral("Export to WAV file..."));
  tools.addSeparator();
  a.SongInfo = Item(tools, "mnuSongInfo", QStringLiteral("Song &Information..."));
  tools.addSeparator();
  a.Options = Item(tools, "mnuOptions", QStringLiteral("&Options..."));

  QMenu& help = *bar.addMenu(QStringLiteral("&Help"));
  help.setObjectName(QStringLiteral("mnuHelp"));
  a.KeyLayout = Item(help, "mnuKeyLayout", QStringLiteral("&Keyboard layout"));
  a.KeyList = Item(help, "mnuKeyList", QStringLiteral("Keyboard &Shortcuts..."));
  a.OnlineHelp = Item(help, "mnuOnlineHelp", QStringLiteral("&Online Help Contents"));
  help.addSeparator();
  a.About = Item(help, "mnuAbout", QStringLiteral("&About..."));
}

void AddToolButton(QToolBar& bar, QAction* action, const char* name, const QString& hint, TToolIcon icon) {
  action->setToolTip(hint);
  action->setProperty(kToolIconProperty, static_cast<int>(icon));
  bar.addAction(action);
  bar.widgetForAction(action)->setObjectName(QLatin1String(name));
}

void BuildToolBar(QMainWindow& window, TMainActions& a) {
  QToolBar& bar = *window.addToolBar(QStringLiteral("Toolbar"));
  bar.setObjectName(QStringLiteral("tbrMain"));
  bar.setMovable(false);
  bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
  a.ToolBar = &bar;
  AddToolButton(bar, a.FileNew, "sbnNew", QStringLiteral("New Song"), TToolIcon::New);
  AddToolButton(bar, a.FileOpen, "sbnOpen", QStringLiteral("Open Song"), TToolIcon::Open);
  AddToolButton(bar, a.FileSave, "sbnSave", QStringLiteral("Save Song"), TToolIcon::Save);
  bar.addSeparator();
  AddToolButton(bar, a.PlaySong, "sbnPlay", QStringLiteral("Play from start"), TToolIcon::Play);
  AddToolButton(bar, a.PlayFromCurrent, "sbnPlayFromCurrent", QStringLiteral("Play from current location"),
                TToolIcon::PlayFromCurrent);
  AddToolButton(bar, a.PlayPattern, "sbnPlayPattern", QStringLiteral("Play Pattern"), TToolIcon::PlayPattern);
  AddToolButton(bar, a.PlayStop, "sbnStop", QStringLiteral("Stop"), TToolIcon::Stop);
  AddToolButton(bar, a.PlayPatternFromCursor, "sbnPlayPatternFromCursor", QStringLiteral("Play pattern from cursor"),
                TToolIcon::PlayPatternFromCursor);
  AddToolButton(bar, a.PlaySongFromCursor, "sbnPlaySongFromCursor", QStringLiteral("Play song from cursor"),
                TToolIcon::PlaySongFromCursor);
  AddToolButton(bar, a.LoopPattern, "sbnLoopPattern", QStringLiteral("Loop pattern"), TToolIcon::LoopPattern);
  AddToolButton(bar, a.FollowPlay, "sbnFollowPlay", QStringLiteral("Follow the music"), TToolIcon::FollowPlay);
  bar.addSeparator();
  a.EngineList = new QComboBox(&bar);
  a.EngineList->setObjectName(QStringLiteral("cboBeeperEngine"));
  a.EngineList->setToolTip(QStringLiteral("Beeper Engine"));
  for (int engine = 0; engine < kEngineCount; ++engine) {
    a.EngineList->addItem(QString::fromLatin1(SongEngineAt(engine).Name));
  }
  bar.addWidget(a.EngineList);
  bar.addSeparator();
  AddToolButton(bar, a.Compile, "sbnCompileSong", QStringLiteral("Compile Song"), TToolIcon::Compile);
  AddToolButton(bar, a.SongInfo, "sbnSongInfo", QStringLiteral("Song Information"), TToolIcon::SongInfo);
  PaintToolIcons(a);
}

}  // namespace

TMainActions BuildMainMenus(QMainWindow& window) {
  TMainActions a;
  QMenuBar& bar = *window.menuBar();
  BuildFileMenu(bar, a);
  BuildEditMenu(bar, a);
  BuildPlayMenu(bar, a);
  BuildViewMenu(bar, a);
  BuildToolsAndHelpMenus(bar, a);
  BuildToolBar(window, a);
  a.ZoomIn = Item(*a.ViewMenu, "actZoomIn", QStringLiteral("&Larger Grid"));
  a.ZoomOut = Item(*a.ViewMenu, "actZoomOut", QStringLiteral("&Smaller Grid"));
  a.ZoomReset = Item(*a.ViewMenu, "actZoomReset", QStringLiteral("&Normal Grid"));
  a.ViewMenu->addSeparator();
  a.BlockSemitoneUp = WindowCommand(window, "actBlockSemitoneUp", QStringLiteral("Transpose the block a semitone up"));
  a.BlockSemitoneDown =
      WindowCommand(window, "actBlockSemitoneDown", QStringLiteral("Transpose the block a semitone down"));
  a.BlockOctaveUp = WindowCommand(window, "actBlockOctaveUp", QStringLiteral("Transpose the block an octave up"));
  a.BlockOctaveDown = WindowCommand(window, "actBlockOctaveDown", QStringLiteral("Transpose the block an octave down"));
  return a;
}

void PaintToolIcons(const TMainActions& actions) {
  const QColor ink = QApplication::palette().color(QPalette::WindowText);
  for (QAction* action : actions.ToolBar->actions()) {
    const QVariant icon = action->property(kToolIconProperty);
    if (icon.isValid()) action->setIcon(DrawToolIcon(static_cast<TToolIcon>(icon.toInt()), ink));
  }
}

void AddPanelToggle(const TMainActions& actions, QDockWidget& panel) {
  QAction* toggle = panel.toggleViewAction();
  toggle->setText(QStringLiteral("&Side Panel"));
  BindKeys(*toggle, "actSidePanel");
  actions.ViewMenu->addAction(toggle);
}

void RebuildRecentFileItems(QMenu& fileMenu, const QList<QString>& paths) {
  for (QAction* action : fileMenu.actions()) {
    if (action->objectName().startsWith(QLatin1String("mnuMRU"))) {
      fileMenu.removeAction(action);
      action->setObjectName(QString());
      action->deleteLater();  // it may be the entry whose click is being handled
    }
  }
  if (paths.isEmpty()) return;
  QAction* exit = fileMenu.findChild<QAction*>(QStringLiteral("mnuFileExit"));
  if (exit == nullptr) exit = fileMenu.actions().value(fileMenu.actions().size() - 1);
  for (int i = 0; i < paths.size(); ++i) {
    QString caption = paths[i];
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));  // a path's "&" is not an accelerator
    auto* item = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption), &fileMenu);
    item->setObjectName(QStringLiteral("mnuMRU%1").arg(i));
    item->setData(paths[i]);
    fileMenu.insertAction(exit, item);
  }
  fileMenu.insertSeparator(exit)->setObjectName(QStringLiteral("mnuMRUSep"));
}

}  // namespace trillix::ui
