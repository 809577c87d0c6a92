#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQml/qqml.h>

namespace brizolet {

/// The animated bars of the equalizer icon, painted on their own layer so that their motion never
/// repaints what lies around them. The bars stand on the bottom edge; `t` runs from 0 to 1 once
/// per period (1.2 s for up to 3 bars, 3.6 s above) and every bar returns to its start at t = 1.
class EqualizerBars : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int bars READ bars WRITE setBars NOTIFY barsChanged)
    Q_PROPERTY(bool animating READ animating WRITE setAnimating NOTIFY animatingChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal t READ t WRITE setT NOTIFY tChanged)

public:
    struct Geometry {
        qreal barWidth;
        qreal gap;
        qreal radius;
    };

    explicit EqualizerBars(QQuickItem *parent = nullptr);

    [[nodiscard]] int bars() const { return _bars; }
    void setBars(int bars);
    [[nodiscard]] bool animating() const { return _animating; }
    void setAnimating(bool animating);
    [[nodiscard]] QColor color() const { return _color; }
    void setColor(const QColor &color);
    [[nodiscard]] qreal t() const { return _t; }
    void setT(qreal t);

    void paint(QPainter *painter) override;

    /// Bar width, gap and corner radius for n bars across a width.
    [[nodiscard]] static Geometry geometry(int bars, qreal width);
    /// Height of bar i (from 0) as a fraction of the full height, at animation value t.
    [[nodiscard]] static qreal level(int index, int bars, qreal t);
    /// The bars as rectangles in a width × height box.
    [[nodiscard]] static QList<QRectF> barRects(int bars, qreal width, qreal height, qreal t);

Q_SIGNALS:
    void barsChanged();
    void animatingChanged();
    void colorChanged();
    void tChanged();

private:
    void _updatePeriod();

    int _bars = 3;
    bool _animating = false;
    QColor _color;
    qreal _t = 0;
    qreal _loopOffset = 0;
    QVariantAnimation _loop;
};

} // namespace brizolet
