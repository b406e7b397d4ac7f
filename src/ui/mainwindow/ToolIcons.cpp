#include "ui/mainwindow/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace trillix::ui {
namespace {

// The shapes are drawn on a 16 x 16 grid and scaled to each size.
constexpr double kGrid = 16.0;
constexpr int kSizes[] = {16, 24, 32, 48};

QPainterPath Triangle(double left, double top, double right, double bottom) {
  QPainterPath path;
  path.moveTo(left, top);
  path.lineTo(right, (top + bottom) / 2);
  path.lineTo(left, bottom);
  path.closeSubpath();
  return path;
}

void DrawShape(QPainter& p, TToolIcon icon, const QColor& ink) {
  const QPen outline(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  switch (icon) {
    case TToolIcon::New: {
      p.setPen(outline);
      p.drawPolygon(QPolygonF({{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}}));
      p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
      p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
      break;
    }
    case TToolIcon::Open: {
      p.setPen(outline);
      p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
      p.drawLine(QPointF(1.5, 7.5), QPointF(14.5, 7.5));
      break;
    }
    case TToolIcon::Save: {
      p.setPen(outline);
      p.drawRect(QRectF(2, 2, 12, 12));
      p.fillRect(QRectF(4.5, 2, 7, 4), ink);
      p.drawRect(QRectF(4.5, 9, 7, 5));
      break;
    }
    case TToolIcon::Play: p.fillPath(Triangle(4, 2, 13, 14), ink); break;
    case TToolIcon::PlayFromCurrent:
      p.fillRect(QRectF(2, 2, 2.5, 12), ink);
      p.fillPath(Triangle(6, 2, 14, 14), ink);
      break;
    case TToolIcon::PlayPattern:
      p.fillPath(Triangle(2, 3, 8.5, 13), ink);
      p.fillPath(Triangle(8, 3, 14.5, 13), ink);
      break;
    case TToolIcon::Stop: p.fillRect(QRectF(3, 3, 10, 10), ink); break;
    case TToolIcon::PlayPatternFromCursor:  // the cursor row, then the pattern's two triangles
      p.fillRect(QRectF(1, 7, 3.5, 2), ink);
      p.fillPath(Triangle(5, 4, 10, 12), ink);
      p.fillPath(Triangle(9.5, 4, 14.5, 12), ink);
      break;
    case TToolIcon::PlaySongFromCursor:  // the cursor row, then the song's triangle
      p.fillRect(QRectF(1, 7, 3.5, 2), ink);
      p.fillPath(Triangle(6, 2, 14, 14), ink);
      break;
    case TToolIcon::LoopPattern: {  // a circling arrow
      p.setPen(outline);
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
      p.fillPath(Triangle(7, 0.5, 11.5, 5.5), ink);
      break;
    }
    case TToolIcon::FollowPlay: {  // rows, with an arrow riding down them
      p.setPen(outline);
      for (double y : {3.0, 8.0, 13.0}) p.drawLine(QPointF(1.5, y), QPointF(7, y));
      p.drawLine(QPointF(11.5, 1.5), QPointF(11.5, 10));
      QPainterPath head;
      head.moveTo(8.5, 9.5);
      head.lineTo(14.5, 9.5);
      head.lineTo(11.5, 14.5);
      head.closeSubpath();
      p.fillPath(head, ink);
      break;
    }
    case TToolIcon::Compile: {  // a chip
      p.setPen(outline);
      p.drawRect(QRectF(4, 4, 8, 8));
      for (double at : {5.5, 8.0, 10.5}) {
        p.drawLine(QPointF(at, 1.5), QPointF(at, 4));
        p.drawLine(QPointF(at, 12), QPointF(at, 14.5));
        p.drawLine(QPointF(1.5, at), QPointF(4, at));
        p.drawLine(QPointF(12, at), QPointF(14.5, at));
      }
      break;
    }
    case TToolIcon::SongInfo: {
      p.setPen(outline);
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.fillRect(QRectF(7, 7, 2, 5), ink);
      p.fillRect(QRectF(7, 4, 2, 2), ink);
      break;
    }
  }
}

}  // namespace

QIcon DrawToolIcon(TToolIcon icon, const QColor& ink) {
  QIcon drawn;
  for (int size : kSizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);
    DrawShape(painter, icon, ink);
    painter.end();
    drawn.addPixmap(pixmap);
  }
  return drawn;
}

}  // namespace trillix::ui
