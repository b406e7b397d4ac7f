#include "ui/frmSTMainWnd.h"

namespace trillix::ui {

TSTMainWnd::TSTMainWnd(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Untitled - Trillix"));
  resize(1024, 700);
}

}  // namespace trillix::ui
