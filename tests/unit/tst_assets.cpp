// The content the app ships: the built-in station list, the logos it names, the sponsor's
// texts and logos, the bundled typefaces and the application icon.

#include "content/fonts.h"
#include "content/sponsor.h"
#include "data/station_dedupe.h"
#include "models/station.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>
#include <QTextLayout>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;
using brizolet::Json;
using brizolet::Sponsor;
using brizolet::Station;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers check the
// content or what they build from it. The path may be a resource path or one on disk; the icon
// test passes both kinds.
QByteArray resource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The curated list format: a JSON array whose elements are station objects, read with the
// station's own JSON reader. Throws on any mismatch, as the app's decoder does.
QList<Station> decodeStationList(const QByteArray &text, Json &elements)
{
    // The caller's document is assigned before the shape checks, so it stays filled even when one
    // of them throws.
    elements = Json::parse(text.constData(), text.constData() + text.size());
    if (!elements.is_array())
        throw std::runtime_error("top level is not an array");
    QList<Station> stations;
    for (const Json &element : elements) {
        if (!element.is_object())
            throw std::runtime_error("an element is not an object");
        // One station is appended for each element, in file order, so station i belongs to element
        // i. Tests that walk both by index depend on this.
        stations.append(Station::fromJson(element));
    }
    return stations;
}

// True for text with at least one letter, all of its letters Greek and nothing else but spaces and
// hyphens. "Νέα Σμύρνη" passes; "Αθήνα 2" fails at the digit, "Aθήνα" with a Latin A fails on its
// script, and "-" or empty text fails because no letter was seen.
bool isGreekText(const QString &text)
{
    bool hasLetter = false;
    for (const QChar c : text) {
        if (c.isLetter()) {
            if (c.script() != QChar::Script_Greek)
                return false;
            hasLetter = true;
        } else if (c != u' ' && c != u'-') {
            return false;
        }
    }
    return hasLetter;
}

} // namespace

// Checks the shipped content as the app reads it, from the resources compiled into the binary, and
// the icon names from the QML sources on disk. Qt Test runs initTestCase() first, which decodes
// the station list once into members that the station tests then read without changing; if it
// fails, the other tests are not run. The font, sponsor and icon tests need none of that state and
// load what they check themselves.
class TestAssets : public QObject {
    Q_OBJECT

private:
    QList<Station> _stations;
    // The parsed JSON behind _stations, index for index, kept so that each station can be compared
    // with the text it came from.
    Json _elements;

private Q_SLOTS:
    void initTestCase()
    {
        const QByteArray text = resource(u":/assets/stations.json"_s);
        QVERIFY2(!text.isEmpty(), "the built-in list is not among the resources");
        try {
            // Both the parser and the reader report errors by throwing. Catching here turns a
            // malformed list into an ordinary test failure that carries the message.
            _stations = decodeStationList(text, _elements);
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

    // A lower bound, not the exact count, so stations can be added without touching the test. It
    // also keeps the loops below from passing over an empty list.
    void builtInListIsNotEmpty() { QVERIFY(_stations.size() >= 50); }

    // Unknown keys are ignored when reading, so a misspelt key would lose its value silently:
    // every element must be exactly what its station writes back.
    void everyElementIsInItsCanonicalForm()
    {
        for (qsizetype i = 0; i < _stations.size(); ++i) {
            const Json &element = _elements[size_t(i)];
            QVERIFY2(_stations[i].toJson() == element,
                qPrintable(u"%1 has keys the station form does not have, or in another order"_s.arg(
                    _stations[i].id())));
            QCOMPARE(_stations[i].source(), brizolet::StationSource::curated);
        }
    }

    void idsAreUniqueReadableSlugs()
    {
        // Lower-case letters and digits in groups joined by single hyphens: "radio-1" matches,
        // while "Radio-1", "radio--1" and "radio-" do not.
        static const QRegularExpression slug(u"^[a-z0-9]+(-[a-z0-9]+)*$"_s);
        QSet<QString> seen;
        for (const Station &station : std::as_const(_stations)) {
            QVERIFY2(slug.match(station.id()).hasMatch(), qPrintable(station.id()));
            QVERIFY2(!seen.contains(station.id()), qPrintable(u"id used twice: "_s + station.id()));
            seen.insert(station.id());
        }
    }

    // The directory list drops every station that shares a key with a curated one, so two curated
    // stations sharing a key would be one station shown twice.
    void noTwoStationsShareAnIdentityKey()
    {
        QHash<QString, QString> owner;
        for (const Station &station : std::as_const(_stations)) {
            for (const QString &key : brizolet::station_dedupe::identityKeys(station)) {
                // An unseen key falls back to the station's own id and passes, and so does a key
                // that one station yields twice. If A has stored key k and B yields it too,
                // `other` is A and the check fails, naming both.
                const QString other = owner.value(key, station.id());
                QVERIFY2(
                    other == station.id(), qPrintable(u"%1 and %2 share %3"_s.arg(other, station.id(), key)));
                owner.insert(key, station.id());
            }
        }
    }

    void genresAreFromTheFixedSet()
    {
        static const QSet<QString> fixed { u"news"_s, u"sports"_s, u"greek"_s, u"laika"_s, u"pop"_s,
            u"rock"_s, u"dance"_s, u"classical"_s, u"world"_s };
        for (const Station &station : std::as_const(_stations)) {
            for (const QString &genre : station.genres())
                QVERIFY2(fixed.contains(genre), qPrintable(station.id() + u": "_s + genre));
            // The set drops repeats, so the sizes differ when a genre is listed twice: "pop",
            // "pop" gives 1 against 2.
            QCOMPARE(QSet<QString>(station.genres().cbegin(), station.genres().cend()).size(),
                station.genres().size());
        }
    }

    void citiesAreGreekText()
    {
        for (const Station &station : std::as_const(_stations)) {
            // The city is optional; this check returns from the test when it is absent, so the
            // dereference below has a value.
            QVERIFY2(station.city(), qPrintable(station.id() + u" has no city"_s));
            QVERIFY2(isGreekText(*station.city()), qPrintable(station.id() + u": "_s + *station.city()));
        }
    }

    void streamUrlsAreHttpOrHttps()
    {
        for (const Station &station : std::as_const(_stations)) {
            // Strict mode makes malformed characters an error, where the default tolerant mode
            // would correct some of them and hide the mistake. The host is checked apart because a
            // URL can be valid without one.
            const QUrl url(station.streamUrl(), QUrl::StrictMode);
            QVERIFY2(url.isValid() && !url.host().isEmpty(), qPrintable(station.streamUrl()));
            QVERIFY2(
                url.scheme() == u"http"_s || url.scheme() == u"https"_s, qPrintable(station.streamUrl()));
        }
    }

    // Logos are drawn up to 300 logical pixels wide; the files are square and large enough for that.
    void everyLogoAssetIsASquareImageInTheResources()
    {
        QSet<QString> named;
        for (const Station &station : std::as_const(_stations)) {
            // A logo is optional; a station without one is skipped, and the check after the loop
            // makes sure that not all of them were.
            if (!station.logoAsset())
                continue;
            const QString asset = *station.logoAsset();
            named.insert(asset);
            QVERIFY2(QFile::exists(u":/"_s + asset), qPrintable(station.id() + u": no resource "_s + asset));
            const QImage image(u":/"_s + asset);
            QVERIFY2(!image.isNull(), qPrintable(asset + u" is not an image"_s));
            QCOMPARE(image.width(), image.height());
            QVERIFY(image.width() >= 300);
        }
        QVERIFY(!named.isEmpty());
        // A logo no station names is dead weight in the binary.
        QDirIterator files(u":/assets/logos"_s, QDir::Files);
        while (files.hasNext()) {
            // Removes the leading ":/" so that ":/assets/logos/x.png" becomes
            // "assets/logos/x.png", the form in which stations name their logos.
            const QString file = files.next().mid(2);
            QVERIFY2(named.contains(file), qPrintable(file + u" is named by no station"_s));
        }
    }

    void bundledFontsLoad()
    {
        const QStringList families = brizolet::loadBundledFonts();
        QVERIFY2(families.contains(u"Brizolet Inter"_s), qPrintable(families.join(u", "_s)));
        QVERIFY2(families.contains(u"Brizolet Icons"_s), qPrintable(families.join(u", "_s)));
        for (const QString &file : { u"Regular"_s, u"Medium"_s, u"SemiBold"_s, u"Bold"_s, u"ExtraBold"_s }) {
            // Built from the file's bytes, so each weight is tested by itself and no installed
            // font can stand in. A missing file gives empty data and an invalid font.
            const QRawFont font(resource(u":/assets/fonts/Inter-%1.otf"_s.arg(file)), 16);
            QVERIFY2(font.isValid(), qPrintable(file));
            // Accented Greek letters, one with a tonos and one with a dialytika, which a font with
            // just the basic alphabet would lack.
            QVERIFY(font.supportsCharacter(U'ώ'));
            QVERIFY(font.supportsCharacter(U'Ϊ'));
        }
        QVERIFY(QFile::exists(u":/assets/fonts/Inter-LICENSE.txt"_s));
        QVERIFY(QFile::exists(u":/assets/fonts/MaterialIcons-LICENSE.txt"_s));
    }

    // The screens name the embedded cuts by families of their own, which no installed font can
    // take over; text that names no family is drawn in the app's typeface too.
    void textResolvesToTheEmbeddedCuts()
    {
        // Has to come before the lookups below: QFontInfo describes the font actually matched, not
        // the one requested, so without the bundled fonts it would report a substitute.
        brizolet::ensureBundledFonts();
        QCOMPARE(QFontInfo(QFont(u"Brizolet Inter"_s)).family(), u"Brizolet Inter"_s);
        QCOMPARE(QFontInfo(QFont(u"Brizolet Icons"_s)).family(), u"Brizolet Icons"_s);
        QCOMPARE(QFontInfo(QFont()).family(), u"Brizolet Inter"_s);
        QFont bold(u"Brizolet Inter"_s);
        bold.setWeight(QFont::Bold);
        QCOMPARE(QFontInfo(bold).weight(), int(QFont::Bold));
    }

    void sponsorUrlCarriesTheReferral_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("domain");
        QTest::newRow("root path") << u"https://velmora.example/"_s
                                   << u"https://velmora.example/?ref=boulaki"_s << u"velmora.example"_s;
        QTest::newRow("no path") << u"https://velmora.example"_s << u"https://velmora.example/?ref=boulaki"_s
                                 << u"velmora.example"_s;
        QTest::newRow("query of its own")
            << u"https://www.velmora.example/?utm=x&ref=other"_s
            << u"https://www.velmora.example/?ref=boulaki"_s << u"velmora.example"_s;
    }

    void sponsorUrlCarriesTheReferral()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);
        QFETCH(QString, domain);
        QCOMPARE(Sponsor::withReferral(address).toString(), url);
        QCOMPARE(Sponsor::domainOf(address), domain);
    }

    void sponsorRowsHaveDrawableIcons()
    {
        const QRawFont icons(resource(u":/assets/fonts/MaterialIcons-Regular.ttf"_s), 22);
        QVERIFY(icons.isValid());
        const QList<brizolet::SponsorFeature> rows = Sponsor::features();
        QCOMPARE(rows.size(), 5);
        for (const brizolet::SponsorFeature &row : rows) {
            // One UTF-16 unit, so at(0) below is the whole icon. These icons are given as
            // characters, unlike the ligature names the screens use.
            QCOMPARE(row.icon.size(), 1);
            QVERIFY2(icons.supportsCharacter(row.icon.at(0)), qPrintable(row.title));
            QVERIFY(!row.title.isEmpty() && !row.text.isEmpty());
        }
        // Reads the list again through the meta-object property, the way QML reaches it, so that
        // it agrees with the C++ function.
        QCOMPARE(Sponsor().property("features").toList().size(), 5);
    }

    // The icon font is cut at build time to the icons the sources name; every name a screen
    // binds must still join, through the font's ligatures, into one glyph of it.
    void everyIconTheScreensNameIsOneGlyph()
    {
        QVERIFY(brizolet::loadBundledFonts().contains(u"Brizolet Icons"_s));
        // The first pattern takes a plain binding such as icon: "pause", the second both branches
        // of a conditional such as icon: playing ? "pause" : "stop", and the third the name inside
        // an Icon block, up to its first closing brace. A name bound in another form is not
        // collected and so not checked.
        static const QRegularExpression patterns[] = {
            QRegularExpression(uR"re(\b(?:icon|iconName|selectedIcon)\s*:\s*"([a-z0-9_]+)")re"_s),
            QRegularExpression(
                uR"re(\b(?:icon|iconName|selectedIcon|name)\s*:\s*[\w.!]+\s*\?\s*"([a-z0-9_]+)"\s*:\s*"([a-z0-9_]*)")re"_s),
            QRegularExpression(uR"re(\bIcon\s*\{[^}]*?\bname\s*:\s*"([a-z0-9_]+)")re"_s),
        };
        // What a function named for an icon returns (Playback.volumeIcon).
        static const QRegularExpression iconFunction(
            uR"re(\bfunction\s+\w*Icon\s*\([^)]*\)[^{]*\{([^}]*)\})re"_s);
        static const QRegularExpression quoted(uR"re("([a-z0-9_]+)")re"_s);
        QSet<QString> names;
        QDirIterator files(QStringLiteral(BRIZOLET_SOURCE_DIR "/src/app/ui"), { u"*.qml"_s }, QDir::Files,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString text = QString::fromUtf8(resource(files.next()));
            for (const QRegularExpression &pattern : patterns) {
                for (const QRegularExpressionMatch &match : pattern.globalMatch(text)) {
                    for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
                        // The second branch of a conditional may be the empty string, meaning no
                        // icon; it has no glyph to look for.
                        if (!match.captured(group).isEmpty())
                            names.insert(match.captured(group));
                    }
                }
            }
            for (const QRegularExpressionMatch &function : iconFunction.globalMatch(text)) {
                // The captured body ends at the first closing brace, and every quoted lower-case
                // word in it is taken as an icon name.
                for (const QRegularExpressionMatch &match : quoted.globalMatch(function.captured(1)))
                    names.insert(match.captured(1));
            }
        }
        // Guards against patterns that stop matching after a change in the QML style: with few or
        // no names the glyph checks below would pass without testing much.
        QVERIFY2(names.size() >= 40, qPrintable(QString::number(names.size())));
        // Shaped with the embedded font itself: the system may have the whole font installed too.
        const QRawFont icons(resource(u":/assets/fonts/MaterialIcons-Regular.ttf"_s), 24);
        QVERIFY(icons.isValid());
        for (const QString &name : std::as_const(names)) {
            QTextLayout layout(name);
            layout.setRawFont(icons);
            layout.beginLayout();
            // Glyph runs come from laid-out lines; without this call the list would be empty and
            // every name would fail.
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            // A name the font has no ligature for is shaped letter by letter, so "pause" would
            // give five glyphs instead of one.
            QVERIFY2(runs.size() == 1 && runs.first().glyphIndexes().size() == 1, qPrintable(name));
            // Glyph 0 is the font's missing-glyph box, which would otherwise count as a single
            // glyph.
            QVERIFY2(runs.first().glyphIndexes().first() != 0, qPrintable(name));
        }
    }

    // Screens read the sponsor through the QML module, not through C++.
    void sponsorIsAQmlSingleton()
    {
        QQmlEngine engine;
        // Lets the engine find the Brizolet module among the resources; without it the import in
        // the probe would not resolve.
        engine.addImportPath(u":/"_s);
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Brizolet\nQtObject {\n"
                          "  property url url: Sponsor.url\n"
                          "  property int rows: Sponsor.features.length\n"
                          "  property string firstTitle: Sponsor.features[0].title\n"
                          "  property var accent: Sponsor.accentColor\n}\n",
            QUrl(u"qrc:/tst_assets/SponsorProbe.qml"_s));
        // create() returns null when the QML does not compile or an import fails, and the next
        // check then prints the reason. Declared after the engine, the probe is destroyed before
        // it.
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        QCOMPARE(QUrlQuery(probe->property("url").toUrl()).queryItemValue(u"ref"_s), u"boulaki"_s);
        QCOMPARE(probe->property("rows").toInt(), 5);
        QCOMPARE(probe->property("firstTitle").toString(), Sponsor::features().constFirst().title);
        // The value reads as alpha, red, green, blue: opaque, with FF, 9F and 47.
        QCOMPARE(probe->property("accent").value<QColor>().rgba(), 0xFFFF9F47u);
    }

    void sponsorLogosAreSvg()
    {
        for (const QUrl &logo : { Sponsor::logo(), Sponsor::logoWhite() }) {
            QCOMPARE(logo.scheme(), u"qrc"_s);
            // The renderer opens file paths, not qrc URLs. The URL's path starts with a slash, so
            // a colon in front of it makes the matching ":/" resource path.
            QSvgRenderer renderer(u':' + logo.path());
            QVERIFY2(renderer.isValid(), qPrintable(logo.toString()));
            // Both logos have to be wider than they are tall.
            QVERIFY(renderer.defaultSize().width() > renderer.defaultSize().height());
        }
    }

    void appIconExistsInEverySize()
    {
        QVERIFY(QSvgRenderer(u":/assets/icons/app-icon.svg"_s).isValid());
        for (const int size : { 16, 20, 24, 32, 40, 48, 64, 128, 256 }) {
            const QImage icon(u":/assets/icons/app-icon-%1.png"_s.arg(size));
            // Also catches a missing or unreadable file: that gives a null image of size 0 by 0,
            // which equals none of the listed sizes.
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
        }
    }
};

// Creates the GUI application that the font and text layout tests need, then runs the slots. The
// moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
