/*
 * Holds the sponsor's fixed texts and images, and derives its link and shown domain from one
 * configured address. Both are worked out in the constructor and stay as they are, which the
 * CONSTANT properties promise to QML; visit() hands the finished link to the opener.
 */
#include "content/sponsor.h"

#include "config.h"

#include <QUrlQuery>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {
// Names this app as the referrer in the sponsor's statistics.
const auto referral = u"boulaki"_s;
} // namespace

Sponsor::Sponsor(QObject *parent)
    : Sponsor(std::make_shared<DesktopUrlOpener>(), parent)
{ }

// The opener must not be null, since visit() calls it without a check.
Sponsor::Sponsor(std::shared_ptr<UrlOpener> opener, QObject *parent)
    : QObject(parent)
    , _opener(std::move(opener))
    , _url(withReferral(config::sponsorUrl()))
    , _domain(domainOf(config::sponsorUrl()))
{ }

void Sponsor::visit() const
{
    _opener->open(_url);
}

QString Sponsor::brand()
{
    return u"velmora"_s;
}

QString Sponsor::tagline()
{
    return u"Η velmora φέρνει ακουστικά βιβλία στα ελληνικά, για να ακούς ιστορίες όπου κι αν βρίσκεσαι."_s;
}

QList<SponsorFeature> Sponsor::features()
{
    return {
        { QString(QChar(0xf01f)) /* headphones */, u"Ακούς όπου κι αν είσαι"_s,
            u"Στο αυτοκίνητο, στο γυμναστήριο ή πριν κλείσεις τα μάτια σου."_s },
        { QString(QChar(0xe666)) /* auto_stories */, u"Ελληνική λογοτεχνία"_s,
            u"Κλασικοί και σύγχρονοι συγγραφείς, με επαγγελματίες αφηγητές."_s },
        { QString(QChar(0xf000)) /* download_for_offline */, u"Και χωρίς σύνδεση"_s,
            u"Κατέβασε τα βιβλία σου και άκουσέ τα χωρίς να ξοδεύεις δεδομένα."_s },
        { QString(QChar(0xe1b1)) /* devices */, u"Σε όλες τις συσκευές"_s,
            u"Συνέχισε από εκεί που σταμάτησες, στο κινητό ή στον υπολογιστή."_s },
        { QString(QChar(0xf1a2)) /* family_restroom */, u"Για όλη την οικογένεια"_s,
            u"Έως πέντε προφίλ, με δική τους γωνιά για τα παιδιά."_s },
    };
}

QColor Sponsor::accentColor()
{
    // The top byte is the alpha, here opaque; the rest is red 255, green 159, blue 71.
    return QColor::fromRgba(0xFFFF9F47);
}

QUrl Sponsor::logo()
{
    return QUrl(u"qrc:/assets/sponsor/velmora.svg"_s);
}

QUrl Sponsor::logoWhite()
{
    return QUrl(u"qrc:/assets/sponsor/velmora-white.svg"_s);
}

QUrl Sponsor::withReferral(const QString &address)
{
    QUrl url(address);
    // A bare host gets a path, so that the query follows "/" and not the host itself.
    if (url.path().isEmpty())
        url.setPath(u"/"_s);
    // Starting from an empty query drops whatever the address carried, and the fragment goes too:
    // /x?y=1#z becomes /x?ref=boulaki.
    QUrlQuery query;
    query.addQueryItem(u"ref"_s, referral);
    url.setQuery(query);
    url.setFragment(QString());
    return url;
}

QString Sponsor::domainOf(const QString &address)
{
    // An address without a scheme parses as a path, so its host, and with it the result, is empty.
    const QString host = QUrl(address).host();
    return host.startsWith(u"www."_s) ? host.mid(4) : host;
}

QVariantList Sponsor::featureRows()
{
    // QML cannot read the fields of a plain struct, so each feature becomes a map whose keys are
    // the names QML sees; the order of features() is kept.
    QVariantList rows;
    for (const SponsorFeature &feature : features())
        rows.append(QVariantMap {
            { u"icon"_s, feature.icon }, { u"title"_s, feature.title }, { u"text"_s, feature.text } });
    return rows;
}

} // namespace brizolet
