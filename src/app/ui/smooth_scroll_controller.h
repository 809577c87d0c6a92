#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <optional>

namespace brizolet {

/// Makes every mouse-wheel step of a Flickable glide instead of jump. Quick successive steps add up
/// from where the running animation is heading, so three quick steps of 100 end 300 further on.
class SmoothScrollController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

public:
    explicit SmoothScrollController(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *flickable() const { return _flickable; }
    void setFlickable(QQuickItem *flickable);
    [[nodiscard]] Qt::Orientation orientation() const { return _orientation; }
    void setOrientation(Qt::Orientation orientation);
    [[nodiscard]] int duration() const { return _animation.duration(); }
    void setDuration(int ms);
    [[nodiscard]] bool animating() const { return _animation.state() == QAbstractAnimation::Running; }

    /// One wheel step along the scroll axis, in logical pixels, positive towards the end.
    Q_INVOKABLE void wheelStep(qreal delta);
    /// Glides to an offset (clamped), as a wheel step would.
    Q_INVOKABLE void animateTo(qreal offset);
    /// The pixel step of one wheel event along an axis: Qt reports 120 units per notch; one notch is
    /// 100 logical pixels. Positive towards the end of a list.
    [[nodiscard]] static qreal stepOf(int angleDelta, int pixelDelta);

    [[nodiscard]] qreal offset() const;
    [[nodiscard]] qreal minExtent() const;
    [[nodiscard]] qreal maxExtent() const;

Q_SIGNALS:
    void flickableChanged();
    void orientationChanged();
    void durationChanged();
    void animatingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] qreal _property(const char *name) const;

    QPointer<QQuickItem> _flickable;
    Qt::Orientation _orientation = Qt::Vertical;
    QPropertyAnimation _animation;
    std::optional<qreal> _wheelTarget;
};

/// Turns a vertical mouse wheel over a sideways row into horizontal scrolling of that row through
/// its SmoothScrollController. Horizontal wheels and touchpad swipes are left to the row.
class HorizontalWheelScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brizolet::SmoothScrollController *controller MEMBER _controller NOTIFY controllerChanged)
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    explicit HorizontalWheelScroll(QObject *parent = nullptr);

    [[nodiscard]] QQuickItem *target() const { return _target; }
    void setTarget(QQuickItem *target);

Q_SIGNALS:
    void controllerChanged();
    void targetChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<SmoothScrollController> _controller;
    QPointer<QQuickItem> _target;
};

} // namespace brizolet
