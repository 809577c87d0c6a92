#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqml.h>

namespace brizolet {

/// A rounded rectangle filled with a linear gradient from its top-left to its bottom-right corner,
/// which Qt Quick's Rectangle cannot draw.
class DiagonalGradientRect : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor startColor MEMBER _start WRITE setStartColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor endColor MEMBER _end WRITE setEndColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius MEMBER _radius WRITE setRadius NOTIFY appearanceChanged)

public:
    explicit DiagonalGradientRect(QQuickItem *parent = nullptr);

    void setStartColor(const QColor &color);
    void setEndColor(const QColor &color);
    void setRadius(qreal radius);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    QColor _start;
    QColor _end;
    qreal _radius = 0;
};

} // namespace brizolet
