#pragma once
// The pattern grid's column captions. Each caption keeps a square at its right end for
// marks about its channel (such as muted or solo); whoever owns those marks hands in a
// painter for them and hears of clicks on them.

#include <QHeaderView>
#include <functional>

namespace trillix::ui {

class TPatternHeader : public QHeaderView {
  Q_OBJECT

 public:
  // Paints the marks of the column `section` into `area`.
  using TMarkPainter = std::function<void(QPainter& painter, const QRect& area, int section)>;

  explicit TPatternHeader(QWidget* parent = nullptr);

  void SetMarkPainter(TMarkPainter painter);
  // The square of a column's marks, in the header's coordinates (empty without a painter).
  QRect MarkArea(int section) const;
  // The width a caption needs beside its text for the marks (0 without a painter).
  static int MarkAreaWidth(const QHeaderView& header);

 signals:
  // A click on the marks of a column.
  void markClicked(int section);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QRect MarkAreaIn(const QRect& section) const;

  TMarkPainter markPainter_;
};

}  // namespace trillix::ui
