#include "ui/mainwindow/MainMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "engines/EngineRegistry.h"
#include "song/STSong.h"

namespace trillix::ui {
namespace {

QAction* Item(QMenu& menu, const char* name, const QString& caption,
              const QKeySequence& shortcut = {}) {
  QAction* action = menu.addAction(caption);
  action->setObjectName(QLatin1String(name));
  action->setShortcut(shortcut);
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
  a.FileNew = Item(file, "mnuFileNew", QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
  a.FileOpen = Item(file, "mnuFileOpen", QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  a.FileSave = Item(file, "mnuFileSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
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
  a.EditUndo = Item(edit, "mnuEditUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
  a.EditRedo = Item(edit, "mnuEditRedo", QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y));
  a.EditRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  edit.addSeparator();
  a.EditCut = Item(edit, "mnuEditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
  a.EditCopy = Item(edit, "mnuEditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  a.EditPaste = Item(edit, "mnuEditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  edit.addSeparator();
  QMenu& pattern = *Submenu(edit, "mnuEditPattern", QStringLiteral("&Pattern"));
  a.PatternCopy = Item(pattern, "mnuPatternCopy", QStringLiteral("&Copy..."),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  a.PatternTranspose = Item(pattern, "mnuPatternTranspose", QStringLiteral("&Transpose..."));
  a.PatternSwap = Item(pattern, "mnuPatternSwapChannels", QStringLiteral("&Swap Channels..."),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
  a.PatternAppend = Item(pattern, "mnuPatternAppend", QStringLiteral("&Append..."));
  QMenu& expand = *Submenu(pattern, "mnuPatternExpand", QStringLiteral("E&xpand"));
  a.PatternExpand2 = Item(expand, "mnuPatternExpand2", QStringLiteral("x&2"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  a.PatternExpand3 = Item(expand, "mnuPatternExpand3", QStringLiteral("x&3"));
  QMenu& shrink = *Submenu(pattern, "mnuPatternShrink", QStringLiteral("Shrin&k"));
  a.PatternShrink2 = Item(shrink, "mnuPatternShrink2", QStringLiteral("/&2"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  a.PatternShrink3 = Item(shrink, "mnuPatternShrink3", QStringLiteral("/&3"));
  QMenu& song = *Submenu(edit, "mnuEditSong", QStringLiteral("&Song"));
  a.SongTranspose = Item(song, "mnuSongTranspose", QStringLiteral("&Transpose..."));
  a.SongAdjustTempo = Item(song, "mnuSongAdjustTempo", QStringLiteral("&Adjust Tempo..."));
}

void BuildPlayMenu(QMenuBar& bar, TMainActions& a) {
  QMenu& play = *bar.addMenu(QStringLiteral("&Play"));
  play.setObjectName(QStringLiteral("mnuPlay"));
  a.PlaySong = Item(play, "mnuPlaySong", QStringLiteral("&Song"), QKeySequence(Qt::Key_F5));
  a.PlayPattern = Item(play, "mnuPlayPattern", QStringLiteral("&Pattern"), QKeySequence(Qt::Key_F4));
  a.PlayStop = Item(play, "mnuPlayStop", QStringLiteral("S&top"), QKeySequence(Qt::Key_F8));
  play.addSeparator();
  a.PlayFromCurrent = Item(play, "mnuPlayFromCurrent", QStringLiteral("From &Current Position"),
                           QKeySequence(Qt::Key_F6));
  a.PlayPatternFromCursor = Item(play, "mnuPlayPatternFromCursor", QStringLiteral("Pattern from C&ursor"),
                                 QKeySequence(Qt::SHIFT | Qt::Key_F4));
  a.PlaySongFromCursor = Item(play, "mnuPlaySongFromCursor", QStringLiteral("Song from Cu&rsor"),
                              QKeySequence(Qt::SHIFT | Qt::Key_F6));
  a.LoopPattern = Item(play, "mnuLoopPattern", QStringLiteral("&Loop Pattern"), QKeySequence(Qt::CTRL | Qt::Key_L));
  a.LoopPattern->setCheckable(true);
  a.FollowPlay = Item(play, "mnuFollowPlay", QStringLiteral("&Follow the Music"), QKeySequence(Qt::Key_ScrollLock));
  a.FollowPlay->setCheckable(true);
  play.addSeparator();
  // Mute and solo by channel; the pattern grid's channel headers show them and take clicks.
  const struct {
    const char* mute;
    const char* solo;
    const char* caption;
    Qt::Key key;
  } channels[] = {{"mnuMuteTone1", "mnuSoloTone1", "Tone &1", Qt::Key_1},
                  {"mnuMuteTone2", "mnuSoloTone2", "Tone &2", Qt::Key_2},
                  {"mnuMuteDrums", "mnuSoloDrums", "&Drums", Qt::Key_3}};
  QMenu& mute = *Submenu(play, "mnuMute", QStringLiteral("&Mute"));
  QMenu& solo = *Submenu(play, "mnuSolo", QStringLiteral("S&olo"));
  for (const auto& channel : channels) {
    const QString caption = QString::fromLatin1(channel.caption);
    a.MuteChannels.append(Item(mute, channel.mute, caption, QKeySequence(Qt::CTRL | channel.key)));
    a.SoloChannels.append(Item(solo, channel.solo, caption, QKeySequence(Qt::CTRL | Qt::ALT | channel.key)));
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
  a.OnlineHelp = Item(help, "mnuOnlineHelp", QStringLiteral("&Online Help Contents"));
  help.addSeparator();
  a.About = Item(help, "mnuAbout", QStringLiteral("&About..."));
}

void AddToolButton(QToolBar& bar, QAction* action, const char* name, const QString& hint,
                   QStyle::StandardPixmap icon) {
  action->setToolTip(hint);
  if (icon != QStyle::SP_CustomBase) action->setIcon(bar.style()->standardIcon(icon));
  bar.addAction(action);
  bar.widgetForAction(action)->setObjectName(QLatin1String(name));
}

void BuildToolBar(QMainWindow& window, TMainActions& a) {
  QToolBar& bar = *window.addToolBar(QStringLiteral("Toolbar"));
  bar.setObjectName(QStringLiteral("tbrMain"));
  bar.setMovable(false);
  bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
  a.ToolBar = &bar;
  AddToolButton(bar, a.FileNew, "sbnNew", QStringLiteral("New Song"), QStyle::SP_FileIcon);
  AddToolButton(bar, a.FileOpen, "sbnOpen", QStringLiteral("Open Song"), QStyle::SP_DialogOpenButton);
  AddToolButton(bar, a.FileSave, "sbnSave", QStringLiteral("Save Song"), QStyle::SP_DialogSaveButton);
  bar.addSeparator();
  AddToolButton(bar, a.PlaySong, "sbnPlay", QStringLiteral("Play from start"), QStyle::SP_MediaPlay);
  AddToolButton(bar, a.PlayFromCurrent, "sbnPlayFromCurrent",
                QStringLiteral("Play from current location"), QStyle::SP_MediaSeekForward);
  AddToolButton(bar, a.PlayPattern, "sbnPlayPattern", QStringLiteral("Play Pattern"),
                QStyle::SP_MediaSkipForward);
  AddToolButton(bar, a.PlayStop, "sbnStop", QStringLiteral("Stop"), QStyle::SP_MediaStop);
  AddToolButton(bar, a.PlayPatternFromCursor, "sbnPlayPatternFromCursor", QStringLiteral("Play pattern from cursor"),
                QStyle::SP_ArrowDown);
  AddToolButton(bar, a.PlaySongFromCursor, "sbnPlaySongFromCursor", QStringLiteral("Play song from cursor"),
                QStyle::SP_ArrowRight);
  AddToolButton(bar, a.LoopPattern, "sbnLoopPattern", QStringLiteral("Loop pattern"), QStyle::SP_BrowserReload);
  AddToolButton(bar, a.FollowPlay, "sbnFollowPlay", QStringLiteral("Follow the music"), QStyle::SP_ArrowUp);
  bar.addSeparator();
  a.EngineList = new QComboBox(&bar);
  a.EngineList->setObjectName(QStringLiteral("cboBeeperEngine"));
  a.EngineList->setToolTip(QStringLiteral("Beeper Engine"));
  for (int engine = 0; engine < kEngineCount; ++engine) {
    a.EngineList->addItem(QString::fromLatin1(SongEngineAt(engine).Name));
  }
  bar.addWidget(a.EngineList);
  bar.addSeparator();
  AddToolButton(bar, a.Compile, "sbnCompileSong", QStringLiteral("Compile Song"),
                QStyle::SP_ComputerIcon);
  AddToolButton(bar, a.SongInfo, "sbnSongInfo", QStringLiteral("Song Information"),
                QStyle::SP_MessageBoxInformation);
}

}  // namespace

TMainActions BuildMainMenus(QMainWindow& window) {
  TMainActions a;
  QMenuBar& bar = *window.menuBar();
  BuildFileMenu(bar, a);
  BuildEditMenu(bar, a);
  BuildPlayMenu(bar, a);
  BuildToolsAndHelpMenus(bar, a);
  BuildToolBar(window, a);
  a.ZoomIn = new QAction(QStringLiteral("Larger grid text"), &window);
  a.ZoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  a.ZoomOut = new QAction(QStringLiteral("Smaller grid text"), &window);
  a.ZoomOut->setShortcuts(QKeySequence::ZoomOut);
  a.ZoomReset = new QAction(QStringLiteral("Normal grid text"), &window);
  a.ZoomReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  window.addActions({a.ZoomIn, a.ZoomOut, a.ZoomReset});
  return a;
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
