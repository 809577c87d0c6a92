// Directory records to stations: which records are rejected, and what is derived from the free
// text of name, region and tags.

#include "data/radio_browser_answer.h"
#include "models/station.h"
#include "models/station_radio_browser.h"

#include "cpu_timer.h"
#include "test_paths.h"

#include <QFile>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// A plain accepted record; each row changes only what it is about. The JSON texts use single
// quotes for readability (and because moc misreads raw string literals).
Json record(const char *overrides)
{
    // The replace turns each single quote into a double one, those inside values included, so
    // neither this text nor an override can carry an apostrophe in a name. Both addresses are
    // present here, but url_resolved is empty, which leaves url as the one in use until a row says
    // otherwise.
    Json base
        = Json::parse(QByteArray("{'changeuuid':'c0','stationuuid':'9b1e-77','name':'Radio Test',"
                                 "'url':'http://stream.example/live','url_resolved':'','homepage':'',"
                                 "'favicon':'','tags':'','country':'Greece','countrycode':'GR','state':'',"
                                 "'language':'greek','votes':3,'codec':'MP3','bitrate':128,'hls':0,"
                                 "'lastcheckok':1,'clickcount':40}")
                          .replace('\'', '"')
                          .toStdString());
    // update() overwrites key by key at the top level and keeps an overriding null as a value. So
    // {'url':null} yields a record whose url is present and null, not one without url; a record
    // with keys left out has to be built without this helper, as onlyTheThreeFieldsThatMatter
    // does.
    base.update(Json::parse(QByteArray(overrides).replace('\'', '"').toStdString()));
    return base;
}

// The record as the directory answer's own reader sees it.
radio_browser_mapping::DirectoryRecord asRead(const Json &record)
{
    // The reader takes a whole directory answer, so the one record is wrapped in an array and
    // written back to text first.
    const auto answer = radio_browser_answer::read(QByteArray::fromStdString(Json::array({ record }).dump()));
    // value(0) returns a default-made record if the reader yielded none, where at(0) would require
    // one to exist.
    return answer.records.value(0);
}

// The directory list goes through its own reader, single records through nlohmann's; both must give
// the same station.
std::optional<Station> map(const Json &record)
{
    // A wrongly typed field throws StationTypeError here, before the other reader is tried. Tests
    // of wrong types therefore call the two paths themselves instead of going through map().
    std::optional<Station> viaNlohmann = Station::fromRadioBrowser(record);
    const std::optional<Station> viaReader = radio_browser_mapping::fromRecord(asRead(record));
    // Comparing has_value() first makes the dereferences valid: once both agree, a set viaReader
    // means viaNlohmann is set too. The stations are compared as JSON because Station's own
    // equality looks at the id alone and would miss a differing city or genre. QTest's macros
    // leave by a bare return, which cannot compile in a function returning a value, hence the
    // exception.
    if (viaNlohmann.has_value() != viaReader.has_value()
        || (viaReader && viaReader->toJson() != viaNlohmann->toJson()))
        throw std::logic_error("the two record readers disagree");
    return viaNlohmann;
}

// Stands for an unset optional in the QString column of derivedFields, so that "no city" stays
// distinct from an empty text.
const QString absent = u"<absent>"_s;

QString orAbsent(const std::optional<QString> &value)
{
    return value.value_or(absent);
}

} // namespace

// Most checks run through map(), so each row tests the mapping and the agreement of both readers
// at once. Rows come in pairs of slots: QTest calls the _data slot first, then the slot of the
// same name once per row.
class TestRadioBrowserMapping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullRecord()
    {
        // The blanks around name, address and icon are there to be trimmed, and url differs from
        // url_resolved to show which one wins.
        const auto station
            = map(record("{'stationuuid':'960e-11','name':'  Δίεση 101,3  ','url':'http://old.example/d',"
                         "'url_resolved':' https://s.example/diesi ','favicon':' https://diesi.gr/icon.png ',"
                         "'tags':'Greek,POP','state':'Attica'}"));
        QVERIFY(station);
        QCOMPARE(station->id(), u"rb:960e-11"_s);
        QCOMPARE(station->name(), u"Δίεση 101,3"_s);
        QCOMPARE(station->streamUrl(), u"https://s.example/diesi"_s);
        // Only the derived frequency gets a point; the name above keeps its comma.
        QCOMPARE(station->frequency(), u"101.3"_s);
        QCOMPARE(station->city(), u"Αθήνα"_s);
        // The tags come as Greek, then POP. The result is lower case and follows the genre table's
        // order, not that of the tags.
        QCOMPARE(station->genres(), (QStringList { u"pop"_s, u"greek"_s }));
        QCOMPARE(station->logoUrl(), u"https://diesi.gr/icon.png"_s);
        QCOMPARE(station->logoAsset(), std::nullopt);
        QCOMPARE(station->source(), StationSource::radioBrowser);
    }

    void acceptance_data()
    {
        QTest::addColumn<QByteArray>("overrides");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("plain record") << QByteArray("{}") << true;
        QTest::newRow("bit rate 1000") << QByteArray("{'bitrate':1000}") << true;
        // The fraction is dropped before the comparison with the limit of 1000: 1000.9 becomes
        // 1000 and passes, while 1001 is over it.
        QTest::newRow("bit rate 1000.9 truncates to 1000") << QByteArray("{'bitrate':1000.9}") << true;
        QTest::newRow("bit rate 1001") << QByteArray("{'bitrate':1001}") << false;
        // 1e300 fits no integer type, and C++ leaves such a conversion undefined, so the limit has
        // to hold for the number before it is narrowed.
        QTest::newRow("bit rate huge") << QByteArray("{'bitrate':1e300}") << false;
        // A null bit rate counts as unknown and does not reject the record. A text or boolean in
        // its place is a type error, see wrongTypes_data.
        QTest::newRow("bit rate null") << QByteArray("{'bitrate':null}") << true;
        // The doubled backslash reaches the JSON parser as \t, so the name holds blanks and a real
        // tab.
        QTest::newRow("name blank") << QByteArray("{'name':'  \\t '}") << false;
        QTest::newRow("name null") << QByteArray("{'name':null}") << false;
        QTest::newRow("no address at all") << QByteArray("{'url':null,'url_resolved':null}") << false;
        QTest::newRow("both addresses blank") << QByteArray("{'url':'  ','url_resolved':' '}") << false;
        QTest::newRow("only url_resolved") << QByteArray("{'url':null,'url_resolved':'http://a/b'}") << true;
        // Only web streams: anything else would be opened by the audio engine as it stands.
        QTest::newRow("a file stream")
            << QByteArray("{'url':'file:///etc/passwd','url_resolved':null}") << false;
        // The resolved address is chosen first and then judged. A bad one rejects the record even
        // though url alone would have passed; only a blank or null one falls back to url.
        QTest::newRow("a resolved file stream")
            << QByteArray("{'url':'http://a/b','url_resolved':'file:///dev/zero'}") << false;
        QTest::newRow("an ftp stream") << QByteArray("{'url':'ftp://a/b','url_resolved':''}") << false;
    }

    void acceptance()
    {
        QFETCH(QByteArray, overrides);
        QFETCH(bool, accepted);
        QCOMPARE(map(record(overrides.constData())).has_value(), accepted);
    }

    // Each row names one getter in "field" and gives its result as text; derivedFields picks the
    // getter by that name. Genres are joined with commas, so their order is checked as well.
    void derivedFields_data()
    {
        QTest::addColumn<QByteArray>("overrides");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        // Stream address
        QTest::newRow("url_resolved preferred")
            << QByteArray("{'url_resolved':'http://r/x'}") << u"streamUrl"_s << u"http://r/x"_s;
        QTest::newRow("blank url_resolved falls back to url")
            << QByteArray("{'url_resolved':' \\t ','url':' http://u/y '}") << u"streamUrl"_s
            << u"http://u/y"_s;
        QTest::newRow("null url_resolved falls back to url")
            << QByteArray("{'url_resolved':null,'url':'http://u/z'}") << u"streamUrl"_s << u"http://u/z"_s;

        // Frequency out of the name
        QTest::newRow("comma frequency at the end")
            << QByteArray("{'name':'Sfera 101,3'}") << u"frequency"_s << u"101.3"_s;
        // A frequency needs a decimal digit, which keeps plain numbers in names from being taken
        // for one.
        QTest::newRow("integer is no frequency")
            << QByteArray("{'name':'Radio 88'}") << u"frequency"_s << absent;
        // The rows around the band fix its limits from both sides: 87.6 and 108.9 are taken, 86.9
        // and 109.1 are not.
        QTest::newRow("109.1 is out of range")
            << QByteArray("{'name':'Radio 109.1'}") << u"frequency"_s << absent;
        QTest::newRow("86.9 is out of range")
            << QByteArray("{'name':'Radio 86.9'}") << u"frequency"_s << absent;
        QTest::newRow("first of two")
            << QByteArray("{'name':'Kiss 87,6 / Nova 90.2'}") << u"frequency"_s << u"87.6"_s;
        // Exactly one decimal is allowed, and the match may not stop early: 99.55 must not be read
        // as 99.5.
        QTest::newRow("two decimals is no frequency")
            << QByteArray("{'name':'Radio 99.55'}") << u"frequency"_s << absent;
        // A Latin letter directly before the digits blocks the match, but a Greek one does not, as
        // the next row shows.
        QTest::newRow("glued to Latin letters")
            << QByteArray("{'name':'Radio99.5'}") << u"frequency"_s << absent;
        QTest::newRow("glued to Greek letters")
            << QByteArray("{'name':'Δίεση101.3'}") << u"frequency"_s << u"101.3"_s;
        QTest::newRow("108.9 upper edge")
            << QByteArray("{'name':'Top 108.9'}") << u"frequency"_s << u"108.9"_s;

        // Logo
        QTest::newRow("https favicon")
            << QByteArray("{'favicon':'https://a.gr/l.png'}") << u"logoUrl"_s << u"https://a.gr/l.png"_s;
        QTest::newRow("http favicon")
            << QByteArray("{'favicon':'http://a.gr/l.png'}") << u"logoUrl"_s << u"http://a.gr/l.png"_s;
        // An unusable icon costs only the logo; the station itself is still accepted, unlike with
        // an ftp stream address.
        QTest::newRow("ftp favicon") << QByteArray("{'favicon':'ftp://a.gr/l.png'}") << u"logoUrl"_s
                                     << absent;
        QTest::newRow("data favicon")
            << QByteArray("{'favicon':'data:image/png;base64,AAAA'}") << u"logoUrl"_s << absent;
        QTest::newRow("null favicon") << QByteArray("{'favicon':null}") << u"logoUrl"_s << absent;

        // City out of the region
        QTest::newRow("Attica") << QByteArray("{'state':'Attica'}") << u"city"_s << u"Αθήνα"_s;
        QTest::newRow("Athens") << QByteArray("{'state':'Athens'}") << u"city"_s << u"Αθήνα"_s;
        QTest::newRow("Attiki in capitals") << QByteArray("{'state':'ATTIKI'}") << u"city"_s << u"Αθήνα"_s;
        QTest::newRow("Thessaloniki")
            << QByteArray("{'state':'Thessaloniki'}") << u"city"_s << u"Θεσσαλονίκη"_s;
        QTest::newRow("Θεσσαλονίκη") << QByteArray("{'state':'Θεσσαλονίκη'}") << u"city"_s
                                     << u"Θεσσαλονίκη"_s;
        // A region that merely names the country says nothing about the city, so it is dropped,
        // whatever its case or surrounding blanks.
        QTest::newRow("Greece") << QByteArray("{'state':'Greece'}") << u"city"_s << absent;
        QTest::newRow("Hellas with blanks") << QByteArray("{'state':' hellas '}") << u"city"_s << absent;
        // Regions without an entry of their own pass through trimmed, in the spelling they came
        // in.
        QTest::newRow("Crete stays") << QByteArray("{'state':' Crete '}") << u"city"_s << u"Crete"_s;
        QTest::newRow("Αττική stays") << QByteArray("{'state':'Αττική'}") << u"city"_s << u"Αττική"_s;
        QTest::newRow("null region") << QByteArray("{'state':null}") << u"city"_s << absent;

        // Genres out of tags and name
        QTest::newRow("tags and name in table order")
            << QByteArray("{'tags':'pop,rock','name':'Greek Hits'}") << u"genres"_s << u"pop,rock,greek"_s;
        QTest::newRow("substring k-pop") << QByteArray("{'tags':'k-pop'}") << u"genres"_s << u"pop"_s;
        // Matching is by substring, not by whole word: "lighthouse" contains "house", which gives
        // dance.
        QTest::newRow("substring lighthouse")
            << QByteArray("{'tags':'lighthouse'}") << u"genres"_s << u"dance"_s;
        QTest::newRow("Greek tag in capitals") << QByteArray("{'tags':'ΛΑΪΚΑ'}") << u"genres"_s << u"laika"_s;
        // Two tags, one result: a genre is listed once however many words lead to it.
        QTest::newRow("accented Greek news")
            << QByteArray("{'tags':'ειδήσεις,ενημέρωση'}") << u"genres"_s << u"news"_s;
        QTest::newRow("name alone") << QByteArray("{'tags':null,'name':'Sport FM 94.6'}") << u"genres"_s
                                    << u"sports"_s;
        QTest::newRow("jazz is classical")
            << QByteArray("{'tags':'smooth jazz'}") << u"genres"_s << u"classical"_s;
        // No match gives an empty list, which joins to an empty text and not to the absent marker.
        QTest::newRow("nothing matches") << QByteArray("{'tags':'world music'}") << u"genres"_s << u""_s;
    }

    void derivedFields()
    {
        QFETCH(QByteArray, overrides);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const auto station = map(record(overrides.constData()));
        // The optional is dereferenced below, so a rejected record has to end the row here.
        QVERIFY(station);
        QString actual;
        // A row's field must be one of the five names handled here; another name would leave
        // actual empty.
        if (field == u"streamUrl"_s)
            actual = station->streamUrl();
        else if (field == u"frequency"_s)
            actual = orAbsent(station->frequency());
        else if (field == u"logoUrl"_s)
            actual = orAbsent(station->logoUrl());
        else if (field == u"city"_s)
            actual = orAbsent(station->city());
        else if (field == u"genres"_s)
            actual = station->genres().join(u',');
        QCOMPARE(actual, expected);
    }

    void onlyTheThreeFieldsThatMatter()
    {
        // Built without record(), so the other keys are missing altogether instead of empty or
        // null.
        const auto station
            = map(Json { { "stationuuid", "u-2" }, { "name", "Ράδιο Κρήτη" }, { "url", "http://k/r" } });
        QVERIFY(station);
        // Comparing the written text also fixes the key order and shows that unset optional fields
        // are left out, while genres and source are written even at their defaults.
        QCOMPARE(QString::fromStdString(station->toJson().dump()),
            u"{'id':'rb:u-2','name':'Ράδιο Κρήτη','streamUrl':'http://k/r','genres':[],'source':'radioBrowser'}"_s
                .replace(u'\'', u'"'));
    }

    void fixtureReadersAgree()
    {
        // Every record of the directory fixture, read both ways, maps to the same station or to
        // the same rejection.
        QFile file(test::sourcePath(u"tests/fixtures/radio_browser/stations_gr.json"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray body = file.readAll();
        const Json records = Json::parse(body.toStdString());
        const auto answer = radio_browser_answer::read(body);
        // The loop pairs the two lists by index, which only works if the reader dropped nothing.
        QCOMPARE(answer.records.size(), qsizetype(records.size()));
        int accepted = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            const auto viaNlohmann = Station::fromRadioBrowser(records[i]);
            const auto viaReader = radio_browser_mapping::fromRecord(answer.records.at(qsizetype(i)));
            QCOMPARE(viaReader.has_value(), viaNlohmann.has_value());
            if (viaReader) {
                QCOMPARE(QString::fromStdString(viaReader->toJson().dump()),
                    QString::fromStdString(viaNlohmann->toJson().dump()));
                ++accepted;
            }
        }
        // Agreement alone would also hold if both readers rejected every record; the fixed count
        // rules that out. It has to be adjusted whenever the fixture gains or loses a record.
        QCOMPARE(accepted, 15); // 19 less bit rate 1001, blank name, null name, no address
    }

    void helpersAlone()
    {
        using namespace radio_browser_mapping;
        QCOMPARE(_cityFromState(u""_s), std::nullopt);
        QCOMPARE(_cityFromState(u"GREECE"_s), std::nullopt);
        QCOMPARE(_cityFromState(u"Peloponnese"_s), u"Peloponnese"_s);
        QCOMPARE(_genresFromTags(u"hits top 40 pop"_s), QStringList { u"pop"_s });
        QCOMPARE(_genresFromTags(u"rebetiko, entexno, chill"_s),
            (QStringList { u"laika"_s, u"classical"_s, u"greek"_s }));
        // An invalid QRegularExpression matches nothing instead of failing, and the rows that
        // expect no frequency would still pass.
        QVERIFY(_frequencyRe().isValid());
    }

    void wrongTypes_data()
    {
        QTest::addColumn<QByteArray>("overrides");
        QTest::newRow("uuid a number") << QByteArray("{'stationuuid':7}");
        // Null is tolerated in name, address and bit rate, but not in the id: here it is a type
        // error.
        QTest::newRow("uuid null") << QByteArray("{'stationuuid':null}");
        QTest::newRow("name a number") << QByteArray("{'name':99.5}");
        QTest::newRow("url an object") << QByteArray("{'url':{}}");
        QTest::newRow("bit rate a string") << QByteArray("{'bitrate':'128'}");
        QTest::newRow("bit rate a boolean") << QByteArray("{'bitrate':true}");
        QTest::newRow("tags an array") << QByteArray("{'tags':['pop']}");
        QTest::newRow("state a number") << QByteArray("{'state':5}");
        // The empty url, with url_resolved empty too, would be a quiet rejection by itself. The
        // wrongly typed favicon must still be reported, so types count even in a record that is
        // unusable anyway.
        QTest::newRow("favicon false, record also rejected") << QByteArray("{'favicon':false,'url':''}");
    }

    void wrongTypes()
    {
        QFETCH(QByteArray, overrides);
        const Json json = record(overrides.constData());
        QVERIFY_THROWS_EXCEPTION(StationTypeError, (void)Station::fromRadioBrowser(json));
        // The directory client's check says so without throwing.
        const auto answer = radio_browser_answer::read(QByteArray::fromStdString("[" + json.dump() + "]"));
        // at(0) relies on the reader keeping the record when it is given no check to apply.
        QVERIFY(!radio_browser_mapping::mayBeStation(answer.records.at(0)));
    }

    void answerOfUnusableRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("empty objects") << QByteArray("{}");
        QTest::newRow("an id alone") << QByteArray("{\"stationuuid\":\"a\"}");
        QTest::newRow("a bit rate as text")
            << QByteArray("{\"stationuuid\":\"a\",\"name\":\"n\",\"url\":\"http://u\",\"bitrate\":\"x\"}");
    }

    void answerOfUnusableRecords()
    {
        // A 10 MB answer of empty objects once held 3.3 million records (a gigabyte) and cost an
        // exception for each: such records are dropped as they are read, without an exception.
        QFETCH(QByteArray, record);
        // The repeat count scales with the record's length, so each row reads about 900 kB. For
        // "{}" that is 900000 / 3 = 300000 repeats plus the first, 300001 records.
        const QByteArray body = "[" + record + ("," + record).repeated(900000 / (record.size() + 1)) + "]";
        const test::CpuTimer readCpu;
        const auto all = radio_browser_answer::read(body);
        const qint64 readMs = readCpu.elapsedMs();
        // The unfiltered read must really have stored records, or it would be no yardstick for the
        // second one.
        QVERIFY(!all.records.isEmpty());

        // This span covers reading with the check and the mapping of whatever is left.
        const test::CpuTimer filteredCpu;
        const auto kept = radio_browser_answer::read(body, radio_browser_mapping::mayBeStation);
        qsizetype stations = 0;
        for (const auto &each : kept.records)
            stations += radio_browser_mapping::fromRecord(each) ? 1 : 0;
        const qint64 filteredMs = filteredCpu.elapsedMs();
        // Dropping every record must not make the answer look malformed: it was still an array of
        // objects.
        QVERIFY(kept.arrayOfObjects);
        QCOMPARE(kept.records.size(), 0);
        QCOMPARE(stations, 0);
        // The limit is relative, to suit slow and fast machines; the 100 ms absorb noise in short
        // runs. If plain reading takes 50 ms, the checked one has to stay under 200 ms.
        QVERIFY2(filteredMs < 2 * readMs + 100,
            qPrintable(u"reading %1 ms, with the check %2 ms"_s.arg(readMs).arg(filteredMs)));
    }

    void notAnObject()
    {
        QVERIFY_THROWS_EXCEPTION(StationTypeError, (void)Station::fromRadioBrowser(Json::array()));
        QVERIFY_THROWS_EXCEPTION(StationTypeError, (void)Station::fromRadioBrowser(Json("x")));
    }
};

QTEST_GUILESS_MAIN(TestRadioBrowserMapping)
#include "tst_radio_browser_mapping.moc"
