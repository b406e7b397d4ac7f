#include "ui/dialogs/frmCompileDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <memory>

#include "compile/CompileSong.h"
#include "compile/ValidateSettings.h"
#include "engines/EngineRegistry.h"
#include "playback/MachineListening.h"
#include "song/STSong.h"
#include "ui/mainwindow/SongSession.h"
#include "editing/TransposeChoices.h"
#include "ui/dialogs/UserPrompts.h"

namespace trillix::ui {
namespace {

constexpr std::array<const char*, kBorderColourCount> kBorderNames{"Black", "Blue",  "Red",    "Magenta",
                                                                   "Green", "Cyan", "Yellow", "White"};

// Which player options an engine offers: the two-choice group (with or without the
// interrupt vector table row) or the three-choice group.
enum class TPlayerPanel { TwoChoicesWithVectorTable, TwoChoices, ThreeChoices };

// The engine at a place of the dialog's list (a new song's engine for any other value).
const EngineDescriptor& ListedEngine(int listIndex) {
  const auto engines = EngineDescriptors();
  if (listIndex < 0 || listIndex >= static_cast<int>(engines.size())) return SongEngineAt(kNewSongEngine);
  return engines[static_cast<std::size_t>(listIndex)];
}

TPlayerPanel PanelFor(int listIndex) {
  const EngineDescriptor& engine = ListedEngine(listIndex);
  if (engine.OffersExitAfterNote()) return TPlayerPanel::ThreeChoices;
  return engine.OffersVectorTable ? TPlayerPanel::TwoChoicesWithVectorTable : TPlayerPanel::TwoChoices;
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
  auto* radio = new QRadioButton(caption, parent);
  radio->setObjectName(QLatin1String(name));
  radio->setToolTip(hint);
  return radio;
}

QComboBox* List(QWidget* parent, const char* name, const QStringList& items, const QString& hint = {}) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QLatin1String(name));
  list->addItems(items);
  list->setToolTip(hint);
  return list;
}

const QString kKeypressHint = QStringLiteral(
    "Create a routine that plays the song, but returns if any key is pressed on the Spectrum keyboard");
const QString kContinuousHint = QStringLiteral("Plays the song without interruption");

}  // namespace

TCompileDlg::TCompileDlg(const TSTSong& song, TUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), song_(song), prompts_(prompts) {
  setObjectName(QStringLiteral("frmCompileDlg"));
  setWindowTitle(QStringLiteral("Compile Song"));
  BuildControls();
}

void TCompileDlg::BuildControls() {
  auto* form = new QFormLayout;
  address_ = new QLineEdit(QStringLiteral("60000"), this);
  address_->setObjectName(QStringLiteral("txtCompileAddress"));
  address_->setToolTip(QStringLiteral("The memory address for the start of the compiled player routine"));
  form->addRow(QStringLiteral("Compile &Address:"), address_);

  QStringList borders;
  for (const char* name : kBorderNames) borders << QLatin1String(name);
  border_ = List(this, "cboBorder", borders,
                 QStringLiteral("The border colour of the Spectrum display during playback"));
  form->addRow(QStringLiteral("&Border Colour:"), border_);

  QStringList kinds;
  for (const OutputKindInfo& kind : OutputKinds()) kinds << QString::fromLatin1(kind.Caption);
  outputType_ = List(this, "cboOutputType", kinds);
  form->addRow(QStringLiteral("&Output:"), outputType_);

  transpose_ = List(this, "cboTranspose", TransposeItems());
  transpose_->setCurrentIndex(kTransposeNoneIndex);
  form->addRow(QStringLiteral("&Transpose:"), transpose_);

  QStringList engines;
  for (const EngineDescriptor& engine : EngineDescriptors()) engines << QString::fromLatin1(engine.Name);
  engine_ = List(this, "cboEngine", engines);
  form->addRow(QStringLiteral("&Engine:"), engine_);
  connect(engine_, &QComboBox::currentIndexChanged, this, &TCompileDlg::EngineChanged);

  // The two player panels take the same place; only one is visible at a time.
  specialFxPanel_ = new QGroupBox(QStringLiteral("Player Routine"), this);
  specialFxPanel_->setObjectName(QStringLiteral("pnlSpecialFX"));
  sfxReturnKeypress_ = Radio(specialFxPanel_, "optSFXReturnKeypress",
                             QStringLiteral("Exit when a key is pressed"), kKeypressHint);
  sfxContinuous_ = Radio(specialFxPanel_, "optSFXContinuous",
                         QStringLiteral("Play continuously (ignore keypresses)"), kContinuousHint);
  vectorTableLabel_ = new QLabel(QStringLiteral("Interrupt &Vector Table:"), specialFxPanel_);
  vectorTableLabel_->setObjectName(QStringLiteral("lblVectorTableLoc"));
  vectorTable_ = List(specialFxPanel_, "cboVectorTableLoc", {});
  vectorTableLabel_->setBuddy(vectorTable_);
  auto* vectorRow = new QHBoxLayout;
  vectorRow->addWidget(vectorTableLabel_);
  vectorRow->addWidget(vectorTable_, 1);
  auto* sfxLayout = new QVBoxLayout(specialFxPanel_);
  sfxLayout->addWidget(sfxReturnKeypress_);
  sfxLayout->addWidget(sfxContinuous_);
  sfxLayout->addLayout(vectorRow);

  tmbPanel_ = new QGroupBox(QStringLiteral("Player Routine"), this);
  tmbPanel_->setObjectName(QStringLiteral("pnlTMB"));
  tmbReturnKeypress_ = Radio(tmbPanel_, "optTMBReturnKeypress", QStringLiteral("Exit when a key is pressed"),
                             kKeypressHint);
  tmbContinuous_ = Radio(tmbPanel_, "optTMBContinuous", QStringLiteral("Play continuously (ignore keypresses)"),
                         kContinuousHint);
  tmbAlwaysReturn_ = Radio(tmbPanel_, "optTMBAlwaysReturn",
                           QStringLiteral("Exit after every note (for in-game music)"),
                           QStringLiteral("For in-game music, create a polling routine that can be called "
                                          "repeatedly to play the next part of the song"));
  auto* tmbLayout = new QVBoxLayout(tmbPanel_);
  tmbLayout->addWidget(tmbReturnKeypress_);
  tmbLayout->addWidget(tmbContinuous_);
  tmbLayout->addWidget(tmbAlwaysReturn_);

  auto* endGroup = new QGroupBox(QStringLiteral("When the end of the song is reached"), this);
  loopAtEnd_ = Radio(endGroup, "optLoopAtEnd", QStringLiteral("Loop back to the defined LOOP START point"),
                     QStringLiteral("When the last pattern in the song finishes, loop back to the defined loop "
                                    "start point"));
  returnAtEnd_ = Radio(endGroup, "optReturnAtEnd", QStringLiteral("Exit"),
                       QStringLiteral("When the last pattern in the song finishes, exit from the player routine"));
  auto* endLayout = new QVBoxLayout(endGroup);
  endLayout->addWidget(loopAtEnd_);
  endLayout->addWidget(returnAtEnd_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TCompileDlg::Compile);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(endGroup);
  layout->addWidget(specialFxPanel_);
  layout->addWidget(tmbPanel_);
  listening_ = new QLabel(this);
  listening_->setObjectName(QStringLiteral("lblListening"));
  layout->addWidget(listening_);
  layout->addStretch();
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // shrinks with the panel shown
  EngineChanged();
}

void TCompileDlg::SelectSongEngine(int engineIndex) {
  engine_->setCurrentIndex(SongEngineAt(engineIndex).ListPosition);
}

void TCompileDlg::showEvent(QShowEvent* event) {
  RebuildVectorTableList();
  EngineChanged();
  tmbReturnKeypress_->setChecked(true);
  sfxReturnKeypress_->setChecked(true);
  loopAtEnd_->setChecked(true);
  address_->setFocus();
  StartListening();
  QDialog::showEvent(event);
}

void TCompileDlg::hideEvent(QHideEvent* event) {
  listener_.request_stop();
  QDialog::hideEvent(event);
}

// Playing the song on every machine takes seconds: a worker does it on a copy of the song
// while the dialog shows "…", and only the latest round's figures are shown.
void TCompileDlg::StartListening() {
  const int round = ++listeningRound_;
  listening_->setText(QStringLiteral("\u2026"));
  listener_ = std::jthread([this, round, song = std::make_shared<const TSTSong>(song_)](std::stop_token stop) {
    const QString figures = QString::fromStdString(ListeningSummary(ListenOnEachMachine(*song, stop)));
    if (stop.stop_requested()) return;
    QMetaObject::invokeMethod(
        this, [this, round, figures] {
          if (round == listeningRound_) listening_->setText(figures);
        },
        Qt::QueuedConnection);
  });
}

void TCompileDlg::RebuildVectorTableList() {
  vectorTable_->clear();
  for (std::uint16_t location : VectorTableLocations()) {
    vectorTable_->addItem(QString::fromStdString(VectorTableItemText(location)), location);
  }
  vectorTable_->setCurrentIndex(0);
}

void TCompileDlg::EngineChanged() {
  const TPlayerPanel panel = PanelFor(engine_->currentIndex());
  tmbPanel_->setVisible(panel == TPlayerPanel::ThreeChoices);
  specialFxPanel_->setVisible(panel != TPlayerPanel::ThreeChoices);
  vectorTableLabel_->setVisible(panel == TPlayerPanel::TwoChoicesWithVectorTable);
  vectorTable_->setVisible(panel == TPlayerPanel::TwoChoicesWithVectorTable);
}

CompileOptions TCompileDlg::Options() const {
  CompileOptions options;
  options.Address = ParseCompileAddress(address_->text().toStdString());
  options.Border = border_->currentIndex();
  options.Kind = static_cast<OutputKind>(outputType_->currentIndex());
  options.Transpose = transpose_->currentIndex() - kTransposeNoneIndex;
  options.EngineId = std::string(ListedEngine(engine_->currentIndex()).Id);
  options.LoopAtEnd = loopAtEnd_->isChecked();
  if (PanelFor(engine_->currentIndex()) == TPlayerPanel::ThreeChoices) {
    options.Mode = tmbAlwaysReturn_->isChecked() ? PlayerMode::ExitAfterNote
                   : tmbContinuous_->isChecked() ? PlayerMode::Continuous
                                                 : PlayerMode::ExitOnKey;
  } else {
    options.Mode = sfxContinuous_->isChecked() ? PlayerMode::Continuous : PlayerMode::ExitOnKey;
  }
  if (vectorTable_->currentIndex() >= 0) {
    options.VectorTable = static_cast<std::uint16_t>(vectorTable_->currentData().toUInt());
  }
  return options;
}

void TCompileDlg::Compile() {
  const CompileOptions options = Options();
  for (const auto& problem : {ValidateSettings(song_.LayoutLength, options), CheckOptionValues(options)}) {
    if (problem) {
      prompts_.Warn(QString::fromStdString(*problem));
      return;
    }
  }

  const OutputKindInfo& kind = OutputKinds()[static_cast<std::size_t>(options.Kind)];
  TFileDialogSetup save;
  save.Title = QStringLiteral("Compile Song");
  save.Filter = QString::fromLatin1(kind.Filter);
  save.DefaultSuffix = QString::fromLatin1(kind.Extension);
  save.InitialPath = PathBesideSong(songFile_, save.DefaultSuffix);
  const QString target = prompts_.ChooseFileToSave(save);
  if (target.isEmpty()) return;

  const CompileOutcome outcome = CompileSong(song_, options, target.toStdString());
  switch (outcome.Result) {
    case CompileOutcome::Status::Compiled:
      prompts_.Inform(QString::fromStdString(outcome.Message));
      accept();
      return;
    case CompileOutcome::Status::AssemblyFailed: {
      QStringList details;
      for (const std::string& line : outcome.Diagnostics) details << QString::fromStdString(line);
      const std::string summary = outcome.Message.substr(0, outcome.Message.find("\r\n"));
      prompts_.WarnWithDetails(QString::fromStdString(summary), details);
      return;
    }
    default:
      prompts_.Warn(QString::fromStdString(outcome.Message));
      return;
  }
}

}  // namespace trillix::ui
