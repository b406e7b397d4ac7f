#include "ui/dialogs/frmCopyPatternDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/dialogs/DialogParts.h"

namespace trillix::ui {
namespace {

QCheckBox* Part(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setChecked(true);
  return box;
}

}  // namespace

TCopyPatternDlg::TCopyPatternDlg(const TSTSong& song, QWidget* parent) : QDialog(parent), song_(song) {
  setObjectName(QStringLiteral("frmCopyPattern"));
  setWindowTitle(QStringLiteral("Copy Pattern"));
  source_ = PatternNumberBox(this, "udnSource");
  destination_ = PatternNumberBox(this, "udnDest");
  auto* numbers = new QFormLayout;
  numbers->addRow(QStringLiteral("&Source Pattern:"), source_);
  numbers->addRow(QStringLiteral("Copy &To Pattern:"), destination_);

  auto* what = new QGroupBox(QStringLiteral("What to Copy"), this);
  chan1_ = Part(what, "chkChan1", QStringLiteral("Channel &1 Data"));
  chan2_ = Part(what, "chkChan2", QStringLiteral("Channel &2 Data"));
  drums_ = Part(what, "chkDrums", QStringLiteral("&Drum Channel Data"));
  auto* whatLayout = new QVBoxLayout(what);
  whatLayout->addWidget(chan1_);
  whatLayout->addWidget(chan2_);
  whatLayout->addWidget(drums_);

  overwrite_ = WarningLine(this, "lblOverwriteMsg", {});
  connect(destination_, &QSpinBox::valueChanged, this, &TCopyPatternDlg::UpdateOverwriteMessage);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(numbers);
  layout->addWidget(what);
  layout->addWidget(overwrite_);
  layout->addWidget(OkCancelButtons(*this));
}

void TCopyPatternDlg::Prepare(int currentPattern) {
  source_->setValue(currentPattern);
  destination_->setValue(SuggestCopyDestination(song_, currentPattern, destination_->value()));
}

void TCopyPatternDlg::showEvent(QShowEvent* event) {
  UpdateOverwriteMessage();
  destination_->setFocus();
  destination_->selectAll();
  QDialog::showEvent(event);
}

void TCopyPatternDlg::UpdateOverwriteMessage() {
  const int destination = Destination();
  overwrite_->setText(QStringLiteral("The destination pattern, %1, already contains data which will be "
                                     "overwritten if you select OK.")
                          .arg(destination));
  ShowWarningLine(*overwrite_, !song_.IsPatternEmpty(destination));
}

int TCopyPatternDlg::Source() const { return source_->value(); }
int TCopyPatternDlg::Destination() const { return destination_->value(); }

CopyPatternParts TCopyPatternDlg::Parts() const {
  return {chan1_->isChecked(), chan2_->isChecked(), drums_->isChecked()};
}

}  // namespace trillix::ui
