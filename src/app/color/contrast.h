#pragma once

namespace brizolet::color {

/// WCAG contrast ratios between L* tones.
namespace contrast {

/// (Y_lighter + 5) / (Y_darker + 5) of two tones clamped to 0…100, from 1 to 21.
[[nodiscard]] double ratioOfTones(double toneA, double toneB);
/// A tone at least the ratio lighter than the tone, or −1 when none exists within 0…100.
[[nodiscard]] double lighter(double tone, double ratio);
/// A tone at least the ratio darker than the tone, or −1 when none exists within 0…100.
[[nodiscard]] double darker(double tone, double ratio);
/// lighter(), or 100 when no tone is light enough.
[[nodiscard]] double lighterUnsafe(double tone, double ratio);
/// darker(), or 0 when no tone is dark enough.
[[nodiscard]] double darkerUnsafe(double tone, double ratio);

} // namespace contrast
} // namespace brizolet::color
