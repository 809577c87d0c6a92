/*
 * Paints a dashed outline by computing each dash as geometry instead of relying on a dashed pen. A
 * new colour or radius schedules a repaint, and paint() then strokes the open line pieces that
 * dashes() returns with one solid pen. dashes() is static and works only from the box and radius
 * it is given, so it needs no item.
 */
#include "ui/dashed_rrect.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace brizolet {

DashedRRect::DashedRRect(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DashedRRect::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    update();
    Q_EMIT colorChanged();
}

void DashedRRect::setRadius(qreal radius)
{
    if (qFuzzyCompare(_radius, radius))
        return;
    _radius = radius;
    update();
    Q_EMIT radiusChanged();
}

QPainterPath DashedRRect::dashes(const QRectF &box, qreal radius)
{
    QPainterPath outline;
    outline.addRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);

    QPainterPath pieces;
    constexpr qreal period = dash + gap;
    // The corners become short straight segments, so walking the polygon measures the outline.
    for (const QPolygonF &contour : outline.toSubpathPolygons()) {
        qreal walked = 0;    // outline length before the current segment
        qreal nextStart = 0; // where the next dash begins
        bool drawing = false;
        qreal dashEnd = 0;
        for (qsizetype i = 1; i < contour.size(); ++i) {
            const QLineF segment(contour[i - 1], contour[i]);
            const qreal length = segment.length();
            // A zero-length segment would make the divisions by length below divide by zero.
            if (length <= 0)
                continue;
            qreal at = walked;
            const qreal end = walked + length;
            // A dash may run across several segments, as drawing and dashEnd outlive each one.
            // With segments of 5 and 20, the first dash reaches 5 on the first and ends at 8 on
            // the second; the next starts at 14, 9 into that segment, and ends at 22.
            while (at < end) {
                if (!drawing) {
                    if (nextStart >= end)
                        break;
                    at = std::max(at, nextStart);
                    pieces.moveTo(segment.pointAt((at - walked) / length));
                    drawing = true;
                    dashEnd = nextStart + dash;
                    nextStart += period;
                }
                const qreal stop = std::min(dashEnd, end);
                pieces.lineTo(segment.pointAt((stop - walked) / length));
                at = stop;
                if (stop >= dashEnd)
                    drawing = false;
            }
            walked = end;
        }
    }
    return pieces;
}

void DashedRRect::paint(QPainter *painter)
{
    QPen pen(_color, strokeWidth);
    // Other caps would add half the stroke width at both ends of a dash, shrinking the gaps from 6
    // to 4.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(dashes(boundingRect(), _radius));
}

} // namespace brizolet
