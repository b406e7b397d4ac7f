#pragma once
// The strip above the song layout grid that shows the loop-start position as a pennant
// over its column.

#include <QWidget>

class QTableView;

namespace trillix::ui {

class TLoopStartStrip : public QWidget {
  Q_OBJECT

 public:
  // Follows `layoutGrid`'s columns and scrolling.
  explicit TLoopStartStrip(QTableView& layoutGrid, QWidget* parent = nullptr);

  void SetLoopStart(int position);
  int LoopStart() const { return loopStart_; }
  // The pennant's x position inside the strip, or -1 when its column is scrolled away.
  int MarkerX() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTableView& grid_;
  int loopStart_ = 0;
};

}  // namespace trillix::ui
