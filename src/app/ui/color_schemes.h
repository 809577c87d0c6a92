#pragma once

#include "color/color_scheme.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QtQmlIntegration>
#include <qqml.h>

namespace brizolet {

/// Makes ColorScheme the QML value type `colorScheme`; the colour code itself knows nothing of QML.
struct ColorSchemeValueType {
    Q_GADGET
    QML_FOREIGN(brizolet::ColorScheme)
    QML_VALUE_TYPE(colorScheme)
};

/// Scheme operations for QML: `ColorSchemes.blend(from, to, t)` while a theme change animates,
/// and schemes from a seed colour or an image. Stateless.
class ColorSchemes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] brizolet::ColorScheme blend(
        const brizolet::ColorScheme &from, const brizolet::ColorScheme &to, double t) const;
    Q_INVOKABLE [[nodiscard]] brizolet::ColorScheme tonalSpot(const QColor &seed, bool dark) const;
    Q_INVOKABLE [[nodiscard]] brizolet::ColorScheme fidelity(const QColor &seed, bool dark) const;
    Q_INVOKABLE [[nodiscard]] brizolet::ColorScheme fromImage(const QImage &image, bool dark) const;
};

} // namespace brizolet
