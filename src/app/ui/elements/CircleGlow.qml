pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes

// The soft shadow of a disc: the disc blurred by a Gaussian of `deviation`, drawn as a radial
// gradient. Cheaper than blurring a rendered disc, and it needs no shader built at run time.
// Fill the disc's own box; the glow spills out around it, moved by `offsetY`.
Item {
    id: root

    property color color: "black"
    property real deviation: 7.5
    property real offsetY: 0

    readonly property real _radius: Math.min(width, height) / 2
    readonly property real _outer: _radius + 3 * deviation

    // Share of the colour at distance d from the centre: the normal distribution's tail beyond the
    // disc's edge, in the logistic approximation.
    function _share(d: real): real {
        return 1 / (1 + Math.exp(-1.702 * (_radius - d) / Math.max(deviation, 0.001)));
    }
    // The nine stops sample the falloff from three deviations inside the edge to three outside.
    function _distance(i: int): real {
        return Math.max(0, _radius + (i - 4) * 0.75 * deviation);
    }
    function _position(i: int): real {
        return _distance(i) / _outer;
    }
    function _color(i: int): color {
        return Qt.rgba(color.r, color.g, color.b, color.a * _share(_distance(i)));
    }

    Shape {
        x: root.width / 2 - root._outer
        y: root.height / 2 - root._outer + root.offsetY
        width: 2 * root._outer
        height: 2 * root._outer

        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: RadialGradient {
                centerX: root._outer
                centerY: root._outer
                centerRadius: root._outer
                focalX: root._outer
                focalY: root._outer
                GradientStop { position: 0; color: root._color(0) }
                GradientStop { position: root._position(0); color: root._color(0) }
                GradientStop { position: root._position(1); color: root._color(1) }
                GradientStop { position: root._position(2); color: root._color(2) }
                GradientStop { position: root._position(3); color: root._color(3) }
                GradientStop { position: root._position(4); color: root._color(4) }
                GradientStop { position: root._position(5); color: root._color(5) }
                GradientStop { position: root._position(6); color: root._color(6) }
                GradientStop { position: root._position(7); color: root._color(7) }
                GradientStop { position: 1; color: root._color(8) }
            }
            PathAngleArc {
                centerX: root._outer
                centerY: root._outer
                radiusX: root._outer
                radiusY: root._outer
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
}
