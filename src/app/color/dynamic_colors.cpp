/*
 * Turns a scheme into one sRGB colour per role. allRoles() asks traitsOf() which palette a role
 * draws from and ToneResolver for its tone, then takes that tone from the palette. The resolver
 * begins at a fixed or source-derived tone and moves it where contrast with the role's background
 * demands, resolving that background first by recursion; accents and their containers are settled
 * as pairs. Backgrounds must therefore never form a circle: onPrimary leads to primary, primary to
 * a surface, and the surface stops there.
 */
#include "color/dynamic_colors.h"

#include "color/contrast.h"
#include "color/dislike.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace brizolet::color {

namespace {

enum class Palette { primary, secondary, tertiary, neutral, neutralVariant, error };

/// Two roles kept a tone distance apart, e.g. a container and its accent, so that they stay
/// distinguishable after each has met its own contrast.
struct TonePair {
    Role nearer; // the one nearer to the background in tone
    // When the gap is too small this one moves first, the nearer one only if tone 0 or 100 gets in
    // the way.
    Role farther;
    // Measured from nearer towards farther, so a pair in the wrong order counts as a negative gap
    // and is pulled apart too.
    double delta = 0.0;
};

/// What a role needs besides its initial tone.
struct RoleTraits {
    Palette palette = Palette::neutral;
    /// A role other roles are drawn on: kept out of the 50…60 band, where neither black nor
    /// white text reaches 4.5:1.
    bool isBackground = false;
    // Empty for a role that keeps its initial tone. tone() follows this link recursively, so it
    // must not lead back to the role itself.
    std::optional<Role> background;
    /// Minimum contrast ratio against the background (standard contrast level).
    double minimumRatio = 0.0;
    // Needs a background as well, which resolvePair() reads unchecked. Both partners must name the
    // same pair in the same order, or their tones would come from two different settlements.
    std::optional<TonePair> pair;
};

bool isFidelity(const DynamicScheme &scheme)
{
    return scheme.variant == Variant::fidelity;
}

const TonalPalette &paletteOf(Palette palette, const DynamicScheme &scheme)
{
    switch (palette) {
    case Palette::primary:
        return scheme.primary;
    case Palette::secondary:
        return scheme.secondary;
    case Palette::tertiary:
        return scheme.tertiary;
    case Palette::neutralVariant:
        return scheme.neutralVariant;
    case Palette::error:
        return scheme.error;
    case Palette::neutral:
        break;
    }
    return scheme.neutral;
}

// Agrees with the band kept free of backgrounds: one moved to 49 takes a light foreground first,
// one moved to 60 a dark one.
bool tonePrefersLightForeground(double tone)
{
    return roundHalfUp(tone) < 60.0;
}

/// The tone of a foreground that reaches the ratio on the background tone, or comes closest.
double foregroundTone(double backgroundTone, double ratio)
{
    const double lighterTone = contrast::lighterUnsafe(backgroundTone, ratio);
    const double darkerTone = contrast::darkerUnsafe(backgroundTone, ratio);
    const double lighterRatio = contrast::ratioOfTones(lighterTone, backgroundTone);
    const double darkerRatio = contrast::ratioOfTones(darkerTone, backgroundTone);
    if (tonePrefersLightForeground(backgroundTone)) {
        // Counts only when both sides miss: for 4.5, ratios of 4.0 and 4.05 keep the lighter tone,
        // while 4.45 and 4.52 give the darker one, which does reach.
        const bool negligibleDifference
            = std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference ? lighterTone
                                                                                            : darkerTone;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darkerTone : lighterTone;
}

// The secondary container tones of the fidelity schemes of the theme sheet's accents, as the walk
// finds them: a vivid red walks twenty tones and more, each one solved at the edge of the gamut.
// Keyed by the palette's exact hue and chroma; a test walks every entry afresh.
constexpr std::array<detail::FixedContainerTones, 13> kAccentContainerTones { {
    { 0x1.04bfa89cfb702p+8, 0x1.a36fdf8d6f268p+4, 86.0, 30.0 }, // 0xFF0D5EAF
    { 0x1.ef9577d41f6e8p+7, 0x1.ad84b3a1197eep+4, 87.0, 30.0 }, // 0xFF0288D1
    { 0x1.712339258fc9cp+7, 0x1.4c0d567222d3p+4, 90.0, 31.0 },  // 0xFF00897B
    { 0x1.233c5101e47aap+7, 0x1.a7a35db2a6774p+4, 89.0, 30.0 }, // 0xFF2E7D32
    { 0x1.0a1ca16d2becbp+7, 0x1.d11ea52dc6cap+4, 89.0, 30.0 },  // 0xFF7CB342
    { 0x1.555d19228090fp+6, 0x1.ba6c0791ce32fp+4, 89.0, 30.0 }, // 0xFFFBC02D
    { 0x1.7a7db9698c4efp+5, 0x1.345aac1d4be0ap+5, 76.0, 30.0 }, // 0xFFEF6C00
    { 0x1.7905198f13b93p+4, 0x1.9a8d3ff63bad2p+5, 69.0, 31.0 }, // 0xFFD32F2F
    { 0x1.b998e116fe378p+2, 0x1.c3734e59c3972p+5, 68.0, 30.0 }, // 0xFFD81B60
    { 0x1.44b955d93c9a6p+8, 0x1.3dc6dbd1ea006p+5, 84.0, 31.0 }, // 0xFF8E24AA
    { 0x1.1756bd3a793ecp+8, 0x1.b5167545261bep+4, 84.0, 30.0 }, // 0xFF3949AB
    { 0x1.29f6dbbdaa0fbp+5, 0x1.13bc21ecee874p+3, 90.0, 30.0 }, // 0xFF6D4C41
    { 0x1.c7d311bcb1a4p+7, 0x1.4245cfb26333ep+3, 89.0, 31.0 },  // 0xFF607D8B
} };

RoleTraits traitsOf(Role role, const DynamicScheme &s)
{
    // The hardest of the plain surfaces to contrast with: foregrounds are dark in light schemes,
    // where surfaceDim at 87 is the darkest, and light in dark schemes, where surfaceBright at 24
    // is the lightest. A ratio reached here is reached on the surface containers too.
    const Role highestSurface = s.isDark ? Role::surfaceBright : Role::surfaceDim;
    // An accent and its container build the same pair, container first, so resolvePair() finds the
    // same two tones whichever is asked for.
    const auto accent = [&](Palette palette, Role container, Role self) {
        return RoleTraits { .palette = palette,
            .isBackground = true,
            .background = highestSurface,
            .minimumRatio = 4.5,
            .pair = TonePair { container, self, 10.0 } };
    };
    // A contrast ratio is never below 1, so a minimum of 1.0 leaves the container at its initial
    // tone; only the pair rules move it.
    const auto container = [&](Palette palette, Role self, Role accentRole) {
        return RoleTraits { .palette = palette,
            .isBackground = true,
            .background = highestSurface,
            .minimumRatio = 1.0,
            .pair = TonePair { self, accentRole, 10.0 } };
    };
    // isBackground stays false, so these tones may lie in 50…60, as the light outline's initial 50
    // does.
    const auto on = [](Palette palette, Role background, double ratio) {
        return RoleTraits { .palette = palette, .background = background, .minimumRatio = ratio };
    };
    const auto surfaceRole
        = [](Palette palette) { return RoleTraits { .palette = palette, .isBackground = true }; };

    switch (role) {
    case Role::primary:
        return accent(Palette::primary, Role::primaryContainer, Role::primary);
    case Role::onPrimary:
        return on(Palette::primary, Role::primary, 7.0);
    case Role::primaryContainer:
        return container(Palette::primary, Role::primaryContainer, Role::primary);
    case Role::onPrimaryContainer:
        return on(Palette::primary, Role::primaryContainer, 4.5);
    case Role::secondary:
        return accent(Palette::secondary, Role::secondaryContainer, Role::secondary);
    case Role::onSecondary:
        return on(Palette::secondary, Role::secondary, 7.0);
    case Role::secondaryContainer:
        return container(Palette::secondary, Role::secondaryContainer, Role::secondary);
    case Role::onSecondaryContainer:
        return on(Palette::secondary, Role::secondaryContainer, 4.5);
    case Role::tertiary:
        return accent(Palette::tertiary, Role::tertiaryContainer, Role::tertiary);
    case Role::onTertiary:
        return on(Palette::tertiary, Role::tertiary, 7.0);
    case Role::tertiaryContainer:
        return container(Palette::tertiary, Role::tertiaryContainer, Role::tertiary);
    case Role::onTertiaryContainer:
        return on(Palette::tertiary, Role::tertiaryContainer, 4.5);
    case Role::error:
        return accent(Palette::error, Role::errorContainer, Role::error);
    case Role::onError:
        return on(Palette::error, Role::error, 7.0);
    case Role::errorContainer:
        return container(Palette::error, Role::errorContainer, Role::error);
    case Role::onErrorContainer:
        return on(Palette::error, Role::errorContainer, 4.5);
    case Role::onSurface:
        return on(Palette::neutral, highestSurface, 7.0);
    case Role::surfaceVariant:
        return surfaceRole(Palette::neutralVariant);
    case Role::onSurfaceVariant:
        return on(Palette::neutralVariant, highestSurface, 4.5);
    case Role::outline:
        return on(Palette::neutralVariant, highestSurface, 3.0);
    case Role::outlineVariant:
        return on(Palette::neutralVariant, highestSurface, 1.0);
    case Role::shadow:
    case Role::scrim:
        return { .palette = Palette::neutral };
    case Role::inverseOnSurface:
        return on(Palette::neutral, Role::inverseSurface, 7.0);
    case Role::inversePrimary:
        return on(Palette::primary, Role::inverseSurface, 4.5);
    // Starts at the same tone as primary but has no background or pair, so it stays there when
    // primary is moved.
    case Role::surfaceTint:
        return surfaceRole(Palette::primary);
    case Role::surface:
    case Role::surfaceContainerLowest:
    case Role::surfaceContainerLow:
    case Role::surfaceContainer:
    case Role::surfaceContainerHigh:
    case Role::surfaceContainerHighest:
    case Role::surfaceDim:
    case Role::surfaceBright:
    case Role::inverseSurface:
        break;
    }
    return surfaceRole(Palette::neutral);
}

/// Resolves the tones of one scheme, remembering each so that roles drawn on other roles do not
/// recompute their backgrounds.
class ToneResolver {
public:
    explicit ToneResolver(const DynamicScheme &scheme)
        : _scheme(scheme)
    { }

    double tone(Role role)
    {
        // The reference survives the recursion inside resolve() because the array never moves its
        // elements.
        std::optional<double> &cached = _tones[std::size_t(role)];
        if (!cached)
            cached = resolve(role);
        return *cached;
    }

private:
    /// The role's tone before any contrast adjustment.
    double initialTone(Role role)
    {
        std::optional<double> &cached = _initialTones[std::size_t(role)];
        if (!cached)
            cached = computeInitialTone(role);
        return *cached;
    }

    double computeInitialTone(Role role)
    {
        const DynamicScheme &s = _scheme;
        const bool dark = s.isDark;
        switch (role) {
        case Role::primary:
        case Role::secondary:
        case Role::tertiary:
        case Role::error:
        case Role::surfaceTint:
            return dark ? 80.0 : 40.0;
        case Role::onPrimary:
        case Role::onSecondary:
        case Role::onTertiary:
        case Role::onError:
            return dark ? 20.0 : 100.0;
        case Role::primaryContainer:
            // The source's own tone in light and dark alike, so it can fall in the 50…60 band;
            // resolvePair() then moves it out.
            return isFidelity(s) ? s.source.tone() : dark ? 30.0 : 90.0;
        case Role::secondaryContainer:
            // Light schemes search downwards from 90, dark ones upwards from 30, the two starts
            // the table of known answers covers.
            return isFidelity(s) ? detail::findDesiredChromaByTone(s.secondary, dark ? 30.0 : 90.0, !dark)
                : dark           ? 30.0
                                 : 90.0;
        case Role::tertiaryContainer:
            // The palette's colour is made only to be judged; the role takes its tone, lifted or
            // not, and keeps the palette's hue and chroma.
            return isFidelity(s) ? fixIfDisliked(s.tertiary.hct(s.source.tone())).tone() : dark ? 30.0 : 90.0;
        case Role::errorContainer:
        case Role::surfaceVariant:
            return dark ? 30.0 : 90.0;
        case Role::outlineVariant:
            return dark ? 30.0 : 80.0;
        case Role::onPrimaryContainer:
            // Measured against the container's initial tone; resolve() tests the result again on
            // the final one, which the pair rules may have moved.
            return isFidelity(s) ? foregroundTone(initialTone(Role::primaryContainer), 4.5)
                : dark           ? 90.0
                                 : 30.0;
        case Role::onSecondaryContainer:
            return isFidelity(s) ? foregroundTone(initialTone(Role::secondaryContainer), 4.5)
                : dark           ? 90.0
                                 : 30.0;
        case Role::onTertiaryContainer:
            return isFidelity(s) ? foregroundTone(initialTone(Role::tertiaryContainer), 4.5)
                : dark           ? 90.0
                                 : 30.0;
        case Role::onErrorContainer:
            return dark ? 90.0 : 30.0;
        case Role::surface:
            return dark ? 6.0 : 98.0;
        case Role::onSurface:
            return dark ? 90.0 : 10.0;
        case Role::onSurfaceVariant:
            return dark ? 80.0 : 30.0;
        case Role::surfaceContainerLowest:
            return dark ? 4.0 : 100.0;
        case Role::surfaceContainerLow:
            return dark ? 10.0 : 96.0;
        case Role::surfaceContainer:
            return dark ? 12.0 : 94.0;
        case Role::surfaceContainerHigh:
            return dark ? 17.0 : 92.0;
        case Role::surfaceContainerHighest:
            return dark ? 22.0 : 90.0;
        case Role::surfaceDim:
            return dark ? 6.0 : 87.0;
        case Role::surfaceBright:
            return dark ? 24.0 : 98.0;
        case Role::outline:
            return dark ? 60.0 : 50.0;
        case Role::shadow:
        case Role::scrim:
            return 0.0;
        case Role::inverseSurface:
            return dark ? 90.0 : 20.0;
        case Role::inverseOnSurface:
            return dark ? 20.0 : 95.0;
        case Role::inversePrimary:
            return dark ? 40.0 : 80.0;
        }
        return 0.0;
    }

    /// The initial tone, or the tone nearest to it that reaches the ratio on the background.
    double meetingContrast(Role role, double backgroundTone, double ratio)
    {
        // foregroundTone() knows nothing of the initial tone, so a role that misses its ratio may
        // jump to the other side of its background.
        const double initial = initialTone(role);
        return contrast::ratioOfTones(backgroundTone, initial) >= ratio
            ? initial
            : foregroundTone(backgroundTone, ratio);
    }

    double resolve(Role role)
    {
        const RoleTraits traits = traitsOf(role, _scheme);
        if (traits.pair)
            return resolvePair(role, traits);
        if (!traits.background)
            return initialTone(role);
        // The final tone, not the initial one: onPrimary has to contrast with primary as it is
        // after its pair was settled.
        const double backgroundTone = tone(*traits.background);
        double answer = meetingContrast(role, backgroundTone, traits.minimumRatio);
        if (traits.isBackground && 50.0 <= answer && answer < 60.0)
            answer = contrast::ratioOfTones(49.0, backgroundTone) >= traits.minimumRatio ? 49.0 : 60.0;
        return answer;
    }

    double resolvePair(Role role, const RoleTraits &traits)
    {
        const TonePair &pair = *traits.pair;
        // Both partners stand on the same surface, so one background tone serves both. Neither
        // asks for tone() of the other, which would recurse without end.
        const double backgroundTone = tone(*traits.background);
        const RoleTraits nearerTraits = traitsOf(pair.nearer, _scheme);
        const RoleTraits fartherTraits = traitsOf(pair.farther, _scheme);
        double nTone = meetingContrast(pair.nearer, backgroundTone, nearerTraits.minimumRatio);
        double fTone = meetingContrast(pair.farther, backgroundTone, fartherTraits.minimumRatio);

        // Light schemes put the farther role darker than the nearer one, dark schemes lighter.
        const double direction = _scheme.isDark ? 1.0 : -1.0;
        const double delta = pair.delta;
        // Light scheme, delta 10: 45 and 40 become 45 and 35. With 4 and 0 the farther one is
        // clamped at 0, so the nearer one gives way and becomes 10.
        if ((fTone - nTone) * direction < delta) {
            fTone = std::clamp(nTone + delta * direction, 0.0, 100.0);
            if ((fTone - nTone) * direction < delta)
                nTone = std::clamp(fTone - delta * direction, 0.0, 100.0);
        }
        // Neither tone may sit in 50…60, where neither black nor white text reaches 4.5:1; the
        // nearer one leaves the band away from the background and takes the farther one along.
        if (50.0 <= nTone && nTone < 60.0) {
            if (direction > 0.0) {
                nTone = 60.0;
                fTone = std::max(fTone, nTone + delta * direction);
            } else {
                // 55 and 40 become 49 and 39: left at 40, the farther tone would be only 9 away.
                nTone = 49.0;
                fTone = std::min(fTone, nTone + delta * direction);
            }
        } else if (50.0 <= fTone && fTone < 60.0) {
            // The farther tone moves on away from the nearer one, so the gap only widens: in a
            // light scheme 64 and 54 become 64 and 49.
            fTone = direction > 0.0 ? 60.0 : 49.0;
        }
        return role == pair.nearer ? nTone : fTone;
    }

    // Not copied, so the scheme must outlive the resolver. It must not change either, since kept
    // tones are filed by role alone.
    const DynamicScheme &_scheme;
    std::array<std::optional<double>, kRoleCount> _tones {};
    // Kept apart from the final tones: the secondary container's starting tone is needed by
    // itself, its accent and, in fidelity schemes, its on-role, and finding it can take a walk
    // through the palette.
    std::array<std::optional<double>, kRoleCount> _initialTones {};
};

// Indexed by Role, so the order must follow the enum. A missing name would still compile and leave
// the last entry empty.
constexpr std::array<std::string_view, kRoleCount> kRoleNames {
    "primary",
    "onPrimary",
    "primaryContainer",
    "onPrimaryContainer",
    "secondary",
    "onSecondary",
    "secondaryContainer",
    "onSecondaryContainer",
    "tertiary",
    "onTertiary",
    "tertiaryContainer",
    "onTertiaryContainer",
    "error",
    "onError",
    "errorContainer",
    "onErrorContainer",
    "surface",
    "onSurface",
    "surfaceVariant",
    "onSurfaceVariant",
    "surfaceContainerLowest",
    "surfaceContainerLow",
    "surfaceContainer",
    "surfaceContainerHigh",
    "surfaceContainerHighest",
    "surfaceDim",
    "surfaceBright",
    "outline",
    "outlineVariant",
    "shadow",
    "scrim",
    "inverseSurface",
    "inverseOnSurface",
    "inversePrimary",
    "surfaceTint",
};

} // namespace

namespace detail {

double findDesiredChromaByTone(const TonalPalette &palette, double tone, bool byDecreasingTone)
{
    for (const FixedContainerTones &fixed : kAccentContainerTones) {
        if (fixed.hue != palette.hue() || fixed.chroma != palette.chroma())
            continue;
        // The entries hold answers for these two starts and directions only; any other request
        // walks.
        if (tone == 90.0 && byDecreasingTone)
            return fixed.light;
        if (tone == 30.0 && !byDecreasingTone)
            return fixed.dark;
    }
    return walkToDesiredChroma(palette, tone, byDecreasingTone);
}

double walkToDesiredChroma(const TonalPalette &palette, double tone, bool byDecreasingTone)
{
    // The palette's own colours: its kept tones spare solving the answer once more for the role.
    const double chroma = palette.chroma();
    // Returned as the last tone tried, even if that step ended the loop by losing chroma. For a
    // request of 50 and chromas 30, 34, 33 at tones 90, 89, 88 the answer is 88.
    double answer = tone;
    Hct closestToChroma = palette.hct(tone);
    if (closestToChroma.chroma() < chroma) {
        double chromaPeak = closestToChroma.chroma();
        while (closestToChroma.chroma() < chroma) {
            answer += byDecreasingTone ? -1.0 : 1.0;
            const Hct potential = palette.hct(answer);
            if (chromaPeak > potential.chroma())
                break;
            // Close enough counts as reached, because the real chroma of an 8-bit colour seldom
            // hits the request exactly.
            if (std::abs(potential.chroma() - chroma) < 0.4)
                break;
            // A step that overshoots ends the loop only if it is also closer: for a request of 24,
            // going from 23 to 24.6 stops, going to 25.5 walks on.
            if (std::abs(potential.chroma() - chroma) < std::abs(closestToChroma.chroma() - chroma))
                closestToChroma = potential;
            chromaPeak = std::max(chromaPeak, potential.chroma());
        }
    }
    return answer;
}

std::span<const FixedContainerTones> fixedContainerTones()
{
    return kAccentContainerTones;
}

} // namespace detail

std::string_view roleName(Role role)
{
    // No range check: the role must be a named one. The view points at a string literal and stays
    // valid.
    return kRoleNames[std::size_t(role)];
}

std::array<Argb, kRoleCount> allRoles(const DynamicScheme &scheme)
{
    // One resolver for the whole scheme lets roles share tones, and the order of the loop does not
    // matter: in a light scheme primary, the first role, already pulls in surfaceDim, the 26th.
    ToneResolver resolver(scheme);
    std::array<Argb, kRoleCount> result {};
    for (std::size_t i = 0; i < kRoleCount; ++i) {
        const auto role = Role(i);
        result[i] = paletteOf(traitsOf(role, scheme).palette, scheme).tone(resolver.tone(role));
    }
    return result;
}

} // namespace brizolet::color
