// libFuzzer target: the address key's shortcut for plain addresses must give what full URI
// parsing gives, for any text.

#include "data/radio_browser_api.h"

#include <cstdint>
#include <cstdlib>

using namespace brizolet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString address = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (RadioBrowserApi::_urlKey(address) != RadioBrowserApi::_urlKeyParsed(address))
        std::abort();
    return 0;
}
