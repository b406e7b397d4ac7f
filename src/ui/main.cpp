#include <QApplication>

#include "ui/frmSTMainWnd.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trillix"));
  trillix::ui::TSTMainWnd window;
  window.show();
  return QApplication::exec();
}
