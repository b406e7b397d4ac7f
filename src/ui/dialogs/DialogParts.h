#pragma once
// Pieces the small dialogs share: a pattern number box, a warning line, the OK and
// Cancel buttons, and the dialog's layout of labelled rows.

#include <QDialogButtonBox>
#include <QString>

class QDialog;

class QLabel;
class QSpinBox;
class QWidget;

namespace trillix::ui {

// A pattern number 0..126.
QSpinBox* PatternNumberBox(QWidget* parent, const char* name);

// A word-wrapped warning, hidden until its condition holds.
QLabel* WarningLine(QWidget* parent, const char* name, const QString& text);
// Shows or hides a warning line; a dialog already on screen grows until every line of
// the warning fits.
void ShowWarningLine(QLabel& line, bool shown);

// OK (default, accepts) and Cancel (rejects).
QDialogButtonBox* OkCancelButtons(QDialog& dialog);

}  // namespace trillix::ui
