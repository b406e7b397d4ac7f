#include "ui/Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace trillix::ui {
namespace {

QPalette DarkPalette() {
  const QColor window(45, 45, 48);
  const QColor base(30, 30, 30);
  const QColor text(230, 230, 230);
  const QColor disabledText(128, 128, 128);
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, window);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, Qt::red);
  palette.setColor(QPalette::Link, QColor(90, 160, 255));
  palette.setColor(QPalette::Highlight, QColor(60, 110, 190));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::PlaceholderText, disabledText);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabledText);
  }
  return palette;
}

}  // namespace

void ApplyTheme(const QString& theme) {
  // The desktop's palette as the program started, before any theme replaced it.
  static const QPalette systemPalette = QApplication::palette();
  if (theme == QLatin1String("dark")) {
    QApplication::setPalette(DarkPalette());
  } else if (theme == QLatin1String("light")) {
    QApplication::setPalette(QApplication::style()->standardPalette());
  } else {
    QApplication::setPalette(systemPalette);
  }
}

}  // namespace trillix::ui
