// libFuzzer target: any text as a playlist, any text as a link. A stream address found is an
// http or https address, trimmed, on one line, taken from the text.

#include "data/playlist_resolver.h"

#include <cstdint>
#include <cstdlib>

using namespace brizolet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    const QString text = QString::fromLatin1(bytes, qsizetype(size));
    if (const std::optional<QString> url = PlaylistResolver::firstStreamUrl(text)) {
        const bool ok
            = (url->startsWith(QStringLiteral("http://")) || url->startsWith(QStringLiteral("https://")))
            && *url == url->trimmed() && !url->contains(u'\n') && text.contains(*url);
        if (!ok)
            std::abort();
    }
    (void)PlaylistResolver::isPlaylist(QString::fromUtf8(bytes, qsizetype(size)));
    return 0;
}
