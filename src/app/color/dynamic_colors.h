#pragma once

#include "color/argb.h"
#include "color/dynamic_scheme.h"

#include <array>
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

} // namespace brizolet::color
