// Identity keys and de-duplication: the class-level half of RadioBrowserApi, also used to take the
// curated stations out of the directory list.

#include "data/radio_browser_api.h"

#include "util/greek_text.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace brizolet {

QString RadioBrowserApi::_urlKey(const QString &address)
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
    qsizetype end = key.size();
    while (end > 0 && key.at(end - 1) == u'/')
        --end;
    key.truncate(end);
    return key;
}

QString RadioBrowserApi::_nameKey(const QString &text)
{
    // The key holds only [a-z0-9.] and single spaces, so ASCII word boundaries are the right ones.
    static const QRegularExpression noiseWords(u"\\b(fm|radio|radiofono)\\b"_s);
    static const QRegularExpression repeatedFrequency(u"(\\d+\\.\\d)\\1"_s);
    QString key = searchKeyOf(text);
    key.remove(noiseWords);
    key.remove(u' ');
    if (key.contains(u'.'))
        key.replace(repeatedFrequency, u"\\1"_s);
    return key;
}

QSet<QString> RadioBrowserApi::identityKeys(const Station &station)
{
    QSet<QString> keys;
    keys.reserve(3);
    keys.insert(u"url:"_s + _urlKey(station.streamUrl()));
    const QString name = _nameKey(station.name());
    if (!name.isEmpty())
        keys.insert(u"name:"_s + name);
    if (station.frequency()) {
        const QString withFrequency = _nameKey(station.name() + u' ' + *station.frequency());
        if (!withFrequency.isEmpty())
            keys.insert(u"name:"_s + withFrequency);
    }
    return keys;
}

QList<Station> RadioBrowserApi::dedupe(const QList<Station> &stations)
{
    QSet<QString> seen;
    seen.reserve(stations.size() * 3);
    QList<Station> kept;
    kept.reserve(stations.size());
    for (const Station &station : stations) {
        const QSet<QString> keys = identityKeys(station);
        if (seen.intersects(keys))
            continue;
        seen.unite(keys);
        kept.append(station);
    }
    return kept;
}

} // namespace brizolet
