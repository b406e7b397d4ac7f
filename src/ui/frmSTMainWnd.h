#pragma once
#include <QMainWindow>

namespace trillix::ui {

// The editor's main window.
class TSTMainWnd : public QMainWindow {
  Q_OBJECT

 public:
  explicit TSTMainWnd(QWidget* parent = nullptr);
};

}  // namespace trillix::ui
