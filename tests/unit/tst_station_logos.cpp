/*
 * Checks how a station name becomes initials and a fallback colour, and how logo bytes, resources
 * and URLs become images or local paths. Qt Test runs each private slot, calling it once per row
 * when a slot of the same name ending in _data exists. The rows hold the inputs and expected
 * results, and the test body fetches them by column name, so the names and types in QFETCH must
 * match those in addColumn. No state is shared between tests.
 */
#include "models/station.h"
#include "ui/station_logo_image.h"
#include "ui/station_logos.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;
using brizolet::Station;
using brizolet::StationLogoImage;
using brizolet::StationLogos;

class TestStationLogos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << u"Sfera radio"_s << u"SR"_s;
        QTest::newRow("Greek letters upper-cased") << u"δίεση ραδιόφωνο"_s << u"ΔΡ"_s;
        QTest::newRow("only the first two words") << u"Ελληνικό Ραδιόφωνο Κρήτης"_s << u"ΕΡ"_s;
        // With no word that starts with a letter, the first two characters stand in: "98.4" gives
        // "98". Once a letter word exists, number words are skipped, as the next two rows show.
        QTest::newRow("number only keeps two characters") << u"98.4"_s << u"98"_s;
        QTest::newRow("word then number") << u"Κανάλι 98.4"_s << u"Κ"_s;
        QTest::newRow("number then word") << u"102 Ράδιο"_s << u"Ρ"_s;
        QTest::newRow("runs of white space") << u"  Red \t  FM "_s << u"RF"_s;
        QTest::newRow("symbols only, unchanged") << u"#1 ♪"_s << u"#1"_s;
        QTest::newRow("leading space before a number") << u"  95,2"_s << u"95"_s;
        // The accent is a separate code point, so the first initial is two QChars long. Taking
        // only the first QChar of the word would lose it.
        QTest::newRow("combining accent stays with its letter") << u"e\u0301cho sound"_s << u"E\u0301S"_s;
        // This letter is a surrogate pair in UTF-16; cutting after one QChar would leave half a
        // character.
        QTest::newRow("letter outside the BMP") << u"\U0001D400lpha beta"_s << u"\U0001D400B"_s;
        QTest::newRow("one character") << u"7"_s << u"7"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(StationLogos::initialsOf(name), initials);
    }

    // Fixed values: a seeded or platform-dependent hash would change them from run to run.
    void paletteIndexIsStable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("colour");
        QTest::newRow("Greek name") << u"ΕΡΤ Πρώτο"_s << 6 << u"#ff3949ab"_s;
        QTest::newRow("Latin name") << u"Sfera 102.2"_s << 7 << u"#ff2e7d32"_s;
        QTest::newRow("accented") << u"Δίεση"_s << 0 << u"#ff0d5eaf"_s;
        QTest::newRow("number") << u"98.4"_s << 6 << u"#ff3949ab"_s;
        QTest::newRow("short Latin") << u"Red FM"_s << 1 << u"#ff00897b"_s;
        // An empty name still has to map to a valid palette entry.
        QTest::newRow("empty") << QString() << 5 << u"#ffef6c00"_s;
    }
    void paletteIndexIsStable()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, colour);
        QCOMPARE(StationLogos::paletteIndex(name), index);
        const StationLogos logos;
        // The id and URL are the same for every row, so only the name can account for the
        // differing colours.
        const Station station(u"x"_s, name, u"http://127.0.0.1/"_s);
        QCOMPARE(logos.fallbackColor(station).name(QColor::HexArgb), colour);
    }

    void decodeFitsTheSlotWithoutEnlarging_data()
    {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("square shrunk") << QSize(512, 512) << 104 << QSize(104, 104);
        // The longer side is brought down to maxSide and the other follows: 400x200 at 96 scales
        // by 0.24 to 96x48.
        QTest::newRow("wide keeps aspect") << QSize(400, 200) << 96 << QSize(96, 48);
        QTest::newRow("tall keeps aspect") << QSize(100, 300) << 96 << QSize(32, 96);
        QTest::newRow("small stays") << QSize(40, 30) << 96 << QSize(40, 30);
    }
    void decodeFitsTheSlotWithoutEnlarging()
    {
        QFETCH(QSize, original);
        QFETCH(int, maxSide);
        QFETCH(QSize, decoded);
        QImage image(original, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so it is filled before being encoded.
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        QCOMPARE(StationLogoImage::decode(png, maxSide).size(), decoded);
    }

    void decodeOfNonImageIsNull()
    {
        QVERIFY(StationLogoImage::decode("<html>not found</html>", 96).isNull());
        QVERIFY(StationLogoImage::decode({}, 96).isNull());
    }

    void localPaths_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("path");
        QTest::newRow("resource") << QUrl(u"qrc:/assets/logos/ert-proto.png"_s)
                                  << u":/assets/logos/ert-proto.png"_s;
        QTest::newRow("file") << QUrl(u"file:///tmp/a.png"_s) << u"/tmp/a.png"_s;
        // A remote URL has no local path. QString comparison treats null and empty as equal, so
        // either result passes.
        QTest::newRow("web") << QUrl(u"https://example.org/a.png"_s) << QString();
    }
    void localPaths()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, path);
        QCOMPARE(StationLogoImage::localPath(url), path);
    }

    void shippedLogosDecodeAtTheHint()
    {
        // A resource that cannot be loaded would yield a null image of size 0x0 and fail the
        // comparison. QCOMPARE returns on failure, so a bad first logo leaves the second
        // unchecked.
        for (const char *name : { "ert-proto.png", "era-sport.png" }) {
            const QImage image
                = StationLogoImage::decodeFile(u":/assets/logos/"_s + QLatin1StringView(name), 52);
            QCOMPARE(image.size(), QSize(52, 52));
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the definition.
QTEST_MAIN(TestStationLogos)
#include "tst_station_logos.moc"
