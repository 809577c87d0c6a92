// The curated list: reading the built-in asset and validating any copy of the list.

#include "coro_wait.h"
#include "data/curated_repository.h"
#include "test_paths.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace brizolet;
using namespace brizolet::test;

namespace {

// Tests run a CuratedRepository on small fixture files through load(), and on literal JSON through
// parse(). load() is waited for and yields an outcome holding either the stations or an error,
// while parse() throws, which parseError turns into text that rows can compare. The two are linked
// by state: load() records the logo names found in the asset, and parse() keeps a station's
// logoAsset only if it is among them. Tests that expect a logo to survive parsing must therefore
// load first.
CuratedRepository repositoryWith(const QString &fixture)
{
    return CuratedRepository({ .assetPath = sourcePath(u"tests/fixtures/curated/"_s + fixture) });
}

// JSON written with single quotes, for readability.
QString json(const char *singleQuoted)
{
    // Every apostrophe is replaced, so no value in the text may contain one.
    return QString::fromUtf8(singleQuoted).replace(u'\'', u'"');
}

// Returns the message of a StationListFormatError as it is, marks other standard exceptions with a
// prefix, and gives "accepted" when nothing was thrown. An exact comparison thus fails on a wrong
// exception type as well as on a wrong message.
QString parseError(const CuratedRepository &repository, const QString &text)
{
    try {
        (void)repository.parse(text);
    } catch (const StationListFormatError &error) {
        return QString::fromUtf8(error.what());
    } catch (const std::exception &error) {
        return u"unexpected error type: "_s + QString::fromUtf8(error.what());
    }
    return u"accepted"_s;
}

} // namespace

class TestCuratedRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadReadsTheAssetInFileOrder()
    {
        CuratedRepository repository = repositoryWith(u"builtin.json"_s);
        QVERIFY(repository.assetLogos().isEmpty());
        const auto outcome = wait(repository.load());
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        const QList<Station> &stations = *outcome.value;
        QCOMPARE(stations.size(), 3);
        QCOMPARE(stations.at(0).id(), u"ert-proto"_s);
        QCOMPARE(stations.at(2).id(), u"ert-trito"_s);
        QCOMPARE(stations.at(0).logoAsset(), u"ert-proto.png"_s);
        // Two names for three stations, compared as a set, so their order is irrelevant. The extra
        // parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(repository.assetLogos(), (QSet<QString> { u"ert-proto.png"_s, u"era-sport.png"_s }));
    }

    // load() takes an asset without stations as a success, whereas parse() refuses an empty array
    // with "Empty station list".
    void loadAcceptsAnEmptyList()
    {
        CuratedRepository repository = repositoryWith(u"empty.json"_s);
        const auto outcome = wait(repository.load());
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QVERIFY(outcome.value->isEmpty());
    }

    void loadFailures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("missing asset") << u"no-such-file.json"_s;
        QTest::newRow("top level not an array") << u"not_a_list.json"_s;
        // README.md has to exist in the fixture folder, or this row would only repeat the missing
        // asset case.
        QTest::newRow("not JSON") << u"README.md"_s;
    }

    void loadFailures()
    {
        QFETCH(QString, fixture);
        CuratedRepository repository = repositoryWith(fixture);
        QVERIFY(!wait(repository.load()).ok());
    }

    void defaultRemoteUrlFromTheBuild()
    {
        CuratedRepository repository;
        QCOMPARE(repository.remoteUrl(), CuratedRepository::defaultRemoteUrl());
        // Only the end of the address is fixed here, so the host and any leading path may differ.
        QVERIFY(repository.remoteUrl().toString().endsWith(u"/boulaki/v1/stations.json"_s));
    }

    void parseErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        // This message, like the two for stream addresses, comes without the "Not a station list"
        // prefix of the structural errors.
        QTest::newRow("empty array") << u"[]"_s << u"Empty station list"_s;
        QTest::newRow("empty array with blanks") << u" [ ]\n"_s << u"Empty station list"_s;
        QTest::newRow("top level object") << json("{'id':'a','name':'A','streamUrl':'http://a'}")
                                          << u"Not a station list: The top level is not an array"_s;
        QTest::newRow("element not an object")
            << u"[\"a\"]"_s << u"Not a station list: An element of the list is not a JSON object"_s;
        QTest::newRow("name missing") << json("[{'id':'a','streamUrl':'http://a'}]")
                                      << u"Not a station list: Station field \"name\" must be a string"_s;
        QTest::newRow("frequency a number")
            << json("[{'id':'a','name':'A','streamUrl':'http://a','frequency':99.5}]")
            << u"Not a station list: Station field \"frequency\" must be a string or null"_s;
        QTest::newRow("genres a string")
            << json("[{'id':'a','name':'A','streamUrl':'http://a','genres':'pop'}]")
            << u"Not a station list: Station field \"genres\" must be an array"_s;
        // The first station is valid, which shows that one bad address makes parse() refuse the
        // whole list.
        QTest::newRow("a stream off the web") << json(
            "[{'id':'a','name':'A','streamUrl':'http://a'},{'id':'b','name':'B','streamUrl':'file:///dev/"
            "zero'}]") << u"Not an http or https stream address: file:///dev/zero"_s;
        QTest::newRow("a stream without a host") << json("[{'id':'a','name':'A','streamUrl':'https://'}]")
                                                 << u"Not an http or https stream address: https://"_s;
    }

    void parseErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(parseError(CuratedRepository(), text), message);
    }

    void malformedJsonKeepsTheParsersError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty text") << QString();
        QTest::newRow("only whitespace") << u"  \n"_s;
        QTest::newRow("cut short") << json("[{'id':'a',");
        QTest::newRow("trailing comma") << json("[{'id':'a','name':'A','streamUrl':'u'},]");
        // The 5 would be refused as a non-object, but the text is also cut short, and the syntax
        // error must win over the error about the record.
        QTest::newRow("cut short after a wrong record") << json("[5,{'id':");
    }

    void malformedJsonKeepsTheParsersError()
    {
        QFETCH(QString, text);
        const QString message = parseError(CuratedRepository(), text);
        // Text marked "unexpected error type" passes too, so these rows fix the wording of the
        // parser's error but not its exception type.
        QVERIFY2(message.contains(u"parse error"_s), qPrintable(message));
        QVERIFY(!message.startsWith(u"Not a station list"_s));
    }

    void logoAssetsKeptOnlyWhenShipped()
    {
        CuratedRepository repository = repositoryWith(u"builtin.json"_s);
        QVERIFY(wait(repository.load()).ok());
        // With builtin.json loaded, ert-proto.png is a known name and stays, while new.png is not
        // and becomes nullopt. The station itself is kept along with its logoUrl, and its source
        // reads curated although the text says radioBrowser.
        const QList<Station> stations = repository.parse(json(
            "[{'id':'ert-proto','name':'ΕΡΤ 1','streamUrl':'https://e/1','logoAsset':'ert-proto.png'},"
            "{'id':'new','name':'Νέος','streamUrl':'https://n/1','frequency':'88.0','city':'Πάτρα',"
            "'genres':['pop'],'logoUrl':'https://n/logo.png','logoAsset':'new.png','source':'radioBrowser'},"
            "{'id':'plain','name':'Plain','streamUrl':'https://p/1'}]"));
        QCOMPARE(stations.size(), 3);
        QCOMPARE(stations.at(0).logoAsset(), u"ert-proto.png"_s);

        const Station &dropped = stations.at(1);
        QCOMPARE(dropped.logoAsset(), std::nullopt);
        QCOMPARE(dropped.logoUrl(), u"https://n/logo.png"_s);
        QCOMPARE(dropped.source(), StationSource::curated);
        QCOMPARE(dropped.frequency(), u"88.0"_s);
        QCOMPARE(dropped.city(), u"Πάτρα"_s);
        QCOMPARE(dropped.genres(), QStringList { u"pop"_s });
        QCOMPARE(dropped.name(), u"Νέος"_s);
        QCOMPARE(dropped.streamUrl(), u"https://n/1"_s);

        // Compares the exact dump, so key order counts: absent optional fields are left out, but
        // an empty genres list is written.
        QCOMPARE(QString::fromStdString(stations.at(2).toJson().dump()),
            json("{'id':'plain','name':'Plain','streamUrl':'https://p/1','genres':[],'source':'curated'}"));
    }

    // No names are known without a load(), so even ert-proto.png, which the test above keeps, is
    // dropped.
    void beforeLoadEveryLogoAssetIsDropped()
    {
        const QList<Station> stations = CuratedRepository().parse(
            json("[{'id':'a','name':'A','streamUrl':'http://u','logoAsset':'ert-proto.png'}]"));
        QCOMPARE(stations.first().logoAsset(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestCuratedRepository)
#include "tst_curated_repository.moc"
