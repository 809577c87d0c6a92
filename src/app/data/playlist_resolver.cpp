/*
 * Swaps a playlist link for the first stream address found inside the playlist. resolve() hands
 * back links without a playlist extension before any request is made; for the others it downloads
 * the body, decodes it by its declared charset and scans it line by line. A step that yields
 * nothing falls back to the link as given.
 */
#include "data/playlist_resolver.h"

#include "data/http.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

// The body in the character set the answer declares, Latin-1 when it declares none.
std::optional<QString> decodeBody(const http::Response &response)
{
    static const QRegularExpression charsetRe(
        u"charset\\s*=\\s*\"?([^\";\\s]+)"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charsetRe.match(QString::fromLatin1(response.contentType));
    if (!match.hasMatch())
        return QString::fromLatin1(response.body);
    QStringDecoder decoder(match.captured(1).toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    // decode() returns a lazy object that converts on assignment to QString; with auto, hasError()
    // would be asked before any byte was decoded.
    QString text = decoder.decode(response.body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

PlaylistResolver::PlaylistResolver(QNetworkAccessManager *client)
    : PlaylistResolver(client, Options {})
{ }

PlaylistResolver::PlaylistResolver(QNetworkAccessManager *client, Options options)
    : _client(client)
    , _options(options)
{ }

bool PlaylistResolver::isPlaylist(const QString &url)
{
    // Only the path counts: /a.PLS?x=1 matches, /play?f=a.pls does not.
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString path = parsed.isValid() ? parsed.path().toLower() : QString();
    return path.endsWith(u".pls"_s) || path.endsWith(u".m3u"_s);
}

std::optional<QString> PlaylistResolver::firstStreamUrl(const QString &text)
{
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        // In a line starting with File1= the equals sign is at index 5, so the value is read from
        // index 6.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.startsWith(u"file"_s, Qt::CaseInsensitive))
            line = line.mid(equals + 1).trimmed();
        if (line.startsWith(u"http://"_s) || line.startsWith(u"https://"_s))
            return line.toString();
    }
    return std::nullopt;
}

// The link is taken by value because it is still needed after the await, when a caller's temporary
// may be gone.
QCoro::Task<QString> PlaylistResolver::resolve(QString url) const
{
    if (!isPlaylist(url))
        co_return url;
    try {
        const http::Response response = co_await http::get(*_client, QUrl(url, QUrl::TolerantMode),
            { .total = _options.timeLimit, .maxBodyBytes = _options.maxBodyBytes });
        if (response.status != 200)
            co_return url;
        if (const std::optional<QString> text = decodeBody(response)) {
            if (std::optional<QString> stream = firstStreamUrl(*text))
                co_return *stream;
        }
    } catch (const std::exception &) {
        // Unreachable, slow, oversized or not http(s) at all: the listener's own link is kept.
    }
    co_return url;
}

} // namespace brizolet
