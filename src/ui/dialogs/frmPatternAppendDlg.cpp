#include "ui/dialogs/frmPatternAppendDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "song/SongTransforms.h"
#include "ui/dialogs/DialogParts.h"

namespace trillix::ui {
namespace {

QLabel* LengthLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

TPatternAppendDlg::TPatternAppendDlg(const TSTSong& song, QWidget* parent) : QDialog(parent), song_(song) {
  setObjectName(QStringLiteral("frmPatternAppendDlg"));
  setWindowTitle(QStringLiteral("Append Patterns"));
  destination_ = PatternNumberBox(this, "udnPatternNum");
  appended_ = PatternNumberBox(this, "udnPattern2Num");
  destinationLength_ = LengthLabel(this, "lblP1Length");
  appendedLength_ = LengthLabel(this, "lblP2Length");
  lengthError_ = WarningLine(this, "lblLengthErrorMsg",
                             QStringLiteral("The maximum length for a pattern is 126 notes. The destination pattern "
                                            "will be truncated to this length."));
  connect(destination_, &QSpinBox::valueChanged, this, &TPatternAppendDlg::UpdateLengths);
  connect(appended_, &QSpinBox::valueChanged, this, &TPatternAppendDlg::UpdateLengths);

  auto* grid = new QGridLayout;
  auto* destinationCaption = new QLabel(QStringLiteral("&Destination Pattern:"), this);
  destinationCaption->setBuddy(destination_);
  auto* appendedCaption = new QLabel(QStringLiteral("Pattern to &Append:"), this);
  appendedCaption->setBuddy(appended_);
  grid->addWidget(destinationCaption, 0, 0);
  grid->addWidget(destination_, 0, 1);
  grid->addWidget(destinationLength_, 0, 2);
  grid->addWidget(appendedCaption, 1, 0);
  grid->addWidget(appended_, 1, 1);
  grid->addWidget(appendedLength_, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(lengthError_);
  layout->addWidget(OkCancelButtons(*this));
}

void TPatternAppendDlg::Prepare(int currentPattern) {
  destination_->setValue(currentPattern);
  appended_->setValue(currentPattern);
}

void TPatternAppendDlg::showEvent(QShowEvent* event) {
  UpdateLengths();
  appended_->setFocus();
  appended_->selectAll();
  QDialog::showEvent(event);
}

void TPatternAppendDlg::UpdateLengths() {
  const auto length = [this](int pattern) {
    return QStringLiteral("(Length: %1)").arg(song_.Patterns[static_cast<std::size_t>(pattern)].Length);
  };
  destinationLength_->setText(length(Destination()));
  appendedLength_->setText(length(Appended()));
  ShowWarningLine(*lengthError_, AppendTruncates(song_, Destination(), Appended()));
}

int TPatternAppendDlg::Destination() const { return destination_->value(); }
int TPatternAppendDlg::Appended() const { return appended_->value(); }

}  // namespace trillix::ui
