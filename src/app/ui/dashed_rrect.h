#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

namespace brizolet {

/// The dashed outline of a rounded rectangle (dashes of 8, gaps of 6, stroke 2), drawn one pixel
/// inside the item's edges so the stroke is never cut by them.
class DashedRRect : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    static constexpr qreal dash = 8;
    static constexpr qreal gap = 6;
    static constexpr qreal strokeWidth = 2;

    explicit DashedRRect(QQuickItem *parent = nullptr);

    [[nodiscard]] const QColor &color() const { return _color; }
    [[nodiscard]] qreal radius() const { return _radius; }
    void setColor(const QColor &color);
    void setRadius(qreal radius);

    /// The dashes along the outline of `box` (its edges moved 1 inwards, corners rounded with
    /// `radius`), every contour starting at distance 0; the last dash stops at the contour's end.
    [[nodiscard]] static QPainterPath dashes(const QRectF &box, qreal radius);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void colorChanged();
    void radiusChanged();

private:
    QColor _color;
    qreal _radius = 0;
};

} // namespace brizolet
