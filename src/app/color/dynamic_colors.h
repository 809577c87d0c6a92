#pragma once

#include "color/argb.h"
#include "color/dynamic_scheme.h"

#include <array>
#include <span>
#include <string_view>

namespace brizolet::color {

/// The colour roles of a Material 3 scheme, in the order of ColorScheme's properties.
enum class Role {
    primary,
    onPrimary,
    primaryContainer,
    onPrimaryContainer,
    secondary,
    onSecondary,
    secondaryContainer,
    onSecondaryContainer,
    tertiary,
    onTertiary,
    tertiaryContainer,
    onTertiaryContainer,
    error,
    onError,
    errorContainer,
    onErrorContainer,
    surface,
    onSurface,
    surfaceVariant,
    onSurfaceVariant,
    surfaceContainerLowest,
    surfaceContainerLow,
    surfaceContainer,
    surfaceContainerHigh,
    surfaceContainerHighest,
    surfaceDim,
    surfaceBright,
    outline,
    outlineVariant,
    shadow,
    scrim,
    inverseSurface,
    inverseOnSurface,
    inversePrimary,
    surfaceTint,
};

inline constexpr std::size_t kRoleCount = std::size_t(Role::surfaceTint) + 1;

/// The role's name in lower camel case, e.g. "onPrimaryContainer".
[[nodiscard]] std::string_view roleName(Role role);

/// Every role of the scheme, indexed by Role: each role's tone in its palette, moved where needed
/// to reach its contrast with the role it is drawn on and to stay apart from its paired role.
[[nodiscard]] std::array<Argb, kRoleCount> allRoles(const DynamicScheme &scheme);

namespace detail {
/// Starting at the tone, walks towards darker (or lighter) tones in whole steps while that brings
/// the palette's real chroma closer to its requested one; for containers of vivid sources whose
/// chroma cannot exist at the usual container tone. The answers for the secondary palettes of the
/// app's accents are known ahead.
[[nodiscard]] double findDesiredChromaByTone(const TonalPalette &palette, double tone, bool byDecreasingTone);
/// findDesiredChromaByTone walked afresh.
[[nodiscard]] double walkToDesiredChroma(const TonalPalette &palette, double tone, bool byDecreasingTone);

/// The secondary container tones of a fidelity scheme known ahead, by the secondary palette's
/// exact hue and chroma: the walk's answers from tone 90 down (light) and from 30 up (dark).
struct FixedContainerTones {
    double hue;
    double chroma;
    double light;
    double dark;
};
[[nodiscard]] std::span<const FixedContainerTones> fixedContainerTones();
} // namespace detail

} // namespace brizolet::color
