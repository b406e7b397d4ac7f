#include "ui/widgets/ClampingSpinBox.h"

#include <algorithm>

namespace trillix::ui {

TClampingSpinBox::TClampingSpinBox(const QString& what, QWidget* parent) : QSpinBox(parent), what_(what) {}

QValidator::State TClampingSpinBox::validate(QString& input, int& pos) const {
  const QValidator::State state = QSpinBox::validate(input, pos);
  if (state != QValidator::Invalid) return state;
  // Digits beyond the range are still a number being typed; leaving the box settles it.
  bool number = false;
  input.trimmed().toLongLong(&number);
  return number ? QValidator::Intermediate : QValidator::Invalid;
}

void TClampingSpinBox::fixup(QString& input) const {
  bool number = false;
  const long long typed = input.trimmed().toLongLong(&number);
  if (!number) return;
  const long long value = std::clamp<long long>(typed, minimum(), maximum());
  if (value == typed) return;
  input = QString::number(value);
  emit const_cast<TClampingSpinBox*>(this)->clamped(QStringLiteral("%1 is %2 to %3: %4 became %5.")
                                                         .arg(what_)
                                                         .arg(minimum())
                                                         .arg(maximum())
                                                         .arg(typed)
                                                         .arg(value));
}

}  // namespace trillix::ui
