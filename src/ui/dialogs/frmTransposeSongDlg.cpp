#include "ui/dialogs/frmTransposeSongDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "song/SongTransforms.h"
#include "ui/dialogs/DialogParts.h"
#include "editing/TransposeChoices.h"

namespace trillix::ui {

TTransposeSongDlg::TTransposeSongDlg(const TSTSong& song, QWidget* parent) : QDialog(parent), song_(song) {
  setObjectName(QStringLiteral("frmTransposeSongDlg"));
  setWindowTitle(QStringLiteral("Transpose Song"));
  transpose_ = new QComboBox(this);
  transpose_->setObjectName(QStringLiteral("cboTranspose"));
  transpose_->addItems(TransposeItems());
  rangeError_ = WarningLine(this, "lblRangeErrorMsg",
                            QStringLiteral("Transposing the song by this much will cause one or more notes to fall "
                                           "outside of the supported range. These notes will be replaced by "
                                           "rests."));
  connect(transpose_, &QComboBox::currentIndexChanged, this, &TTransposeSongDlg::UpdateRangeWarning);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Transpose by:"), transpose_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(rangeError_);
  layout->addWidget(OkCancelButtons(*this));
}

void TTransposeSongDlg::showEvent(QShowEvent* event) {
  transpose_->setCurrentIndex(kTransposeNoneIndex);
  UpdateRangeWarning();
  transpose_->setFocus();
  QDialog::showEvent(event);
}

void TTransposeSongDlg::UpdateRangeWarning() {
  ShowWarningLine(*rangeError_, TransposeSongLeavesRange(song_, Shift()));
}

int TTransposeSongDlg::Shift() const { return transpose_->currentIndex() - kTransposeNoneIndex; }

}  // namespace trillix::ui
