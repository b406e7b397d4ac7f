#pragma once
// A layout that lines its widgets up left to right and starts a new line when the next
// one does not fit: a row of controls that stays one line in a wide window and wraps in
// a narrow one instead of making the window wider than the screen.

#include <QLayout>
#include <QList>

namespace trillix::ui {

class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* parent = nullptr);
  ~TFlowLayout() override;

  // Keeps `first` and `second` on one line (a caption and its box).
  void AddPair(QWidget* first, QWidget* second);

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in `rect` (or only measures); returns the height they take.
  int Arrange(const QRect& rect, bool place) const;

  QList<QLayoutItem*> items_;
};

}  // namespace trillix::ui
