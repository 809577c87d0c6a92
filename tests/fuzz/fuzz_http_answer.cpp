// libFuzzer target: any bytes as the answer to a directory request. The first input byte picks where
// the rest is cut into two reads and the second a body limit; however the bytes are cut, the reader
// must reach the same outcome, and a complete body never exceeds its limit.

#include "data/http_response_reader.h"

#include <cstdint>
#include <cstdlib>

using brizolet::http::ResponseReader;

namespace {

ResponseReader read(QByteArrayView bytes, qsizetype cut, qint64 limit)
{
    ResponseReader reader(limit);
    if (cut > 0)
        reader.feed(bytes.first(cut));
    if (reader.feed(bytes.sliced(cut)) == ResponseReader::Result::needMore)
        reader.closed();
    return reader;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    const qsizetype cut = bytes.isEmpty() ? 0 : qsizetype(data[0]) * bytes.size() / 256;
    const qint64 limit = data[1] == 255 ? -1 : qint64(data[1]) * 16;

    const ResponseReader whole = read(bytes, 0, limit);
    const ResponseReader split = read(bytes, cut, limit);
    if (whole.result() != split.result() || whole.status() != split.status())
        std::abort();
    if (whole.result() == ResponseReader::Result::complete) {
        if (whole.body() != split.body() || (limit >= 0 && whole.body().size() > limit))
            std::abort();
        if (whole.body().size() > bytes.size())
            std::abort();
    }
    if (whole.result() == ResponseReader::Result::needMore)
        std::abort(); // closed() always decides
    return 0;
}
