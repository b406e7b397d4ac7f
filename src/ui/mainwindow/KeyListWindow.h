#pragma once
// Help > Keyboard Shortcuts: every key of the editor in one table (group, keys, what
// they do), written from the key table the window binds its shortcuts from. It never
// blocks the main window.

#include <QDialog>

namespace trillix::ui {

class TKeyListWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TKeyListWindow(QWidget* parent = nullptr);
};

}  // namespace trillix::ui
