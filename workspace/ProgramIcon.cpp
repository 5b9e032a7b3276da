/*
 * Draws the program's icon in memory on a 64 by 64 pixmap, so no image file has to be loaded.
 */
#include "workspace/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace workspace {

QIcon programIcon()
{
    QPixmap pm(64, 64);
    // A new pixmap has undefined content; this also keeps the corners outside the rounded square
    // transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(0, 0, 254));
    g.setColorAt(1, QColor(0, 0, 40));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // A rising line over three bars: a plan that grows.
    p.setBrush(QColor(255, 255, 255, 200));
    // The bars share a baseline at y = 54: 38 + 16, 30 + 24 and 20 + 34.
    p.drawRect(QRectF(12, 38, 9, 16));
    p.drawRect(QRectF(27, 30, 9, 24));
    p.drawRect(QRectF(42, 20, 9, 34));
    QPen pen(QColor(255, 210, 60), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path(QPointF(10, 34));
    path.lineTo(28, 24);
    path.lineTo(38, 27);
    path.lineTo(54, 12);
    p.drawPath(path);
    return QIcon(pm);
}
} // namespace workspace
