#pragma once
// A table view for the editor's grids. While playback runs the window restricts where
// the cursor may go (the play row, the playing layout position); this view enforces it
// for mouse and keyboard alike.

#include <QTableView>
#include <functional>

namespace trillix::ui {

class TGridView : public QTableView {
  Q_OBJECT

 public:
  using TCellFilter = std::function<bool(const QModelIndex&)>;

  explicit TGridView(QWidget* parent = nullptr);

  // Cells the user may move to; an empty filter allows all.
  void SetCellFilter(TCellFilter filter) { filter_ = std::move(filter); }

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  bool Allows(const QModelIndex& index) const { return !filter_ || filter_(index); }

  TCellFilter filter_;
};

}  // namespace trillix::ui
