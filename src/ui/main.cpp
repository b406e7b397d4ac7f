#include <QApplication>

#include "ui/UserPrompts.h"
#include "ui/frmSTMainWnd.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(trillix::ui::kAppTitle);
  trillix::ui::TSTMainWnd window({.Prompts = nullptr, .Arguments = QApplication::arguments().mid(1)});
  window.show();
  return QApplication::exec();
}
