/*
 * Fills the whole item with a rounded, two-colour gradient. The setters skip unchanged values,
 * otherwise schedule a repaint and share one change signal; paint() rebuilds gradient and path
 * from the current bounds, so nothing sized is kept between paints.
 */
#include "ui/diagonal_gradient_rect.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace brizolet {

DiagonalGradientRect::DiagonalGradientRect(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void DiagonalGradientRect::setStartColor(const QColor &color)
{
    if (_start == color)
        return;
    _start = color;
    update();
    Q_EMIT appearanceChanged();
}

void DiagonalGradientRect::setEndColor(const QColor &color)
{
    if (_end == color)
        return;
    _end = color;
    update();
    Q_EMIT appearanceChanged();
}

void DiagonalGradientRect::setRadius(qreal radius)
{
    if (qFuzzyCompare(_radius, radius))
        return;
    _radius = radius;
    update();
    Q_EMIT appearanceChanged();
}

void DiagonalGradientRect::paint(QPainter *painter)
{
    const QRectF box = boundingRect();
    // The end points are the item's own corners, so the gradient's angle follows the aspect ratio.
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, _start);
    gradient.setColorAt(1, _end);
    QPainterPath path;
    path.addRoundedRect(box, _radius, _radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, gradient);
}

} // namespace brizolet
