/*
 * Turns wheel events into animated changes of a Flickable's content offset. An event filter
 * converts the event with stepOf(), wheelStep() adds the step to the current heading, and
 * animateTo() clamps the result and starts the property animation. HorizontalWheelScroll watches
 * another item and passes its vertical wheel steps to a controller, which applies them along its
 * own orientation. The Flickable is read and moved through property names, so its C++ type is not
 * needed.
 */
#include "ui/smooth_scroll_controller.h"

#include <QWheelEvent>

#include <algorithm>

namespace brizolet {

SmoothScrollController::SmoothScrollController(QObject *parent)
    : QObject(parent)
{
    _animation.setDuration(220);
    _animation.setEasingCurve(QEasingCurve::OutCubic);
    // animating() is read from the animation's state, so a state change is what has to announce
    // it.
    connect(&_animation, &QAbstractAnimation::stateChanged, this, &SmoothScrollController::animatingChanged);
}

void SmoothScrollController::setFlickable(QQuickItem *flickable)
{
    if (_flickable == flickable)
        return;
    if (_flickable)
        _flickable->removeEventFilter(this);
    // The animation must stop first, since QPropertyAnimation refuses a new target or property
    // name while running. Clearing the target keeps the old item's heading from reaching the new
    // one.
    _animation.stop();
    _wheelTarget.reset();
    _flickable = flickable;
    if (_flickable)
        _flickable->installEventFilter(this);
    _animation.setTargetObject(_flickable);
    _animation.setPropertyName(_orientation == Qt::Vertical ? "contentY" : "contentX");
    Q_EMIT flickableChanged();
}

void SmoothScrollController::setOrientation(Qt::Orientation orientation)
{
    if (_orientation == orientation)
        return;
    _animation.stop();
    _orientation = orientation;
    _animation.setPropertyName(_orientation == Qt::Vertical ? "contentY" : "contentX");
    Q_EMIT orientationChanged();
}

void SmoothScrollController::setDuration(int ms)
{
    if (_animation.duration() == ms)
        return;
    _animation.setDuration(ms);
    Q_EMIT durationChanged();
}

qreal SmoothScrollController::_property(const char *name) const
{
    return _flickable ? _flickable->property(name).toReal() : 0;
}

qreal SmoothScrollController::offset() const
{
    return _property(_orientation == Qt::Vertical ? "contentY" : "contentX");
}

qreal SmoothScrollController::minExtent() const
{
    // The origin of a view need not be 0, and the margin lies before it: origin 0 with a top
    // margin of 10 allows offsets down to -10.
    if (_orientation == Qt::Vertical)
        return _property("originY") - _property("topMargin");
    return _property("originX") - _property("leftMargin");
}

qreal SmoothScrollController::maxExtent() const
{
    if (!_flickable)
        return 0;
    // Content shorter than the view would put the end before the start: 300 in a view of 500 gives
    // -200. Raising it to minExtent() keeps the range valid for std::clamp.
    if (_orientation == Qt::Vertical)
        return std::max(minExtent(),
            _property("originY") + _property("contentHeight") + _property("bottomMargin")
                - _flickable->height());
    return std::max(minExtent(),
        _property("originX") + _property("contentWidth") + _property("rightMargin") - _flickable->width());
}

void SmoothScrollController::wheelStep(qreal delta)
{
    if (delta == 0 || !_flickable)
        return;
    // The last target outlives its glide, so it counts only while the animation runs. Afterwards
    // the content may have been moved in other ways, and a step starts from where it stands.
    const qreal base = animating() && _wheelTarget ? *_wheelTarget : offset();
    animateTo(base + delta);
}

void SmoothScrollController::animateTo(qreal offset)
{
    if (!_flickable)
        return;
    const qreal target = std::clamp(offset, minExtent(), maxExtent());
    // The added 1 is needed because qFuzzyCompare does not work when one value is 0. At either end
    // of the list the clamped target equals the offset, so no empty animation starts.
    if (qFuzzyCompare(target + 1, this->offset() + 1))
        return;
    _wheelTarget = target;
    _animation.stop();
    _animation.setStartValue(this->offset());
    _animation.setEndValue(target);
    _animation.start();
}

qreal SmoothScrollController::stepOf(int angleDelta, int pixelDelta)
{
    // A pixel delta is used unscaled when the device reports one. Signs flip because a positive
    // wheel delta moves towards the start: an angle of 120 gives -100.
    if (pixelDelta != 0)
        return -pixelDelta;
    return -angleDelta * 100.0 / 120.0;
}

bool SmoothScrollController::eventFilter(QObject *watched, QEvent *event)
{
    // A horizontal controller leaves the wheel events of its Flickable alone; its steps come
    // through wheelStep() and animateTo().
    if (watched != _flickable || event->type() != QEvent::Wheel || _orientation != Qt::Vertical)
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    const qreal step = stepOf(wheel->angleDelta().y(), wheel->pixelDelta().y());
    if (step == 0)
        return QObject::eventFilter(watched, event);
    wheelStep(step);
    // Returning true keeps the event from the Flickable, which would otherwise scroll by itself as
    // well.
    wheel->accept();
    return true;
}

HorizontalWheelScroll::HorizontalWheelScroll(QObject *parent)
    : QObject(parent)
{ }

void HorizontalWheelScroll::setTarget(QQuickItem *target)
{
    if (_target == target)
        return;
    if (_target)
        _target->removeEventFilter(this);
    _target = target;
    if (_target)
        _target->installEventFilter(this);
    Q_EMIT targetChanged();
}

bool HorizontalWheelScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _target || event->type() != QEvent::Wheel || !_controller || !_controller->flickable())
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint angle = wheel->angleDelta();
    const QPoint pixels = wheel->pixelDelta();
    // Any sideways component leaves the whole event to the row, so a diagonal swipe is not split
    // between two ways of scrolling.
    if ((angle.y() == 0 && pixels.y() == 0) || angle.x() != 0 || pixels.x() != 0)
        return QObject::eventFilter(watched, event);
    _controller->wheelStep(SmoothScrollController::stepOf(angle.y(), pixels.y()));
    wheel->accept();
    return true;
}

} // namespace brizolet
