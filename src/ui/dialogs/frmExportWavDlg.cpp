#include "ui/dialogs/frmExportWavDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

#include "song/STSong.h"
#include "ui/app/RegSettings.h"
#include "ui/mainwindow/SongSession.h"
#include "ui/dialogs/UserPrompts.h"

namespace trillix::ui {
namespace {

const QString kOkCaption = QStringLiteral("OK");
const QString kAbortCaption = QStringLiteral("Abort");
const QString kDefaultSeconds = QStringLiteral("120");
constexpr int kProgressIntervalMs = 50;

}  // namespace

TExportWavDlg::TExportWavDlg(const TSTSong& song, TUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), song_(song), prompts_(prompts) {
  setObjectName(QStringLiteral("frmExportWavDlg"));
  setWindowTitle(QStringLiteral("Export to WAV file"));

  auto* length = new QGroupBox(QStringLiteral("&Recording Length:"), this);
  noLoop_ = new QRadioButton(QStringLiteral("Stop recording at the end of the song (do not loop)"), length);
  noLoop_->setObjectName(QStringLiteral("optNoLoop"));
  loop_ = new QRadioButton(QStringLiteral("Record:"), length);
  loop_->setObjectName(QStringLiteral("optLoop"));
  seconds_ = new QLineEdit(kDefaultSeconds, length);
  seconds_->setObjectName(QStringLiteral("txtWavSecs"));
  auto* secondsRow = new QHBoxLayout;
  secondsRow->addWidget(loop_);
  secondsRow->addWidget(seconds_);
  secondsRow->addWidget(new QLabel(QStringLiteral("seconds (looping as required)"), length));
  secondsRow->addStretch();
  auto* lengthLayout = new QVBoxLayout(length);
  lengthLayout->addWidget(noLoop_);
  lengthLayout->addLayout(secondsRow);
  // Typing a length means recording that long.
  connect(seconds_, &QLineEdit::textEdited, loop_, [this] { loop_->setChecked(true); });

  asHeard_ = new QCheckBox(QStringLiteral("&As heard: muted channels silent"), this);
  asHeard_->setObjectName(QStringLiteral("chkAsHeard"));

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("pbrExport"));
  progress_->setTextVisible(false);

  ok_ = new QPushButton(kOkCaption, this);
  ok_->setObjectName(QStringLiteral("cmdOK"));
  ok_->setDefault(true);
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setObjectName(QStringLiteral("cmdCancel"));
  connect(ok_, &QPushButton::clicked, this, &TExportWavDlg::OkClicked);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(length);
  layout->addWidget(asHeard_);
  layout->addWidget(progress_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(kProgressIntervalMs);
  connect(progressTimer_, &QTimer::timeout, this, &TExportWavDlg::ShowProgress);
}

// The editor is ending (closed, or ended by a signal): a recording cut short here would
// look like a complete one, so none is kept.
TExportWavDlg::~TExportWavDlg() {
  stop_ = ExportStop::Discard;
  if (worker_.joinable()) worker_.join();
}

void TExportWavDlg::showEvent(QShowEvent* event) {
  if (!Exporting()) {
    noLoop_->setChecked(true);
    seconds_->setText(kDefaultSeconds);
    progress_->setValue(0);
  }
  ok_->setFocus();
  QDialog::showEvent(event);
}

// Closing the dialog in any way ends a running export, which keeps what it recorded.
void TExportWavDlg::hideEvent(QHideEvent* event) {
  RequestStop();
  QDialog::hideEvent(event);
}

void TExportWavDlg::RequestStop() {
  if (!Exporting()) return;
  ExportStop none = ExportStop::None;
  stop_.compare_exchange_strong(none, ExportStop::KeepRecorded);
  progress_->setValue(0);
}

void TExportWavDlg::OkClicked() {
  if (Exporting()) {
    RequestStop();
    return;
  }
  // A length that is no number of seconds would record nothing at all.
  if (loop_->isChecked() && ParseWavSeconds(seconds_->text().toStdString()) == 0) {
    prompts_.Warn(QStringLiteral("Type how many seconds to record as a whole number, such as 120."));
    seconds_->setFocus();
    seconds_->selectAll();
    return;
  }
  TFileDialogSetup save;
  save.Title = QStringLiteral("Save WAV File");
  save.Filter = QStringLiteral("Windows Audio File (wav)|*.wav|All Files|*");
  save.DefaultSuffix = QStringLiteral("wav");
  save.InitialPath = PathBesideSong(songFile_, save.DefaultSuffix);
  const QString target = prompts_.ChooseFileToSave(save);
  if (target.isEmpty()) return;
  Start(target);
}

void TExportWavDlg::Start(const QString& target) {
  WavExportOptions options;
  options.loop = loop_->isChecked();
  options.seconds = options.loop ? ParseWavSeconds(seconds_->text().toStdString()) : 0;
  options.timing = TRegSettings().PlaybackTiming();

  stop_ = ExportStop::None;
  done_ = 0;
  maximum_ = 0;
  progress_->setValue(0);
  ok_->setText(kAbortCaption);
  close_->setEnabled(false);
  progressTimer_->start();

  // The worker records its own copy: the song may change while it runs.
  auto song = std::make_shared<TSTSong>(song_);
  if (asHeard_->isChecked()) SilenceChannels(*song, silenced_);
  worker_ = std::thread([this, song, options, path = target.toStdString()] {
    const WavExportResult result = ExportWav(
        *song, path, options,
        [this](std::int64_t done, std::int64_t maximum) {
          maximum_ = maximum;
          done_ = done;
        },
        &stop_);
    QMetaObject::invokeMethod(this, [this, result] { Finish(result); }, Qt::QueuedConnection);
  });
}

void TExportWavDlg::ShowProgress() {
  if (stop_ != ExportStop::None) return;
  // A progress bar counts in int; long recordings are shown in coarser steps.
  const std::int64_t maximum = maximum_;
  if (maximum <= 0) return;  // no frame recorded yet
  const std::int64_t scale = maximum / INT_MAX + 1;
  progress_->setMaximum(static_cast<int>(maximum / scale));
  progress_->setValue(static_cast<int>(done_ / scale));
}

void TExportWavDlg::Finish(const WavExportResult& result) {
  worker_.join();
  progressTimer_->stop();
  if (stop_ == ExportStop::None) ShowProgress();
  ok_->setText(kOkCaption);
  close_->setEnabled(true);
  if (!result.message.empty()) prompts_.Warn(QString::fromStdString(result.message));
  emit exportFinished();
}

}  // namespace trillix::ui
