#include "ui/mainwindow/MainDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <utility>

#include "song/SongTransforms.h"
#include "ui/app/RegSettings.h"
#include "ui/mainwindow/SongSession.h"
#include "ui/dialogs/frmAboutDlg.h"
#include "ui/dialogs/frmAdjustSongTempoDlg.h"
#include "ui/dialogs/frmCompileDlg.h"
#include "ui/dialogs/frmCopyPatternDlg.h"
#include "ui/dialogs/frmExportWavDlg.h"
#include "ui/mainwindow/PlaybackControl.h"
#include "ui/dialogs/frmOptionsDlg.h"
#include "ui/dialogs/frmPatternAppendDlg.h"
#include "ui/mainwindow/frmSTMainWnd.h"
#include "ui/dialogs/frmSongInfoDlg.h"
#include "ui/dialogs/frmSwapChannelsDlg.h"
#include "ui/dialogs/frmTransposePatternDlg.h"
#include "ui/dialogs/frmTransposeSongDlg.h"

namespace trillix::ui {
namespace {

// The window's one dialog of this kind, created the first time it is needed.
template <typename Dialog, typename... Args>
Dialog& Reused(TSTMainWnd& window, Args&&... args) {
  if (auto* existing = window.findChild<Dialog*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
  return *new Dialog(std::forward<Args>(args)..., &window);
}

template <typename Handler>
void Connect(TSTMainWnd& window, QAction* action, Handler handler) {
  QObject::connect(action, &QAction::triggered, &window, handler);
}

QString ExpandQuestion(int factor) {
  return QStringLiteral("Expanding this pattern%1 would cause it to exceed the maximum pattern length of 126 "
                        "rows.\r\n\r\nContinue anyway?")
      .arg(factor == 2 ? QString() : QStringLiteral(" x%1").arg(factor));
}

void ExpandCurrentPattern(TSTMainWnd& window, int factor) {
  const int pattern = window.PatternNumber();
  if (ExpandExceedsMaximum(window.Song(), pattern, factor) && !window.Prompts().AskOkCancel(ExpandQuestion(factor))) {
    return;
  }
  window.CommitSongChange(QStringLiteral("Expand Pattern x%1").arg(factor),
                          [pattern, factor](TSTSong& song) { ExpandPattern(song, pattern, factor); });
}

void ShrinkCurrentPattern(TSTMainWnd& window, int factor) {
  const int pattern = window.PatternNumber();
  if (!CanShrink(window.Song(), pattern, factor)) return;
  if (ShrinkLosesNotes(window.Song(), pattern, factor) &&
      !window.Prompts().AskOkCancel(
          QStringLiteral("Shrinking this pattern would cause notes to be lost.\r\n\r\nContinue anyway?"))) {
    return;
  }
  window.CommitSongChange(QStringLiteral("Shrink Pattern /%1").arg(factor),
                          [pattern, factor](TSTSong& song) { ShrinkPattern(song, pattern, factor); });
}

void ConnectPatternCommands(TSTMainWnd& window, const TMainActions& a) {
  Connect(window, a.PatternCopy, [&window] {
    auto& dialog = Reused<TCopyPatternDlg>(window, window.Song());
    dialog.Prepare(window.PatternNumber());
    if (dialog.exec() != QDialog::Accepted) return;
    const int source = dialog.Source();
    const int destination = dialog.Destination();
    const CopyPatternParts parts = dialog.Parts();
    window.CommitSongChange(QStringLiteral("Copy Pattern"), [=](TSTSong& song) {
      CopyPattern(song, source, destination, parts);
    });
    window.SetPatternNumber(destination);
  });
  Connect(window, a.PatternTranspose, [&window] {
    auto& dialog = Reused<TTransposePatternDlg>(window, window.Song());
    dialog.Prepare(window.PatternNumber());
    if (dialog.exec() != QDialog::Accepted) return;
    const int pattern = dialog.Pattern();
    const int shift = dialog.Shift();
    window.CommitSongChange(QStringLiteral("Transpose Pattern"),
                            [=](TSTSong& song) { TransposePattern(song, pattern, shift); });
  });
  Connect(window, a.PatternSwap, [&window] {
    auto& dialog = Reused<TSwapChannelsDlg>(window);
    dialog.Prepare(window.PatternNumber());
    if (dialog.exec() != QDialog::Accepted) return;
    const int pattern = dialog.Pattern();
    window.CommitSongChange(QStringLiteral("Swap Channel Data"),
                            [=](TSTSong& song) { SwapChannels(song, pattern); });
  });
  Connect(window, a.PatternAppend, [&window] {
    auto& dialog = Reused<TPatternAppendDlg>(window, window.Song());
    dialog.Prepare(window.PatternNumber());
    if (dialog.exec() != QDialog::Accepted) return;
    const int destination = dialog.Destination();
    const int appended = dialog.Appended();
    window.CommitSongChange(QStringLiteral("Append Patterns"),
                            [=](TSTSong& song) { AppendPattern(song, destination, appended); });
  });
  for (const auto& [action, factor] : {std::pair{a.PatternExpand2, 2}, std::pair{a.PatternExpand3, 3}}) {
    Connect(window, action, [&window, factor = factor] { ExpandCurrentPattern(window, factor); });
  }
  for (const auto& [action, factor] : {std::pair{a.PatternShrink2, 2}, std::pair{a.PatternShrink3, 3}}) {
    Connect(window, action, [&window, factor = factor] { ShrinkCurrentPattern(window, factor); });
  }
}

void ConnectSongCommands(TSTMainWnd& window, const TMainActions& a) {
  Connect(window, a.SongTranspose, [&window] {
    auto& dialog = Reused<TTransposeSongDlg>(window, window.Song());
    if (dialog.exec() != QDialog::Accepted) return;
    const int shift = dialog.Shift();
    window.CommitSongChange(QStringLiteral("Transpose Song"), [=](TSTSong& song) { TransposeSong(song, shift); });
  });
  Connect(window, a.SongAdjustTempo, [&window] {
    auto& dialog = Reused<TAdjustSongTempoDlg>(window, window.Song());
    if (dialog.exec() != QDialog::Accepted) return;
    const int shift = dialog.Shift();
    window.CommitSongChange(QStringLiteral("Adjust Song Tempo"),
                            [=](TSTSong& song) { AdjustSongTempo(song, shift); });
  });
}

void ConnectTools(TSTMainWnd& window, const TMainActions& a) {
  Connect(window, a.Compile, [&window] {
    window.Stop();
    auto& dialog = Reused<TCompileDlg>(window, window.Song(), window.Prompts());
    dialog.SelectSongEngine(window.Engine());
    dialog.SetSongFile(window.Session().FileName());
    dialog.exec();
  });
  Connect(window, a.ExportWav, [&window] {
    window.Stop();
    auto& dialog = Reused<TExportWavDlg>(window, window.Song(), window.Prompts());
    dialog.SetSongFile(window.Session().FileName());
    dialog.SetSilenced(window.Playback().Silenced());
    dialog.exec();
  });
  Connect(window, a.SongInfo, [&window] { Reused<TSongInfoDlg>(window, window.Song()).exec(); });
  Connect(window, a.Options, [&window] {
    if (Reused<TOptionsDlg>(window, window.Settings()).exec() != QDialog::Accepted) return;
    window.ApplyOptions();
  });
}

// The build's help address; without one, the manual installed with the program (or, run
// from the build tree, the one in the sources).
QUrl HelpAddress() {
  const QString address = QStringLiteral(TRILLIX_HELP_URL);
  if (!address.isEmpty()) return QUrl(address);
  const QFileInfo installed(QCoreApplication::applicationDirPath() + QStringLiteral("/" TRILLIX_MANUAL_FROM_BINDIR));
  return QUrl::fromLocalFile(installed.exists() ? installed.canonicalFilePath() : QStringLiteral(TRILLIX_SOURCE_MANUAL));
}

void OpenOnlineHelp(TSTMainWnd& window) {
  const QUrl help = HelpAddress();
  if (!QDesktopServices::openUrl(help)) {
    window.Prompts().Warn(QStringLiteral("The online help at %1 could not be opened in a web browser.")
                              .arg(help.toString()));
  }
}

}  // namespace

void ConnectMainDialogs(TSTMainWnd& window) {
  const TMainActions& a = window.Actions();
  ConnectPatternCommands(window, a);
  ConnectSongCommands(window, a);
  ConnectTools(window, a);
  Connect(window, a.About, [&window] {
    window.Stop();  // the tune and the song would share the sound device
    Reused<TAboutDlg>(window, window.Sound()).exec();
  });
  Connect(window, a.OnlineHelp, [&window] { OpenOnlineHelp(window); });
}

}  // namespace trillix::ui
