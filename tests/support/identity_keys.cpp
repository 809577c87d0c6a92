/*
 * Reduces a station to comparable text keys: one from its stream address and up to two from its
 * name, the second with the frequency added. The prefixes "url:" and "name:" keep the two kinds
 * from matching each other.
 */
#include "identity_keys.h"

#include "util/greek_text.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace brizolet::test {

namespace {

// Scheme, query, default port and trailing slashes do not count: https on port 443 with path
// "/live/" gives the host plus "/live", while port 8443 would stay in the key. An invalid address
// is its own key.
QString urlKey(const QString &address)
{
    static const QRegularExpression trailingSlashes(u"/+$"_s);
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return address;
    QString key = url.host();
    const int port = url.port();
    const int defaultPort = url.scheme() == u"http"_s ? 80 : url.scheme() == u"https"_s ? 443 : -1;
    if (port != -1 && port != defaultPort)
        key += u':' + QString::number(port);
    key += url.path();
    return key.remove(trailingSlashes);
}

QString nameKey(const QString &text)
{
    static const QRegularExpression noiseWords(u"\\b(fm|radio|radiofono)\\b"_s);
    static const QRegularExpression repeatedFrequency(u"(\\d+\\.\\d)\\1"_s);
    QString key = searchKeyOf(text);
    // Noise words go while spaces still mark where words end. Spaces go before the last step, so
    // that "98.4 98.4" becomes "98.498.4" and then "98.4".
    key.remove(noiseWords);
    key.remove(u' ');
    return key.replace(repeatedFrequency, u"\\1"_s);
}

} // namespace

QSet<QString> identityKeys(const Station &station)
{
    QSet<QString> keys { u"url:"_s + urlKey(station.streamUrl()) };
    // An empty key would make all stations with nothing left of their name look the same.
    if (const QString name = nameKey(station.name()); !name.isEmpty())
        keys.insert(u"name:"_s + name);
    if (station.frequency()) {
        if (const QString withFrequency = nameKey(station.name() + u' ' + *station.frequency());
            !withFrequency.isEmpty())
            keys.insert(u"name:"_s + withFrequency);
    }
    return keys;
}

} // namespace brizolet::test
