#include "ui/widgets/FlowLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace trillix::ui {
namespace {

// A caption and its box as one item, so that a line never breaks between them.
class TPairItem : public QWidgetItem {
 public:
  TPairItem(QWidget* first, QWidget* second, int spacing)
      : QWidgetItem(first), second_(second), spacing_(spacing) {}

  QSize sizeHint() const override {
    const QSize a = QWidgetItem::sizeHint(), b = second_->sizeHint();
    return {a.width() + spacing_ + b.width(), std::max(a.height(), b.height())};
  }
  QSize minimumSize() const override { return sizeHint(); }
  void setGeometry(const QRect& rect) override {
    const int firstWidth = QWidgetItem::sizeHint().width();
    QWidgetItem::setGeometry(QRect(rect.left(), rect.top(), firstWidth, rect.height()));
    second_->setGeometry(QRect(rect.left() + firstWidth + spacing_, rect.top(),
                               rect.width() - firstWidth - spacing_, rect.height()));
  }

 private:
  QWidget* second_;
  int spacing_;
};

}  // namespace

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {}

TFlowLayout::~TFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::AddPair(QWidget* first, QWidget* second) {
  addChildWidget(first);
  addChildWidget(second);
  addItem(new TPairItem(first, second, spacing()));
}

void TFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* TFlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize TFlowLayout::minimumSize() const {
  QSize widest;
  for (const QLayoutItem* item : items_) widest = widest.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return widest + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const {
  int width = 0, height = 0;
  for (const QLayoutItem* item : items_) {
    width += item->sizeHint().width() + spacing();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void TFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int TFlowLayout::Arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  int x = area.left(), y = area.top(), lineHeight = 0;
  for (QLayoutItem* item : items_) {
    const QSize size = item->sizeHint();
    if (x > area.left() && x + size.width() > area.right() + 1) {  // a new line
      x = area.left();
      y += lineHeight + spacing();
      lineHeight = 0;
    }
    if (place) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + spacing();
    lineHeight = std::max(lineHeight, size.height());
  }
  const QMargins m = contentsMargins();
  return y + lineHeight - rect.top() + m.bottom();
}

}  // namespace trillix::ui
