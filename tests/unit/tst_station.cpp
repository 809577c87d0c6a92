/*
 * Pins down how a station record is read from JSON, written back, identified and described. Most
 * tests build a Station from JSON text or by constructor and compare a getter or the written text
 * with a literal, so key order and defaults are part of what is checked. Reading is strict about
 * the types of most fields but lenient about the source, and the paired _data slots list both
 * sides of that line. The later tests cover ids of custom stations, equality by id, and the two
 * texts derived from a record, subtitle and search key. No state is shared between tests, except
 * that custom ids draw on a running sequence.
 */
#include "models/station.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// JSON written with single quotes in tests, for readability.
QString q(QString text)
{
    // Works on its own copy and swaps every single quote, so values in these texts cannot contain
    // an apostrophe.
    return text.replace(u'\'', u'"');
}
} // namespace
using brizolet::Json;
using brizolet::Station;
using brizolet::StationSource;

class TestStation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsMinimalRecordAndWritesDefaults()
    {
        const Station s = Station::fromJson(
            Json::parse(q(u"{'id':'a','name':'Α','streamUrl':'http://x'}"_s).toStdString()));
        // The record names no source, and curated is what a missing one means.
        QCOMPARE(s.source(), StationSource::curated);
        QVERIFY(s.genres().isEmpty());
        QVERIFY(!s.frequency() && !s.city() && !s.logoUrl() && !s.logoAsset());
        // The unset optional fields are left out, but the empty genres and the source are written.
        const QString expected
            = q(u"{'id':'a','name':'Α','streamUrl':'http://x','genres':[],'source':'curated'}"_s);
        QCOMPARE(QString::fromStdString(s.toJson().dump()), expected);
    }

    void writesKeysInDeclarationOrder()
    {
        // Keys given in a scrambled order come back in the record's own order.
        const auto json
            = Json::parse(q(u"{'source':'radioBrowser','logoAsset':'ert.png','logoUrl':'https://l',"
                            u"'genres':['news','pop'],'city':'Αθήνα','frequency':'99.5',"
                            u"'streamUrl':'http://s','name':'N','id':'i','extra':42}"_s)
                              .toStdString());
        // The unknown key "extra" is neither an error nor kept: it is absent from the text
        // expected below.
        const Station s = Station::fromJson(json);
        const QString expected = q(
            u"{'id':'i','name':'N','streamUrl':'http://s','frequency':'99.5','city':'Αθήνα',"
            u"'genres':['news','pop'],'logoUrl':'https://l','logoAsset':'ert.png','source':'radioBrowser'}"_s);
        QCOMPARE(QString::fromStdString(s.toJson().dump()), expected);
    }

    // Id, name and stream address must be present and be text; even null is refused there. The
    // other fields may be missing, but a value of the wrong type is an error and is not silently
    // dropped.
    void rejectsWrongTypes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("id missing") << q(u"{'name':'n','streamUrl':'u'}"_s);
        QTest::newRow("name missing") << q(u"{'id':'i','streamUrl':'u'}"_s);
        QTest::newRow("streamUrl missing") << q(u"{'id':'i','name':'n'}"_s);
        QTest::newRow("id a number") << q(u"{'id':7,'name':'n','streamUrl':'u'}"_s);
        QTest::newRow("name null") << q(u"{'id':'i','name':null,'streamUrl':'u'}"_s);
        QTest::newRow("frequency a number") << q(u"{'id':'i','name':'n','streamUrl':'u','frequency':99.5}"_s);
        QTest::newRow("city a list") << q(u"{'id':'i','name':'n','streamUrl':'u','city':['Αθήνα']}"_s);
        QTest::newRow("logoUrl a bool") << q(u"{'id':'i','name':'n','streamUrl':'u','logoUrl':true}"_s);
        QTest::newRow("logoAsset an object") << q(u"{'id':'i','name':'n','streamUrl':'u','logoAsset':{}}"_s);
        QTest::newRow("genres a string") << q(u"{'id':'i','name':'n','streamUrl':'u','genres':'pop'}"_s);
        // The list's elements are checked too, not just that genres is a list.
        QTest::newRow("genres holding a number")
            << q(u"{'id':'i','name':'n','streamUrl':'u','genres':[1]}"_s);
        QTest::newRow("not an object") << q(u"['i','n','u']"_s);
    }

    void rejectsWrongTypes()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(
            brizolet::StationTypeError, Station::fromJson(Json::parse(json.toStdString())));
    }

    void toleratesNullsAndSourceFallbacks_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<StationSource>("source");
        // Holds the members without the outer braces, so that each row can append its own source
        // before closing the object.
        const QString base = q(u"'id':'i','name':'n','streamUrl':'u','frequency':null,'city':null,"
                               u"'genres':null,'logoUrl':null,'logoAsset':null"_s);
        QTest::newRow("source missing") << u"{"_s + base + u"}"_s << StationSource::curated;
        QTest::newRow("source null") << u"{"_s + base + u",\"source\":null}"_s << StationSource::curated;
        // Source names are matched exactly, case included; anything unrecognised falls back to
        // curated.
        QTest::newRow("source in other case")
            << u"{"_s + base + u",\"source\":\"RadioBrowser\"}"_s << StationSource::curated;
        QTest::newRow("source unknown")
            << u"{"_s + base + u",\"source\":\"web\"}"_s << StationSource::curated;
        // A number would be a type error in the text fields, but for the source it only means the
        // default.
        QTest::newRow("source a number") << u"{"_s + base + u",\"source\":3}"_s << StationSource::curated;
        QTest::newRow("radioBrowser")
            << u"{"_s + base + u",\"source\":\"radioBrowser\"}"_s << StationSource::radioBrowser;
        QTest::newRow("custom") << u"{"_s + base + u",\"source\":\"custom\"}"_s << StationSource::custom;
    }

    void toleratesNullsAndSourceFallbacks()
    {
        QFETCH(QString, json);
        QFETCH(StationSource, source);
        const Station s = Station::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(s.source(), source);
        QVERIFY(!s.frequency() && !s.city() && !s.logoUrl() && !s.logoAsset() && s.genres().isEmpty());
    }

    void leadingByteOrderMarkIsText()
    {
        // U+FEFF at the start of UTF-8 text is commonly taken for a byte order mark and dropped
        // when decoding. That would turn this id into "x", and since equality goes by id, the
        // station read back would no longer equal the one written.
        const QString id = QChar(0xFEFF) + u"x"_s;
        const Station s(id, u"n"_s, u"u"_s);
        QCOMPARE(Station::fromJson(s.toJson()).id(), id);
    }

    void customStationHasExactlyItsKeys()
    {
        const Station s = Station::custom(u"Δικό μου"_s, u"https://stream.example/live"_s);
        const Json json = s.toJson();
        // Collected in the order of writing, so the comparison fails on an extra key, a missing
        // one or a changed order.
        std::vector<std::string> keys;
        for (const auto &item : json.items())
            keys.push_back(item.key());
        QCOMPARE(keys, (std::vector<std::string> { "id", "name", "streamUrl", "genres", "source" }));
        QVERIFY(json["genres"].is_array() && json["genres"].empty());
        QVERIFY(json["source"] == "custom");
        QVERIFY(QString::fromStdString(json["id"]).startsWith(u"custom:"_s));
        // An edit keeps the identity it is given.
        QCOMPARE(Station::custom(u"x"_s, u"y"_s, s.id()).id(), s.id());
    }

    void customIdsAreUniqueInOneRun()
    {
        QSet<QString> ids;
        for (int i = 0; i < 2000; ++i)
            ids.insert(Station::custom(u"n"_s, u"u"_s).id());
        // The set drops duplicates, so any repeated id would leave fewer than 2000. Ids made this
        // quickly can share a microsecond, and then only the sequence keeps them apart.
        QCOMPARE(ids.size(), 2000);
        // Form: custom:<microseconds>-<sequence>; consecutive ids differ in the sequence.
        const QString a = Station::custom(u"n"_s, u"u"_s).id();
        const QString b = Station::custom(u"n"_s, u"u"_s).id();
        const QRegularExpression form(u"^custom:(\\d{16,})-(\\d+)$"_s);
        const auto ma = form.match(a), mb = form.match(b);
        QVERIFY2(ma.hasMatch() && mb.hasMatch(), qPrintable(a + u' ' + b));
        // Holds because no other custom station is made between a and b: if a ends in -2000, b
        // must end in -2001.
        QCOMPARE(mb.captured(2).toULongLong(), ma.captured(2).toULongLong() + 1);
    }

    void equalityAndHashByIdAlone()
    {
        const Station a(u"same"_s, u"Πρώτο"_s, u"http://a"_s);
        // Shares only the id with a; name, address and city all differ.
        const Station b(u"same"_s, u"Άλλο όνομα"_s, u"http://b"_s, { .city = u"Αθήνα"_s });
        const Station c(u"other"_s, u"Πρώτο"_s, u"http://a"_s);
        QVERIFY(a == b);
        QVERIFY(!(a == c));
        // Equal stations must hash alike, or QSet and QHash could hold both or fail to find one
        // through the other.
        QCOMPARE(qHash(a), qHash(b));
        const QList<Station> list { c, b };
        QVERIFY(list.contains(a));
        // Three go in, but a and b count as one, which leaves same and other.
        QCOMPARE(QSet<Station>({ a, b, c }).size(), 2);
    }

    void subtitle_data()
    {
        QTest::addColumn<Station>("station");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("frequency and city")
            << Station(u"i"_s, u"n"_s, u"u"_s, { .frequency = u"99.5"_s, .city = u"Αθήνα"_s })
            << u"99.5 · Αθήνα"_s;
        QTest::newRow("city only") << Station(u"i"_s, u"n"_s, u"u"_s, { .city = u"Αθήνα"_s }) << u"Αθήνα"_s;
        QTest::newRow("frequency only")
            << Station(u"i"_s, u"n"_s, u"u"_s, { .frequency = u"101.3"_s }) << u"101.3"_s;
        // With neither part there is no separator either, just a fixed text.
        QTest::newRow("neither") << Station(u"i"_s, u"n"_s, u"u"_s) << u"Web radio"_s;
        // For a custom station the source decides first: its frequency is set but does not appear.
        QTest::newRow("custom with frequency") << Station(
            u"custom:1-1"_s, u"n"_s, u"u"_s, { .frequency = u"99.5"_s, .source = StationSource::custom })
                                               << u"Δικός σου σταθμός"_s;
    }

    void subtitle()
    {
        QFETCH(Station, station);
        QFETCH(QString, subtitle);
        QCOMPARE(station.subtitle(), subtitle);
    }

    void searchKeyCoversNameFrequencyCityAndIsCachedPerRecord()
    {
        const Station s(u"i"_s, u"Ραδιόφωνο"_s, u"u"_s, { .frequency = u"99,5"_s, .city = u"Αθήνα"_s });
        // Greek is written in Latin letters without accents and in lower case, and the comma in
        // the frequency becomes a point. Name, frequency and city are joined by single blanks.
        QCOMPARE(s.searchKey(), u"radiofono 99.5 athina"_s);
        // Compares addresses, not texts: searchKey() has to return a reference to one stored
        // string instead of building a new one per call.
        QCOMPARE(&s.searchKey(), &s.searchKey());
        const Station copy = s; // the same record: shares the cache
        QCOMPARE(&copy.searchKey(), &s.searchKey());
        // Outer blanks of the name are trimmed, and the missing frequency and city leave no
        // trailing blanks.
        QCOMPARE(Station(u"i"_s, u"  Σκάι  "_s, u"u"_s).searchKey(), u"skai"_s);
    }
};

QTEST_GUILESS_MAIN(TestStation)
#include "tst_station.moc"
