#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <cmath>

namespace brizolet {

/// The soft shadow of a rounded rectangle the size of this item: the shape blurred and moved by
/// an offset, spilling out around the item. Drawn once per size and colour on the CPU, so it needs
/// no shader built at run time and looks the same with every scene graph backend.
class SoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// Corner radius of the shape that casts the shadow.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    /// Blur radius in logical pixels; the Gaussian's deviation is about a third of it.
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY blurChanged)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY offsetChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY offsetChanged)

public:
    explicit SoftShadow(QQuickItem *parent = nullptr);

    [[nodiscard]] const QColor &color() const { return _color; }
    [[nodiscard]] qreal radius() const { return _radius; }
    [[nodiscard]] qreal blur() const { return _blur; }
    [[nodiscard]] qreal offsetX() const { return _offsetX; }
    [[nodiscard]] qreal offsetY() const { return _offsetY; }
    void setColor(const QColor &color);
    void setRadius(qreal radius);
    void setBlur(qreal blur);
    void setOffsetX(qreal offset);
    void setOffsetY(qreal offset);

    /// The Gaussian deviation for a blur radius, as blur effects commonly derive it.
    [[nodiscard]] static qreal deviation(qreal blur) { return blur <= 0 ? 0 : (blur + 1) / 3.3333; }
    /// How far the shadow spills beyond the shape on each side, in the image's pixels.
    [[nodiscard]] static int spill(qreal deviation)
    {
        return deviation <= 0 ? 0 : int(std::ceil(3 * deviation)) + 1;
    }
    /// The shadow of a `size` rounded rectangle with corner `radius`, blurred with `deviation`,
    /// all in device pixels, in `color`; the shape sits `spill(deviation)` pixels in from each edge.
    [[nodiscard]] static QImage render(QSize size, qreal radius, qreal deviation, const QColor &color);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

Q_SIGNALS:
    void colorChanged();
    void radiusChanged();
    void blurChanged();
    void offsetChanged();

private:
    void _changed();

    QColor _color = Qt::black;
    qreal _radius = 0;
    qreal _blur = 0;
    qreal _offsetX = 0;
    qreal _offsetY = 0;
    bool _dirty = true;
};

} // namespace brizolet
