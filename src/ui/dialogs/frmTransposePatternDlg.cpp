#include "ui/dialogs/frmTransposePatternDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "song/SongTransforms.h"
#include "ui/dialogs/DialogParts.h"
#include "editing/TransposeChoices.h"

namespace trillix::ui {

TTransposePatternDlg::TTransposePatternDlg(const TSTSong& song, QWidget* parent) : QDialog(parent), song_(song) {
  setObjectName(QStringLiteral("frmTransposePatternDlg"));
  setWindowTitle(QStringLiteral("Transpose Pattern"));
  pattern_ = PatternNumberBox(this, "udnPatternNum");
  pattern_->findChild<QLineEdit*>()->setReadOnly(true);  // chosen with the arrows only
  transpose_ = new QComboBox(this);
  transpose_->setObjectName(QStringLiteral("cboTranspose"));
  transpose_->addItems(TransposeItems());
  rangeError_ = WarningLine(this, "lblRangeErrorMsg",
                            QStringLiteral("Transposing the pattern by this much will cause one or more notes to "
                                           "fall outside of the supported range. These notes will be replaced "
                                           "by rests."));
  connect(pattern_, &QSpinBox::valueChanged, this, &TTransposePatternDlg::UpdateRangeWarning);
  connect(transpose_, &QComboBox::currentIndexChanged, this, &TTransposePatternDlg::UpdateRangeWarning);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Pattern:"), pattern_);
  form->addRow(QStringLiteral("&Transpose by:"), transpose_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(rangeError_);
  layout->addWidget(OkCancelButtons(*this));
}

void TTransposePatternDlg::Prepare(int currentPattern) { pattern_->setValue(currentPattern); }

void TTransposePatternDlg::showEvent(QShowEvent* event) {
  transpose_->setCurrentIndex(kTransposeNoneIndex);
  UpdateRangeWarning();
  transpose_->setFocus();
  QDialog::showEvent(event);
}

void TTransposePatternDlg::UpdateRangeWarning() {
  ShowWarningLine(*rangeError_, TransposePatternLeavesRange(song_, Pattern(), Shift()));
}

int TTransposePatternDlg::Pattern() const { return pattern_->value(); }
int TTransposePatternDlg::Shift() const { return transpose_->currentIndex() - kTransposeNoneIndex; }

}  // namespace trillix::ui
