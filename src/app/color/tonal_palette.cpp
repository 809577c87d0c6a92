#include "color/tonal_palette.h"

#include "color/hct_solver.h"

#include <array>
#include <bit>
#include <cstdint>
#include <mutex>
#include <span>

namespace brizolet::color {

namespace {

// One accent's schemes ask for the same tones again: its light and dark schemes share most of
// them, and an accent the listener comes back to asks for all of them once more. Keyed by the
// exact bits of the request, so a kept colour is the one the solver would give.
class ToneCache {
public:
    Argb tone(double hue, double chroma, double tone)
    {
        const Key key { std::bit_cast<std::uint64_t>(hue), std::bit_cast<std::uint64_t>(chroma),
            std::bit_cast<std::uint64_t>(tone) };
        std::uint64_t hash = key[0] * 0x9E3779B97F4A7C15u;
        hash = (hash ^ key[1]) * 0xC2B2AE3D27D4EB4Fu;
        hash = (hash ^ key[2]) * 0x165667B19E3779F9u;
        Entry &entry = _entries[std::size_t(hash >> 55)]; // 512 slots, the newest colour wins
        {
            const std::scoped_lock guard(_lock);
            if (entry.argb != 0 && entry.key == key)
                return entry.argb;
        }
        const Argb argb = solveHct(hue, chroma, tone);
        const std::scoped_lock guard(_lock);
        entry = { key, argb };
        return argb;
    }

    void clear()
    {
        const std::scoped_lock guard(_lock);
        _entries = {};
    }

private:
    using Key = std::array<std::uint64_t, 3>;
    struct Entry {
        Key key;
        Argb argb; // 0 for an empty slot: a solved colour is always opaque
    };
    std::mutex _lock;
    std::array<Entry, 512> _entries {};
};

// The tones every scheme asks of the red that all schemes share for errors, as solveHct() gives
// them: most lie at the edge of the gamut, where solving costs most, and a seed's first scheme
// should not pay for colours that never change. A test solves every entry afresh.
constexpr std::array<detail::KnownTone, 5> kKnownTones { {
    { 25.0, 84.0, 20.0, 0xFF690005 },
    { 25.0, 84.0, 30.0, 0xFF93000A },
    { 25.0, 84.0, 40.0, 0xFFBA1A1A },
    { 25.0, 84.0, 80.0, 0xFFFFB4AB },
    { 25.0, 84.0, 90.0, 0xFFFFDAD6 },
} };

ToneCache &toneCache()
{
    static ToneCache cache;
    return cache;
}

} // namespace

namespace detail {
std::span<const KnownTone> knownTones()
{
    return kKnownTones;
}

void forgetKeptTones()
{
    toneCache().clear();
}
} // namespace detail

TonalPalette TonalPalette::fromArgb(Argb argb)
{
    return fromHct(Hct::fromArgb(argb));
}

Argb TonalPalette::tone(double tone) const
{
    for (const detail::KnownTone &known : kKnownTones) {
        if (known.hue == _hue && known.chroma == _chroma && known.tone == tone)
            return known.argb;
    }
    return toneCache().tone(_hue, _chroma, tone);
}

Hct TonalPalette::hct(double tone) const
{
    return Hct::fromArgb(this->tone(tone));
}

} // namespace brizolet::color
