#include "ui/dialogs/UserPrompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace trillix::ui {
namespace {

QString RunFileDialog(QWidget* parent, const TFileDialogSetup& setup, bool save) {
  QFileDialog dialog(parent, setup.Title);
  dialog.setNameFilter(QtFileFilter(setup.Filter));
  dialog.setDefaultSuffix(setup.DefaultSuffix);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!setup.InitialPath.isEmpty()) dialog.selectFile(setup.InitialPath);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace

TAnswer TDialogPrompts::AskYesNoCancel(const QString& text) {
  const auto button = QMessageBox::question(
      parent_, kAppTitle, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
      QMessageBox::Cancel);
  if (button == QMessageBox::Yes) return TAnswer::Yes;
  if (button == QMessageBox::No) return TAnswer::No;
  return TAnswer::Cancel;
}

TAnswer TDialogPrompts::AskRestoreDiscardLater(const QString& text) {
  QMessageBox box(QMessageBox::Question, kAppTitle, text, QMessageBox::NoButton, parent_);
  QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
  QPushButton* later = box.addButton(QStringLiteral("Decide Later"), QMessageBox::RejectRole);
  box.setDefaultButton(later);
  box.setEscapeButton(later);
  box.exec();
  if (box.clickedButton() == restore) return TAnswer::Yes;
  if (box.clickedButton() == discard) return TAnswer::No;
  return TAnswer::Cancel;
}

bool TDialogPrompts::AskOkCancel(const QString& text) {
  return QMessageBox::question(parent_, kAppTitle, text, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Cancel) == QMessageBox::Ok;
}

void TDialogPrompts::Warn(const QString& text) { QMessageBox::warning(parent_, kAppTitle, text); }

void TDialogPrompts::WarnWithDetails(const QString& text, const QStringList& details) {
  QMessageBox box(QMessageBox::Warning, kAppTitle, text, QMessageBox::Ok, parent_);
  // The detailed text is a scrollable box the user opens with "Show Details...".
  box.setDetailedText(details.join(QLatin1Char('\n')));
  box.exec();
}

void TDialogPrompts::Inform(const QString& text) {
  QMessageBox::information(parent_, kAppTitle, text);
}

QString TDialogPrompts::ChooseFileToOpen(const TFileDialogSetup& setup) {
  return RunFileDialog(parent_, setup, false);
}

QString TDialogPrompts::ChooseFileToSave(const TFileDialogSetup& setup) {
  return RunFileDialog(parent_, setup, true);
}

QString QtFileFilter(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // Qt reads the patterns from the parentheses, separated by spaces: they are written
    // there from the pattern part, whatever the name shows ("*.tap; *.z80" would hide
    // every .tap file behind the pattern "*.tap;").
    const QString name = parts[i].section(QLatin1Char('('), 0, 0).trimmed();
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    filters << QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace trillix::ui
