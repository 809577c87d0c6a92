#include "data/station_dedupe.h"

#include "util/greek_text.h"

#include <QUrl>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace brizolet::station_dedupe {

namespace {

void dropTrailingSlashes(QString &key)
{
    qsizetype end = key.size();
    while (end > 0 && key.at(end - 1) == u'/')
        --end;
    key.truncate(end);
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The key of an address of the everyday form scheme://host[:port][/path][?query][#fragment] with
// a plain host name, an unremarkable port and a path of unreserved characters only; absent for
// anything else, which goes through URI parsing. The result equals what parsing gives.
std::optional<QString> plainUrlKey(QStringView address)
{
    const qsizetype n = address.size();
    qsizetype i = 0;
    if (n == 0 || !isAsciiLetter(address[0].unicode()))
        return std::nullopt;
    while (i < n
        && (isAsciiLetter(address[i].unicode()) || isAsciiDigit(address[i].unicode()) || address[i] == u'+'
            || address[i] == u'.' || address[i] == u'-'))
        ++i;
    if (!address.sliced(i).startsWith(u"://"))
        return std::nullopt;
    const QString scheme = address.first(i).toString().toLower();
    i += 3;

    const qsizetype hostStart = i;
    while (i < n) {
        const char16_t c = address[i].unicode();
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'.' && c != u'-')
            break;
        ++i;
    }
    const QStringView host = address.sliced(hostStart, i - hostStart);
    // IDN hosts are decoded, and a host whose labels all read as numbers (decimal, 0x hex or 0
    // octal) is an IPv4 address with forms of its own: a last label starting with a letter rules
    // that out.
    const qsizetype lastLabel = host.lastIndexOf(u'.') + 1;
    if (lastLabel >= host.size() || !isAsciiLetter(host[lastLabel].unicode())
        || host.contains(u"xn--", Qt::CaseInsensitive))
        return std::nullopt;
    for (QStringView label : host.split(u'.')) {
        // What URI parsing accepts as a label of a host name.
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return std::nullopt;
    }

    QString key = host.toString().toLower();
    if (i < n && address[i] == u':') {
        const qsizetype portStart = ++i;
        while (i < n && isAsciiDigit(address[i].unicode()))
            ++i;
        const QStringView digits = address.sliced(portStart, i - portStart);
        if (digits.isEmpty() || digits.size() > 5 || digits.front() == u'0')
            return std::nullopt;
        const int port = digits.toInt();
        if (port > 65535)
            return std::nullopt;
        const bool defaultPort = (scheme == u"http" && port == 80) || (scheme == u"https" && port == 443);
        if (!defaultPort) {
            key += u':';
            key += digits;
        }
    }
    if (i < n && address[i] != u'/' && address[i] != u'?' && address[i] != u'#')
        return std::nullopt;

    const qsizetype pathStart = i;
    while (i < n && address[i] != u'?' && address[i] != u'#') {
        const char16_t c = address[i].unicode();
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'/' && c != u'.' && c != u'-' && c != u'_'
            && c != u'~')
            return std::nullopt;
        ++i;
    }
    const QStringView path = address.sliced(pathStart, i - pathStart);
    if (path.contains(u"/."))
        return std::nullopt; // dot segments
    // Query and fragment are left out of the key, but must not be what makes the address invalid.
    for (; i < n; ++i) {
        const char16_t c = address[i].unicode();
        if (c <= u' ' || c >= 0x7F || c == u'%' || c == u'[' || c == u']')
            return std::nullopt;
    }
    key += path;
    dropTrailingSlashes(key);
    return key;
}

} // namespace

QString urlKeyParsed(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return address;
    QString key = url.host();
    const int port = url.port();
    const QString scheme = url.scheme();
    const bool defaultPort = (scheme == u"http"_s && port == 80) || (scheme == u"https"_s && port == 443);
    if (port != -1 && !defaultPort)
        key += u':' + QString::number(port);
    key += url.path(QUrl::PrettyDecoded);
    dropTrailingSlashes(key);
    return key;
}

QString urlKey(const QString &address)
{
    if (std::optional<QString> key = plainUrlKey(address))
        return *key;
    return urlKeyParsed(address);
}

namespace {

// A word as a regular expression's \b sees it.
bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Drops the whole words fm, radio and radiofono and every space: what "\b(fm|radio|radiofono)\b"
// removal followed by space removal gives, in one pass.
QString withoutNoise(QStringView key)
{
    QString out;
    out.reserve(key.size());
    qsizetype i = 0;
    while (i < key.size()) {
        if (!isWordChar(key[i])) {
            if (key[i] != u' ')
                out.append(key[i]);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < key.size() && isWordChar(key[end]))
            ++end;
        const QStringView word = key.sliced(i, end - i);
        if (word != u"fm" && word != u"radio" && word != u"radiofono")
            out.append(word);
        i = end;
    }
    return out;
}

// Replaces each "(\d+\.\d)\1" by one copy, leftmost first, as a regular expression would. At any
// start, \d+ can only match up to the point (a shorter run would be followed by a digit), so there
// is one candidate per start and no backtracking to imitate.
QString withoutRepeatedFrequency(const QString &text)
{
    if (!text.contains(u'.'))
        return text;
    const QStringView view(text);
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < view.size()) {
        if (isDigit(view[i])) {
            qsizetype point = i;
            while (point < view.size() && isDigit(view[point]))
                ++point;
            if (point + 1 < view.size() && view[point] == u'.' && isDigit(view[point + 1])) {
                const QStringView group = view.sliced(i, point + 2 - i);
                if (view.sliced(point + 2).startsWith(group)) {
                    out.append(group);
                    i = point + 2 + group.size();
                    continue;
                }
            }
        }
        out.append(view[i]);
        ++i;
    }
    return out;
}

} // namespace

QString nameKey(const QString &text)
{
    return withoutRepeatedFrequency(withoutNoise(searchKeyOf(text)));
}

KeyList keyList(const Station &station)
{
    KeyList keys;
    keys.append(u"url:"_s + urlKey(station.streamUrl()));
    // nameKey(name + ' ' + frequency) without doing the name twice: the search key of the joined
    // text is the two keys joined by a space, and the noise words end at that space, so only the
    // last step has to see the whole.
    const QString name = withoutNoise(searchKeyOf(station.name()));
    const QString nameOnly = withoutRepeatedFrequency(name);
    if (!nameOnly.isEmpty())
        keys.append(u"name:"_s + nameOnly);
    if (station.frequency()) {
        const QString withFrequency
            = withoutRepeatedFrequency(name + withoutNoise(searchKeyOf(*station.frequency())));
        if (!withFrequency.isEmpty())
            keys.append(u"name:"_s + withFrequency);
    }
    return keys;
}

QSet<QString> identityKeys(const Station &station)
{
    const KeyList keys = keyList(station);
    return QSet<QString>(keys.cbegin(), keys.cend());
}

QList<Station> dedupe(const QList<Station> &stations)
{
    QSet<QString> seen;
    seen.reserve(stations.size() * 3);
    QList<Station> kept;
    kept.reserve(stations.size());
    for (const Station &station : stations) {
        const KeyList keys = keyList(station);
        if (std::any_of(keys.cbegin(), keys.cend(), [&](const QString &key) { return seen.contains(key); }))
            continue;
        for (const QString &key : keys)
            seen.insert(key);
        kept.append(station);
    }
    return kept;
}

} // namespace brizolet::station_dedupe
