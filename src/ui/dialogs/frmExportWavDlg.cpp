#include "ui/dialogs/frmExportWavDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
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

#include "playback/StemExport.h"
#include "song/STSong.h"
#include "ui/app/RegSettings.h"
#include "ui/app/SettingsStore.h"
#include "ui/mainwindow/SongSession.h"
#include "ui/dialogs/UserPrompts.h"

namespace trillix::ui {
namespace {

const QString kOkCaption = QStringLiteral("OK");
const QString kAbortCaption = QStringLiteral("Abort");
const QString kDefaultSeconds = QStringLiteral("120");
constexpr int kProgressIntervalMs = 50;

// Where the musician's last choice of file is kept.
constexpr auto kExportGroup = "Export";
constexpr auto kFormatKey = "Format";
constexpr auto kRateKey = "Rate";
constexpr auto kStemsKey = "OneFilePerChannel";

// "a.wav, b.wav and c.wav"
QString ListOfFiles(const QStringList& files) {
  if (files.size() < 2) return files.join(QString());
  return files.mid(0, files.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + files.last();
}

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
  auto* file = new QGroupBox(QStringLiteral("&Sound File:"), this);
  format_ = new QComboBox(file);
  format_->setObjectName(QStringLiteral("cboFormat"));
  for (const SoundFormatFacts& facts : kSoundFormats)
    format_->addItem(QString::fromUtf8(facts.title.data(), static_cast<int>(facts.title.size())),
                     QString::fromUtf8(facts.name.data(), static_cast<int>(facts.name.size())));
  rate_ = new QComboBox(file);
  rate_->setObjectName(QStringLiteral("cboRate"));
  stems_ = new QCheckBox(QStringLiteral("One file per channel (tone 1, tone 2, drums)"), file);
  stems_->setObjectName(QStringLiteral("chkStems"));
  auto* fileLayout = new QFormLayout(file);
  fileLayout->addRow(QStringLiteral("Format:"), format_);
  fileLayout->addRow(QStringLiteral("Sample rate:"), rate_);
  fileLayout->addRow(stems_);
  connect(format_, &QComboBox::currentIndexChanged, this, &TExportWavDlg::ShowRates);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("pbrExport"));
  progress_->setTextVisible(false);
  finished_ = new QLabel(this);
  finished_->setObjectName(QStringLiteral("lblFinished"));
  finished_->setWordWrap(true);
  finished_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  ok_ = new QPushButton(kOkCaption, this);
  ok_->setObjectName(QStringLiteral("cmdOK"));
  ok_->setDefault(true);
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setObjectName(QStringLiteral("cmdCancel"));
  connect(ok_, &QPushButton::clicked, this, &TExportWavDlg::OkClicked);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cmdDiscard"));
  cancel_->setToolTip(QStringLiteral("End the export and keep no file"));
  cancel_->hide();
  connect(cancel_, &QPushButton::clicked, this, &TExportWavDlg::Cancel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(length);
  layout->addWidget(file);
  layout->addWidget(asHeard_);
  layout->addWidget(progress_);
  layout->addWidget(finished_);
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
    finished_->clear();
    // The musician's last choice; the classic 8-bit WAV on first use.
    auto settings = OpenSettings();
    settings->beginGroup(QLatin1String(kExportGroup));
    const int format = format_->findData(settings->value(QLatin1String(kFormatKey)).toString());
    format_->setCurrentIndex(std::max(format, 0));
    ShowRates();
    const int rate = rate_->findData(settings->value(QLatin1String(kRateKey)).toInt());
    if (rate >= 0) rate_->setCurrentIndex(rate);
    stems_->setChecked(settings->value(QLatin1String(kStemsKey)).toInt() != 0);
  }
  ok_->setFocus();
  QDialog::showEvent(event);
}

// Closing the dialog in any way ends a running export, which keeps what it recorded.
void TExportWavDlg::hideEvent(QHideEvent* event) {
  RequestStop();
  QDialog::hideEvent(event);
}

void TExportWavDlg::ShowRates() {
  const QVariant kept = rate_->currentData();
  rate_->clear();
  for (const int rate : FactsOf(ChosenSound().format).rates) rate_->addItem(QStringLiteral("%1 Hz").arg(rate), rate);
  rate_->setCurrentIndex(std::max(rate_->findData(kept), 0));
}

SoundFileSettings TExportWavDlg::ChosenSound() const {
  SoundFileSettings sound;
  sound.format = ParseSoundFormat(format_->currentData().toString().toStdString()).value_or(SoundFormat::Wav8);
  sound.rate = rate_->count() > 0 ? rate_->currentData().toInt() : FactsOf(sound.format).rates.front();
  return sound;
}

void TExportWavDlg::RememberChoice() const {
  auto settings = OpenSettings();
  settings->beginGroup(QLatin1String(kExportGroup));
  settings->setValue(QLatin1String(kFormatKey), format_->currentData());
  settings->setValue(QLatin1String(kRateKey), rate_->currentData());
  settings->setValue(QLatin1String(kStemsKey), stems_->isChecked() ? 1 : 0);
}

void TExportWavDlg::Cancel() {
  if (!Exporting()) return;
  stop_ = ExportStop::Discard;
  progress_->setValue(0);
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
  const SoundFormatFacts& facts = FactsOf(ChosenSound().format);
  const QString extension = QString::fromUtf8(facts.extension.data(), static_cast<int>(facts.extension.size()));
  const QString title = QString::fromUtf8(facts.title.data(), static_cast<int>(facts.title.size()));
  TFileDialogSetup save;
  save.Title = extension == QLatin1String("wav") ? QStringLiteral("Save WAV File") : QStringLiteral("Save Sound File");
  save.Filter = extension == QLatin1String("wav") ? QStringLiteral("Windows Audio File (wav)|*.wav|All Files|*")
                                                  : QStringLiteral("%1 (%2)|*.%2|All Files|*").arg(title, extension);
  save.DefaultSuffix = extension;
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
  options.sound = ChosenSound();
  const bool stems = stems_->isChecked();
  RememberChoice();
  target_ = target;
  if (stems) {
    QStringList files;
    for (const SongChannel channel : kStemChannels)
      files << QString::fromStdString(StemFile(target.toStdString(), channel, options.sound.format).string());
    target_ = ListOfFiles(files);
  }

  stop_ = ExportStop::None;
  finished_->clear();
  done_ = 0;
  maximum_ = 0;
  progress_->setValue(0);
  ok_->setText(kAbortCaption);
  close_->setEnabled(false);
  cancel_->show();
  progressTimer_->start();

  // The worker records its own copy: the song may change while it runs.
  auto song = std::make_shared<TSTSong>(song_);
  if (asHeard_->isChecked()) SilenceChannels(*song, silenced_);
  worker_ = std::thread([this, song, options, stems, path = target.toStdString()] {
    const auto progress = [this](std::int64_t done, std::int64_t maximum) {
      maximum_ = maximum;
      done_ = done;
    };
    const WavExportResult result = stems ? ExportStems(*song, path, options, progress, &stop_)
                                         : ExportWav(*song, path, options, progress, &stop_);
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
  cancel_->hide();
  if (result.status == WavExportStatus::Completed) finished_->setText(QStringLiteral("Finished: written to %1.").arg(target_));
  else if (result.status == WavExportStatus::Stopped) finished_->setText(QStringLiteral("Stopped: what was recorded is in %1.").arg(target_));
  else if (result.status == WavExportStatus::Discarded) finished_->setText(QStringLiteral("Cancelled: no file was written."));
  if (!result.message.empty()) prompts_.Warn(QString::fromStdString(result.message));
  emit exportFinished();
}

}  // namespace trillix::ui
