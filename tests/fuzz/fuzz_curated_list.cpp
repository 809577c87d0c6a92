// libFuzzer target: any text as a copy of the curated list. Only StationListFormatError may come
// out; an accepted list is never empty and keeps only the logo assets the built-in list ships.

#include "data/curated_repository.h"

#include <cstdint>
#include <cstdlib>

using namespace brizolet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const CuratedRepository repository({ .assetLogos = { QStringLiteral("ert-proto.png") } });
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QList<Station> stations = repository.parse(text);
        if (stations.isEmpty())
            std::abort();
        for (const Station &station : stations) {
            if (station.logoAsset() && *station.logoAsset() != QStringLiteral("ert-proto.png"))
                std::abort();
        }
    } catch (const StationListFormatError &) { }
    return 0;
}
