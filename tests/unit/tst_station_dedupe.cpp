// Identity keys of stations and the removal of repeats from the directory list.

#include "data/station_dedupe.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// Left out, the frequency stays nullopt; an empty QString, as one row of nameWithFrequencyKey_data
// passes, gives a frequency that is present but empty. The rows below cover both cases.
Station station(const QString &id, const QString &name, const QString &url,
    std::optional<QString> frequency = std::nullopt)
{
    return Station(
        id, name, url, { .frequency = std::move(frequency), .source = StationSource::radioBrowser });
}

// Keeps the order of the list, so comparing the result checks which stations were kept and in what
// order.
QStringList idsOf(const QList<Station> &stations)
{
    QStringList ids;
    for (const Station &s : stations)
        ids.append(s.id());
    return ids;
}

} // namespace

// Qt Test runs a slot once per row of the slot of the same name ending in _data, so a new case
// needs only a new row. The key slots pin the keys themselves, and the dedupe rows then show what
// shared keys mean for a whole list.
class TestStationDedupe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected key is the host, a port that is not the default, and the path. Scheme, user
    // information, query and fragment are left out, so that different ways of writing one stream
    // address meet in the same key.
    void urlKey_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("key");

        // The host is lowered in the key. The path here is already in small letters, so this row
        // says nothing about capitals in a path.
        QTest::newRow("scheme and query left out")
            << u"https://Stream.Example.gr/live?token=abc#x"_s << u"stream.example.gr/live"_s;
        QTest::newRow("trailing slashes") << u"http://a.gr/radio///"_s << u"a.gr/radio"_s;
        QTest::newRow("host only") << u"http://a.gr/"_s << u"a.gr"_s;
        QTest::newRow("default http port") << u"http://a.gr:80/s"_s << u"a.gr/s"_s;
        QTest::newRow("default https port") << u"https://a.gr:443/s"_s << u"a.gr/s"_s;
        QTest::newRow("other port") << u"http://a.gr:8000/s"_s << u"a.gr:8000/s"_s;
        // A port is dropped when it is the default of the address's own scheme: 443 goes with
        // https but stays with http.
        QTest::newRow("https port on http") << u"http://a.gr:443/s"_s << u"a.gr:443/s"_s;
        QTest::newRow("user information left out") << u"http://user:pw@a.gr/s"_s << u"a.gr/s"_s;
        // When the port is not a number, the key is the address as it stands, scheme and trailing
        // slash included; none of the changes of the rows above is applied.
        QTest::newRow("invalid port: raw text") << u"http://a.gr:9x/s/"_s << u"http://a.gr:9x/s/"_s;
        QTest::newRow("not a URI at all") << u"just some words"_s << u"just some words"_s;
    }

    void urlKey()
    {
        QFETCH(QString, address);
        QFETCH(QString, key);
        QCOMPARE(station_dedupe::urlKey(address), key);
    }

    void shortcutMatchesParsing_data()
    {
        // Addresses on both sides of the shortcut's limits: its key must equal the parsed one.
        QTest::addColumn<QString>("address");
        // Many of these sit where an address stops being simple: ports 65535 and 65536, a port
        // with a leading zero or without digits, numeric hosts, hyphens at the edge of a label,
        // escapes, dot segments and text that is no address. A change to the shortcut's conditions
        // should bring its own border cases here.
        const char *addresses[] = { "http://a.gr/live", "HTTPS://Radio.Example.GR:443/Live/",
            "http://a.gr:80", "http://a.gr:080/x", "http://a.gr:8000", "http://a.gr:65535/x",
            "http://a.gr:65536/x", "http://a.gr:/x", "http://a.gr?x=1", "http://a.gr#frag",
            "http://a.gr/;stream.mp3", "http://a.gr/a%20b", "http://a.gr/a b", "http://a.gr/./x",
            "http://a.gr/x/../y", "http://127.0.0.1:8000/s", "http://127.1/s", "http://[::1]:8000/s",
            "http://user:pw@a.gr/s", "http://xn--hxakic4aa.gr/s", "http://a..gr/s", "http://a.gr./s",
            "http://-a.gr/s", "http://a-.gr/s", "HTamplTPS://Ra-/", "t://0x9", "http://0x7f.1/s",
            "http://a.0x9/s", "http://1.a/s", "http://a.b-/s",
            "http://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.gr/s",
            "http://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.gr/s", "http://a_b.gr/s",
            "ftp://a.gr/s", "icecast+http://a.gr/s", "http://a.gr/s?q=[1]", "http://a.gr/s?q=%zz",
            "http://a.gr/s?q=ά", "http://ράδιο.gr/s", "http:/a.gr/s", "http//a.gr", "a.gr/live", "",
            "http://", "http://a.gr:99999999/s", "HTTP://A.GR:80/S//" };
        // The address doubles as the row's name, so a failure shows which one it was. Decoding as
        // UTF-8 matters for the entries with Greek letters.
        for (const char *address : addresses)
            QTest::newRow(address) << QString::fromUtf8(address);
    }

    // Two results are compared with each other and no key is spelt out, so a mistake made by both
    // would pass here; the rows of urlKey_data pin the keys.
    void shortcutMatchesParsing()
    {
        QFETCH(QString, address);
        QCOMPARE(station_dedupe::urlKey(address), station_dedupe::urlKeyParsed(address));
    }

    void nameWithFrequencyKey_data()
    {
        // identityKeys builds the name-and-frequency key from the name's own pieces; it must be
        // the key of the joined text.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("frequency");
        QTest::newRow("frequency in the name") << u"Δίεση 101.3"_s << u"101.3"_s;
        QTest::newRow("noise at the end") << u"Diesi FM"_s << u"101,3"_s;
        QTest::newRow("noise only") << u"FM Radio"_s << u"95.2"_s;
        QTest::newRow("frequency with noise") << u"Kiss"_s << u"FM 90.9"_s;
        // Joined without the space, the two texts read 97.597.5, which is 97.5 written twice. The
        // repeat runs across the border between name and frequency, so neither text shows it
        // alone.
        QTest::newRow("split repeat") << u"Love 97"_s << u".597.5"_s;
        // The 1 of the name and the 01.3 of the frequency meet as 101.3, a number found in neither
        // text.
        QTest::newRow("digits meet") << u"Radio 1"_s << u"01.3"_s;
        QTest::newRow("punctuation name") << u"!!!"_s << u"88.0"_s;
        QTest::newRow("empty frequency") << u"Alpha"_s << QString();
    }

    void nameWithFrequencyKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, frequency);
        const Station s = station(u"x"_s, name, u"http://x/s"_s, frequency);
        // A set, because the two name keys can be equal: for "Δίεση 101.3" with 101.3 both are
        // diesi101.3, and the station then has two keys, not three.
        QSet<QString> expected { u"url:x/s"_s };
        // A name made of noise words has an empty key and must add nothing; otherwise such
        // stations would all share one bare "name:" key.
        if (const QString key = station_dedupe::nameKey(name); !key.isEmpty())
            expected.insert(u"name:"_s + key);
        if (const QString key = station_dedupe::nameKey(name + u' ' + frequency); !key.isEmpty())
            expected.insert(u"name:"_s + key);
        QCOMPARE(station_dedupe::identityKeys(s), expected);
    }

    void nameKey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");

        QTest::newRow("Greek with frequency") << u"Δίεση 101.3"_s << u"diesi101.3"_s;
        QTest::newRow("noise word FM") << u"Diesi FM"_s << u"diesi"_s;
        QTest::newRow("frequency written twice") << u"Δίεση 101.3 101,3"_s << u"diesi101.3"_s;
        QTest::newRow("only noise") << u"FM Radio"_s << u""_s;
        QTest::newRow("Greek noise words") << u"Ράδιο Ένα Ραδιόφωνο"_s << u"ena"_s;
        QTest::newRow("noise only as whole words") << u"Radioactive FMX"_s << u"radioactivefmx"_s;
        QTest::newRow("accents and case") << u"ΚΟΣΜΟΣ"_s << u"kosmos"_s;
        // Spaces are dropped, so the two numbers run together, but neither repeats the other and
        // both stay.
        QTest::newRow("different frequencies stay") << u"Love 97.5 97.6"_s << u"love97.597.6"_s;
    }

    void nameKey()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(station_dedupe::nameKey(text), key);
    }

    void identityKeys_data()
    {
        QTest::addColumn<Station>("station");
        QTest::addColumn<QStringList>("keys");

        // With the frequency added, the name reads "Love Radio 97.5 97.5"; the repeat goes, which
        // gives love97.5 again, so a single name key is left.
        QTest::newRow("frequency already in the name") << station(u"a"_s, u"Love Radio 97.5"_s,
            u"http://l/s"_s, u"97.5"_s) << QStringList { u"url:l/s"_s, u"name:love97.5"_s };
        QTest::newRow("frequency added to the name") << station(u"b"_s, u"Diesi FM"_s, u"http://d/s"_s,
            u"101.3"_s) << QStringList { u"url:d/s"_s, u"name:diesi"_s, u"name:diesi101.3"_s };
        QTest::newRow("no name key") << station(u"c"_s, u"FM Radio"_s, u"http://f/s"_s)
                                     << QStringList { u"url:f/s"_s };
        QTest::newRow("frequency alone keys the name") << station(u"d"_s, u"FM Radio"_s, u"http://f/s"_s,
            u"95.2"_s) << QStringList { u"url:f/s"_s, u"name:95.2"_s };
    }

    void identityKeys()
    {
        QFETCH(Station, station);
        QFETCH(QStringList, keys);
        // A QSet has no fixed order, so both sides are sorted before they are compared, and a row
        // may list its keys in any order.
        QStringList actual = station_dedupe::identityKeys(station).values();
        actual.sort();
        keys.sort();
        QCOMPARE(actual, keys);
    }

    void dedupe_data()
    {
        QTest::addColumn<QList<Station>>("stations");
        QTest::addColumn<QStringList>("kept");

        // The names differ in the address rows, so that nothing but the address can make the two
        // stations repeats.
        QTest::newRow("https and a query") << QList { station(u"1"_s, u"Alpha"_s, u"http://s.gr/a"_s),
            station(u"2"_s, u"Beta"_s, u"https://s.gr/a?listener=9"_s) }
                                           << QStringList { u"1"_s };
        QTest::newRow("trailing slash") << QList { station(u"1"_s, u"Alpha"_s, u"http://s.gr/a"_s),
            station(u"2"_s, u"Beta"_s, u"http://s.gr/a/"_s) }
                                        << QStringList { u"1"_s };
        QTest::newRow("explicit default port") << QList { station(u"1"_s, u"Alpha"_s, u"http://s.gr:80/a"_s),
            station(u"2"_s, u"Beta"_s, u"http://s.gr/a"_s) }
                                               << QStringList { u"1"_s };
        QTest::newRow("other port is another stream")
            << QList { station(u"1"_s, u"Alpha"_s, u"http://s.gr:8000/a"_s),
                   station(u"2"_s, u"Beta"_s, u"http://s.gr/a"_s) }
            << QStringList { u"1"_s, u"2"_s };
        QTest::newRow("nameless stations by address alone")
            << QList { station(u"1"_s, u"FM Radio"_s, u"http://x.gr/1"_s),
                   station(u"2"_s, u"FM Radio"_s, u"http://x.gr/2"_s) }
            << QStringList { u"1"_s, u"2"_s };
        QTest::newRow("name with frequency meets name without")
            << QList { station(u"1"_s, u"Love Radio 97.5"_s, u"http://l/1"_s, u"97.5"_s),
                   station(u"2"_s, u"Love 97,5"_s, u"http://l/2"_s) }
            << QStringList { u"1"_s };
        // The first station has no frequency field, but its name gives diesi101.3. The second has
        // the keys diesi and diesi101.3, and one shared key is enough.
        QTest::newRow("Greek and Latin twins") << QList { station(u"1"_s, u"Δίεση 101.3"_s, u"http://d/1"_s),
            station(u"2"_s, u"Diesi FM"_s, u"http://d/2"_s, u"101.3"_s) }
                                               << QStringList { u"1"_s };
        // B repeats A's address and is dropped, and its name key bravo must go with it. Were that
        // key remembered, C would be dropped too, though it shares nothing with the station that
        // was kept.
        QTest::newRow("keys of a dropped station do not count") << QList {
            station(u"A"_s, u"Alpha"_s, u"http://x/shared"_s),
            station(u"B"_s, u"Bravo"_s, u"http://x/shared"_s), station(u"C"_s, u"Bravo"_s, u"http://x/c"_s)
        } << QStringList { u"A"_s, u"C"_s };
        // SFERA has the key sfera and goes, while Σφαίρα is written letter by letter as sfaira and
        // stays. The ids are out of number order to show that the place in the list decides.
        QTest::newRow("first of the repeats wins") << QList { station(u"3"_s, u"Sfera"_s, u"http://s/3"_s),
            station(u"1"_s, u"SFERA"_s, u"http://s/1"_s), station(u"2"_s, u"Σφαίρα"_s, u"http://s/2"_s) }
                                                   << QStringList { u"3"_s, u"2"_s };
        QTest::newRow("empty list") << QList<Station> {} << QStringList {};
    }

    void dedupe()
    {
        QFETCH(QList<Station>, stations);
        QFETCH(QStringList, kept);
        QCOMPARE(idsOf(station_dedupe::dedupe(stations)), kept);
    }
};

QTEST_GUILESS_MAIN(TestStationDedupe)
#include "tst_station_dedupe.moc"
