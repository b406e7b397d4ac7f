#pragma once
// A number box that takes any number typed and brings one outside its range to the
// nearest limit, saying so, instead of silently refusing the digit that left the range
// (which turns a typed 200 into 20).

#include <QSpinBox>

namespace trillix::ui {

class TClampingSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  // `what` names the value in the message ("Length").
  TClampingSpinBox(const QString& what, QWidget* parent = nullptr);

 signals:
  // A typed number was brought into the range; the message says from what to what.
  void clamped(const QString& message);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  QString what_;
};

}  // namespace trillix::ui
