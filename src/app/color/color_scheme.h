/*
 * Holds a finished set of colour roles as ARGB numbers, together with a light or dark flag, and
 * hands them out as QColor. The colours are computed once, when a factory builds the scheme; after
 * that a read is an array lookup. QML properties call the named accessors, which go through
 * color() and argb() to the array, so the Role value is the single link between a name and its
 * colour. Blending makes a new scheme from two finished ones without returning to a seed.
 */
#pragma once

#include "color/argb.h"
#include "color/dynamic_colors.h"

#include <QColor>
#include <QObject>

#include <array>

namespace brizolet {

/// Light or dark, of a scheme or of the system's setting.
enum class Brightness { light, dark };

/// The colour roles of a Material 3 scheme as one immutable value. QML reads every role as a
/// colour property (`scheme.primaryContainer`) and `dark`; a property of type `colorScheme`
/// (registered by the QML layer, ui/color_schemes.h) holds one, and replacing it is how a subtree
/// is re-coloured.
class ColorScheme {
    // A gadget has properties but no signals, which lets the scheme be copied as a plain value.
    // The properties are CONSTANT for that reason: a single role cannot announce a change, so
    // bindings follow the property that holds the whole scheme. A role that QML should see needs
    // an entry in color::Role, a property here and the accessor named by its READ.
    Q_GADGET
    Q_PROPERTY(bool dark READ dark CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary READ onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor errorContainer READ errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim CONSTANT)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint CONSTANT)

public:
    using Role = color::Role;

    /// The scheme of the default accent colour 0xFF0D5EAF, light.
    ColorScheme();
    // The array must be in the order of the Role values, since argb() uses them as indexes. The
    // brightness is stored as given and not checked against the colours.
    ColorScheme(const std::array<color::Argb, color::kRoleCount> &roles, Brightness brightness);

    /// Material 3 tonal-spot scheme (the default variant) of a seed colour.
    [[nodiscard]] static ColorScheme tonalSpot(color::Argb seed, Brightness brightness);
    /// Material 3 fidelity scheme of a seed colour: its primary container keeps the seed's tone
    /// and chroma.
    [[nodiscard]] static ColorScheme fidelity(color::Argb seed, Brightness brightness);
    // The last step of both seed factories. It takes the brightness from the same dynamic scheme
    // as the colours, so the two agree, and keeps no reference to that scheme.
    [[nodiscard]] static ColorScheme fromDynamicScheme(const color::DynamicScheme &scheme);

    /// Role by role, linear in each ARGB channel: from at t = 0, to at t = 1 (t is clamped). The
    /// brightness is from's below t = 0.5 and to's from there on.
    [[nodiscard]] static ColorScheme blend(const ColorScheme &from, const ColorScheme &to, double t);

    [[nodiscard]] Brightness brightness() const { return _brightness; }
    // Lets QML test for a dark scheme with a plain bool. In a running blend it switches once, at t
    // = 0.5, while the colours move gradually.
    [[nodiscard]] bool dark() const { return _brightness == Brightness::dark; }
    // The index is not range-checked, so the role must be a real enumerator below kRoleCount.
    [[nodiscard]] color::Argb argb(Role role) const { return _roles[std::size_t(role)]; }
    // fromRgba keeps the alpha byte, whereas the QColor constructor taking a QRgb would make the
    // colour opaque. 0xFF0D5EAF becomes red 13, green 94, blue 175, alpha 255.
    [[nodiscard]] QColor color(Role role) const { return QColor::fromRgba(argb(role)); }

    // The accessors from here on exist because a property's READ function takes no argument and so
    // cannot be color(role). Each must name its own Role; a mix-up would compile and show only as
    // a wrong colour.
    [[nodiscard]] QColor primary() const { return color(Role::primary); }
    [[nodiscard]] QColor onPrimary() const { return color(Role::onPrimary); }
    [[nodiscard]] QColor primaryContainer() const { return color(Role::primaryContainer); }
    [[nodiscard]] QColor onPrimaryContainer() const { return color(Role::onPrimaryContainer); }
    [[nodiscard]] QColor secondary() const { return color(Role::secondary); }
    [[nodiscard]] QColor onSecondary() const { return color(Role::onSecondary); }
    [[nodiscard]] QColor secondaryContainer() const { return color(Role::secondaryContainer); }
    [[nodiscard]] QColor onSecondaryContainer() const { return color(Role::onSecondaryContainer); }
    [[nodiscard]] QColor tertiary() const { return color(Role::tertiary); }
    [[nodiscard]] QColor onTertiary() const { return color(Role::onTertiary); }
    [[nodiscard]] QColor tertiaryContainer() const { return color(Role::tertiaryContainer); }
    [[nodiscard]] QColor onTertiaryContainer() const { return color(Role::onTertiaryContainer); }
    [[nodiscard]] QColor error() const { return color(Role::error); }
    [[nodiscard]] QColor onError() const { return color(Role::onError); }
    [[nodiscard]] QColor errorContainer() const { return color(Role::errorContainer); }
    [[nodiscard]] QColor onErrorContainer() const { return color(Role::onErrorContainer); }
    [[nodiscard]] QColor surface() const { return color(Role::surface); }
    [[nodiscard]] QColor onSurface() const { return color(Role::onSurface); }
    [[nodiscard]] QColor surfaceVariant() const { return color(Role::surfaceVariant); }
    [[nodiscard]] QColor onSurfaceVariant() const { return color(Role::onSurfaceVariant); }
    // In Material 3, lowest to highest ranks emphasis, not lightness: the steps get darker in a
    // light scheme and lighter in a dark one.
    [[nodiscard]] QColor surfaceContainerLowest() const { return color(Role::surfaceContainerLowest); }
    [[nodiscard]] QColor surfaceContainerLow() const { return color(Role::surfaceContainerLow); }
    [[nodiscard]] QColor surfaceContainer() const { return color(Role::surfaceContainer); }
    [[nodiscard]] QColor surfaceContainerHigh() const { return color(Role::surfaceContainerHigh); }
    [[nodiscard]] QColor surfaceContainerHighest() const { return color(Role::surfaceContainerHighest); }
    [[nodiscard]] QColor surfaceDim() const { return color(Role::surfaceDim); }
    [[nodiscard]] QColor surfaceBright() const { return color(Role::surfaceBright); }
    [[nodiscard]] QColor outline() const { return color(Role::outline); }
    [[nodiscard]] QColor outlineVariant() const { return color(Role::outlineVariant); }
    [[nodiscard]] QColor shadow() const { return color(Role::shadow); }
    [[nodiscard]] QColor scrim() const { return color(Role::scrim); }
    // Material 3 uses the inverse roles for elements that stand out against the surface, such as
    // snackbars.
    [[nodiscard]] QColor inverseSurface() const { return color(Role::inverseSurface); }
    [[nodiscard]] QColor inverseOnSurface() const { return color(Role::inverseOnSurface); }
    [[nodiscard]] QColor inversePrimary() const { return color(Role::inversePrimary); }
    [[nodiscard]] QColor surfaceTint() const { return color(Role::surfaceTint); }

    // Compares each role's exact ARGB value and the brightness, so schemes with identical colours
    // still differ when one is light and the other dark.
    friend bool operator==(const ColorScheme &, const ColorScheme &) = default;

private:
    // The zeros are only a starting value: the default constructor assigns a complete scheme over
    // them, and the other constructor initializes the array from its argument.
    std::array<color::Argb, color::kRoleCount> _roles {};
    Brightness _brightness = Brightness::light;
};

} // namespace brizolet
