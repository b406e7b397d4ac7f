#include "ui/widgets/PatternHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace trillix::ui {
namespace {

constexpr int kMarkInset = 2;

}  // namespace

TPatternHeader::TPatternHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void TPatternHeader::SetMarkPainter(TMarkPainter painter) {
  markPainter_ = std::move(painter);
  viewport()->update();
}

int TPatternHeader::MarkAreaWidth(const QHeaderView& header) {
  const auto* pattern = qobject_cast<const TPatternHeader*>(&header);
  return pattern != nullptr && pattern->markPainter_ ? header.fontMetrics().height() + 2 * kMarkInset : 0;
}

QRect TPatternHeader::MarkAreaIn(const QRect& section) const {
  if (!markPainter_) return {};
  const int side = std::min(section.height() - 2 * kMarkInset, fontMetrics().height());
  return {section.right() - kMarkInset - side, section.center().y() - side / 2, side, side};
}

QRect TPatternHeader::MarkArea(int section) const {
  return MarkAreaIn(QRect(sectionViewportPosition(section), 0, sectionSize(section), height()));
}

void TPatternHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  QHeaderView::paintSection(painter, rect, logicalIndex);
  if (!markPainter_ || !rect.isValid()) return;
  painter->save();
  painter->setClipRect(rect);  // the style may leave the clip on the caption's text alone
  markPainter_(*painter, MarkAreaIn(rect), logicalIndex);
  painter->restore();
}

void TPatternHeader::mousePressEvent(QMouseEvent* event) {
  const int section = logicalIndexAt(event->position().toPoint());
  if (section >= 0 && MarkArea(section).contains(event->position().toPoint())) {
    emit markClicked(section);
    event->accept();
    return;
  }
  QHeaderView::mousePressEvent(event);
}

}  // namespace trillix::ui
