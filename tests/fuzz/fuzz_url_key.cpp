// libFuzzer target: the address key's shortcut for plain addresses must give what full URI
// parsing gives, for any text.

#include "data/station_dedupe.h"

#include <cstdint>
#include <cstdlib>

using namespace brizolet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString address = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (station_dedupe::urlKey(address) != station_dedupe::urlKeyParsed(address))
        std::abort();
    return 0;
}
