#pragma once
// Every message box and file dialog of the main window goes through this interface, so
// that tests can answer them without blocking.

#include <QString>
#include <QStringList>

class QWidget;

namespace trillix::ui {

inline const QString kAppTitle = QStringLiteral("Trillix");

enum class TAnswer { Yes, No, Cancel };

// A file dialog's settings; the filter uses the "Name (*.ext)|*.ext|..." pairs form.
struct TFileDialogSetup {
  QString Title;
  QString Filter;
  QString DefaultSuffix;
  QString InitialPath;
};

class TUserPrompts {
 public:
  virtual ~TUserPrompts() = default;
  // Yes/No/Cancel with a question icon; Cancel is the default button.
  virtual TAnswer AskYesNoCancel(const QString& text) = 0;
  // The question about a recovery copy, with the buttons "Restore" (Yes), "Discard" (No)
  // and "Decide Later" (Cancel, the default). Asked as AskYesNoCancel unless overridden.
  virtual TAnswer AskRestoreDiscardLater(const QString& text) { return AskYesNoCancel(text); }
  // OK/Cancel with a question icon; true for OK.
  virtual bool AskOkCancel(const QString& text) = 0;
  virtual void Warn(const QString& text) = 0;
  // A warning whose lines of detail (assembler messages, say) the user can scroll through.
  virtual void WarnWithDetails(const QString& text, const QStringList& details) = 0;
  virtual void Inform(const QString& text) = 0;
  // The chosen path, or empty when the user cancels. Open requires an existing file.
  virtual QString ChooseFileToOpen(const TFileDialogSetup& setup) = 0;
  // Save asks before overwriting and requires the folder to exist.
  virtual QString ChooseFileToSave(const TFileDialogSetup& setup) = 0;
};

// The real boxes and dialogs, captioned with the application title.
class TDialogPrompts : public TUserPrompts {
 public:
  explicit TDialogPrompts(QWidget* parent) : parent_(parent) {}
  TAnswer AskYesNoCancel(const QString& text) override;
  TAnswer AskRestoreDiscardLater(const QString& text) override;
  bool AskOkCancel(const QString& text) override;
  void Warn(const QString& text) override;
  void WarnWithDetails(const QString& text, const QStringList& details) override;
  void Inform(const QString& text) override;
  QString ChooseFileToOpen(const TFileDialogSetup& setup) override;
  QString ChooseFileToSave(const TFileDialogSetup& setup) override;

 private:
  QWidget* parent_;
};

// "Name (*.ext)|*.ext|All Files|*" becomes "Name (*.ext);;All Files (*)"; the patterns
// in parentheses are always the pattern parts, separated by spaces.
QString QtFileFilter(const QString& pairs);

}  // namespace trillix::ui
