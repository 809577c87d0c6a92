/*
 * Draws bars whose heights depend only on their index, their number and the phase _t. The looping
 * animation feeds setT(), which stores the phase and schedules a repaint; paint() then has
 * barRects() combine the widths from geometry() with the heights from level(). Setting t directly
 * takes the same path without the animation.
 */
#include "ui/equalizer_bars.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brizolet {

EqualizerBars::EqualizerBars(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    _loop.setStartValue(0.0);
    _loop.setEndValue(1.0);
    _loop.setLoopCount(-1);
    _updatePeriod();
    connect(&_loop, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Each pass continues from where the bars stood when they last stopped.
        setT(std::fmod(_loopOffset + value.toReal(), 1.0));
    });
}

void EqualizerBars::setBars(int bars)
{
    // At least one bar is kept, so geometry() and level() are not given a count of 0 from here.
    bars = std::max(1, bars);
    if (_bars == bars)
        return;
    _bars = bars;
    _updatePeriod();
    update();
    Q_EMIT barsChanged();
}

void EqualizerBars::setAnimating(bool animating)
{
    if (_animating == animating)
        return;
    _animating = animating;
    if (_animating) {
        if (_loop.state() != QAbstractAnimation::Running) {
            // Taken before start(), whose value updates already move _t. Stopped at 0.4, the next
            // pass runs from 0.4 up to 1, wraps to 0 and goes on to 0.4.
            _loopOffset = _t;
            _loop.start();
        }
    } else {
        _loop.stop();
    }
    Q_EMIT animatingChanged();
}

void EqualizerBars::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    update();
    Q_EMIT colorChanged();
}

void EqualizerBars::setT(qreal t)
{
    if (_t == t)
        return;
    _t = t;
    update();
    Q_EMIT tChanged();
}

void EqualizerBars::_updatePeriod()
{
    _loop.setDuration(_bars <= 3 ? 1200 : 3600);
}

EqualizerBars::Geometry EqualizerBars::geometry(int bars, qreal width)
{
    // Above three bars a gap is 0.6 of a bar, so n bars and n - 1 gaps fill 1.6n - 0.6 bar widths:
    // 5 bars across 74 are 10 wide with gaps of 6.
    const qreal w = bars > 3 ? width / (1.6 * bars - 0.6) : width / 4.5;
    const qreal g = bars < 2 ? 0 : (width - bars * w) / (bars - 1);
    return { w, g, std::min(w / 2, 2.0) };
}

qreal EqualizerBars::level(int index, int bars, qreal t)
{
    constexpr qreal tau = 2 * std::numbers::pi;
    if (bars <= 3)
        return 0.3 + 0.7 * (0.5 + 0.5 * std::sin(tau * (t + 0.3 * index)));
    // The envelope is an arch that favours the middle: of 5 bars, the third gets 1 and the outer
    // two about 0.69.
    const qreal envelope = 0.55 + 0.45 * std::cos(((index + 0.5) / bars * 2 - 1) * std::numbers::pi / 2);
    // The factors of t must stay whole numbers (1 to 3 here, 2 to 4 below), or the bars would jump
    // when t wraps from 1 to 0.
    const qreal s1 = std::sin(tau * ((index % 3 + 1) * t + 0.37 * index));
    const qreal s2 = std::sin(tau * (((5 * index) % 3 + 2) * t + 0.61 * index));
    return 0.12 + 0.88 * envelope * (0.6 * (0.5 + 0.5 * s1) + 0.4 * (0.5 + 0.5 * s2));
}

QList<QRectF> EqualizerBars::barRects(int bars, qreal width, qreal height, qreal t)
{
    const Geometry g = geometry(bars, width);
    QList<QRectF> rects;
    rects.reserve(bars);
    for (int i = 0; i < bars; ++i) {
        const qreal h = level(i, bars, t) * height;
        rects.append(QRectF(i * (g.barWidth + g.gap), height - h, g.barWidth, h));
    }
    return rects;
}

void EqualizerBars::paint(QPainter *painter)
{
    const Geometry g = geometry(_bars, width());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_color);
    for (const QRectF &bar : barRects(_bars, width(), height(), _t))
        painter->drawRoundedRect(bar, g.radius, g.radius);
}

} // namespace brizolet
