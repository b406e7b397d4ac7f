#include "ui/dialogs/frmAdjustSongTempoDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "song/SongTransforms.h"
#include "ui/dialogs/DialogParts.h"

namespace trillix::ui {

TAdjustSongTempoDlg::TAdjustSongTempoDlg(const TSTSong& song, QWidget* parent) : QDialog(parent), song_(song) {
  setObjectName(QStringLiteral("frmAdjustSongTempoDlg"));
  setWindowTitle(QStringLiteral("Adjust Song Tempo"));
  adjust_ = new QComboBox(this);
  adjust_->setObjectName(QStringLiteral("cboAdjust"));
  for (int shift = -kMaxTempoShift; shift <= kMaxTempoShift; ++shift) {
    adjust_->addItem(shift == 0 ? QStringLiteral("None")
                                : (shift > 0 ? QStringLiteral("+%1") : QStringLiteral("%1")).arg(shift));
  }
  rangeError_ = WarningLine(this, "lblRangeErrorMsg",
                            QStringLiteral("Adjusting the song tempo by this much will cause one or more patterns "
                                           "to exceed the supported range. These patterns will have their tempos "
                                           "adjusted to the limit of the supported range only."));
  connect(adjust_, &QComboBox::currentIndexChanged, this, &TAdjustSongTempoDlg::UpdateRangeWarning);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Adjust all pattern &tempos by:"), adjust_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(rangeError_);
  layout->addWidget(OkCancelButtons(*this));
}

void TAdjustSongTempoDlg::showEvent(QShowEvent* event) {
  adjust_->setCurrentIndex(kMaxTempoShift);
  UpdateRangeWarning();
  adjust_->setFocus();
  QDialog::showEvent(event);
}

void TAdjustSongTempoDlg::UpdateRangeWarning() {
  ShowWarningLine(*rangeError_, AdjustTempoLeavesRange(song_, Shift()));
}

int TAdjustSongTempoDlg::Shift() const { return adjust_->currentIndex() - kMaxTempoShift; }

}  // namespace trillix::ui
