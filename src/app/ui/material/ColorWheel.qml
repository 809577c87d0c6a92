pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Brizolet

// The colour wheel of the device-colours swatch: a conical gradient through the wheel's colours,
// turning clockwise from three o'clock.
Shape {
    id: wheelShape

    required property ColorSwatch swatch

    anchors.fill: parent
    layer.enabled: true
    layer.samples: 4
    ShapePath {
        strokeColor: "transparent"
        fillGradient: ConicalGradient {
            centerX: wheelShape.width / 2
            centerY: wheelShape.height / 2
            angle: 0
            // The wheel turns clockwise from three o'clock; Qt's runs counter-clockwise.
            stops: wheelShape.swatch.wheel.map((c, i) => stopComponent.createObject(wheelShape, {
                position: 1 - i / (wheelShape.swatch.wheel.length - 1), color: c }))
        }
        startX: wheelShape.width
        startY: wheelShape.height / 2
        PathArc {
            x: 0
            y: wheelShape.height / 2
            radiusX: wheelShape.width / 2
            radiusY: wheelShape.height / 2
        }
        PathArc {
            x: wheelShape.width
            y: wheelShape.height / 2
            radiusX: wheelShape.width / 2
            radiusY: wheelShape.height / 2
        }
    }
    Component {
        id: stopComponent
        GradientStop {}
    }
}
