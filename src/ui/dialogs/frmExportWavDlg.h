#pragma once
// "Export to WAV file": records the song through the emulator into a sound file, either
// one pass or a number of seconds, on a worker thread so the editor stays responsive.
// The format (the classic 8-bit WAV on first use, or a band-limited one), its sample rate
// and one file per channel are remembered between uses.
// OK becomes Abort while an export runs; aborting or closing the dialog ends the export
// after its current frame with a valid file holding what was recorded. Cancel ends it
// leaving no file, as does destroying the dialog (the editor ending, by a signal too).
// A finished export says where its file is.

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "playback/WavExport.h"
#include "song/ChannelMute.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace trillix {
class TSTSong;
}

namespace trillix::ui {

class TUserPrompts;

class TExportWavDlg : public QDialog {
  Q_OBJECT

 public:
  TExportWavDlg(const TSTSong& song, TUserPrompts& prompts, QWidget* parent = nullptr);
  ~TExportWavDlg() override;

  bool Exporting() const { return worker_.joinable(); }
  // The song's file, beside which the WAV file is proposed (empty: none proposed).
  void SetSongFile(const QString& path) { songFile_ = path; }
  // The channels muted or soloed away in the editor: silent in the file when "As heard"
  // is ticked.
  void SetSilenced(const ChannelSet& silenced) { silenced_ = silenced; }

 signals:
  // An export has ended (completed, stopped or failed) and the buttons are back.
  void exportFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void OkClicked();
  void Start(const QString& target);
  void ShowProgress();
  void Finish(const WavExportResult& result);
  void RequestStop();
  void Cancel();
  void ShowRates();
  SoundFileSettings ChosenSound() const;
  void RememberChoice() const;

  const TSTSong& song_;
  TUserPrompts& prompts_;
  QString songFile_;
  ChannelSet silenced_;
  QCheckBox* asHeard_ = nullptr;
  QRadioButton* noLoop_ = nullptr;
  QRadioButton* loop_ = nullptr;
  QLineEdit* seconds_ = nullptr;
  QComboBox* format_ = nullptr;
  QComboBox* rate_ = nullptr;
  QCheckBox* stems_ = nullptr;
  QLabel* finished_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* close_ = nullptr;
  QTimer* progressTimer_ = nullptr;

  QString target_;
  std::thread worker_;
  std::atomic<ExportStop> stop_{ExportStop::None};
  std::atomic<std::int64_t> done_{0};
  std::atomic<std::int64_t> maximum_{0};
};

}  // namespace trillix::ui
