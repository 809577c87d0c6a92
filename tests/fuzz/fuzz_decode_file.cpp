// Any bytes as a favorites file: decodeFile must neither crash nor throw, and whatever it accepts
// must come back unchanged through the writer.
#include "data/favorites_transfer.h"

#include <cstddef>
#include <cstdint>

using namespace brizolet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto stations = FavoritesTransfer::decodeFile(text);
    if (!stations)
        return 0;
    const auto again = FavoritesTransfer::decodeFile(FavoritesTransfer::encodeFile(*stations));
    if (!again || again->size() != stations->size())
        __builtin_trap();
    for (qsizetype i = 0; i < stations->size(); ++i) {
        if (again->at(i).toJson() != stations->at(i).toJson())
            __builtin_trap();
    }
    return 0;
}
