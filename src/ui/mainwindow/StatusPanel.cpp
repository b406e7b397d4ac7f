#include "ui/mainwindow/StatusPanel.h"

#include <QLabel>
#include <QStatusBar>
#include <cmath>

namespace trillix::ui {
namespace {

QLabel* Field(QStatusBar& bar, const char* name, const QString& hint) {
  auto* label = new QLabel(&bar);
  label->setObjectName(QLatin1String(name));
  label->setToolTip(hint);
  label->setTextFormat(Qt::PlainText);
  bar.addPermanentWidget(label);
  return label;
}

}  // namespace

QString FormatElapsed(double seconds) {
  const auto tenths = static_cast<long long>(std::floor(std::max(seconds, 0.0) * 10));
  return QStringLiteral("%1:%2.%3")
      .arg(tenths / 600)
      .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
      .arg(tenths % 10);
}

TStatusPanel::TStatusPanel(QStatusBar& bar, std::function<double()> elapsedSeconds)
    : elapsedSeconds_(std::move(elapsedSeconds)),
      engine_(Field(bar, "lblStatusEngine", QStringLiteral("Beeper engine"))),
      cursor_(Field(bar, "lblStatusCursor", QStringLiteral("Pattern row and column at the cursor"))),
      octave_(Field(bar, "lblStatusOctave", QStringLiteral("Octave of the lower row of note keys"))),
      play_(Field(bar, "lblStatusPlay", QStringLiteral("What is playing and for how long"))) {
  clock_.setInterval(200);
  QObject::connect(&clock_, &QTimer::timeout, [this] { UpdateElapsed(); });
  SetStopped();
}

void TStatusPanel::SetEngine(const QString& name) { engine_->setText(name); }

void TStatusPanel::SetCursor(const QString& row, const QString& column) {
  cursor_->setText(row.isEmpty() ? QString() : QStringLiteral("Row %1, %2").arg(row, column));
}

void TStatusPanel::SetOctave(int octave) { octave_->setText(QStringLiteral("Octave %1").arg(octave)); }

void TStatusPanel::SetPlaying(int layoutPosition, int pattern, const QString& row) {
  playing_ = layoutPosition >= 0
                 ? QStringLiteral("Playing position %1, pattern %2, row %3").arg(layoutPosition).arg(pattern).arg(row)
                 : QStringLiteral("Playing pattern %1, row %2").arg(pattern).arg(row);
  ShowPlay();
  if (!clock_.isActive()) clock_.start();
}

void TStatusPanel::UpdateElapsed() {
  if (!playing_.isEmpty()) ShowPlay();
}

void TStatusPanel::SetStopped() {
  clock_.stop();
  playing_.clear();
  play_->setText(QStringLiteral("Stopped"));
}

void TStatusPanel::ShowPlay() {
  play_->setText(QStringLiteral("%1  %2").arg(playing_, FormatElapsed(elapsedSeconds_())));
}

}  // namespace trillix::ui
