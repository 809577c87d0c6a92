// Reproduces every case of the Material colour reference vectors exactly: schemes from seed
// colours, HCT conversions both ways, and colour extraction from images.

#include "color/color_scheme.h"
#include "color/hct.h"
#include "color/quantizer_celebi.h"
#include "color/quantizer_wu.h"
#include "color/scheme_from_image.h"
#include "color/score.h"
#include "models/station.h"
#include "test_paths.h"

#include <QFile>
#include <QImage>
#include <QMetaProperty>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace brizolet;
using color::Argb;

// Data-driven tests that compare the colour code with values read from one JSON fixture.
// initTestCase parses it into _vectors, the _data functions turn its entries into rows, and the
// matching tests fetch those by column name. Scheme tests, from a seed or from an image, end in
// verifyScheme, and the image tests share one row loader. Expected roles travel as plain vectors
// in role order, which initTestCase makes sound by checking the fixture's role list against the
// enum. The vector types are declared as meta types so that they can serve as columns.
Q_DECLARE_METATYPE(std::vector<Argb>)
Q_DECLARE_METATYPE(std::vector<color::ColorCount>)

namespace {

// Reads hexadecimal with or without a 0x prefix: "0xFF0000FF" and "FF0000FF" give the same value.
// Text that does not begin with a hex number throws, as does a JSON value that is not a string.
Argb argbOf(const Json &text)
{
    return Argb(std::stoul(text.get<std::string>(), nullptr, 16));
}

// Pads to eight digits so that short values stay comparable by eye: 255 becomes 0x000000FF.
QString hex(Argb argb)
{
    return u"0x"_s + QString::number(argb, 16).toUpper().rightJustified(8, u'0');
}

// The order comes from roleNames, not from the scheme object, so element i belongs to the i-th
// name. A role missing from the scheme throws instead of leaving a gap.
std::vector<Argb> rolesOf(const Json &scheme, const Json &roleNames)
{
    std::vector<Argb> roles;
    for (const Json &name : roleNames)
        roles.push_back(argbOf(scheme.at(name.get<std::string>())));
    return roles;
}

/// Compares every role, both as stored and as the QML-visible property of the same name.
void verifyScheme(const ColorScheme &scheme, const std::vector<Argb> &expected, bool dark)
{
    QCOMPARE(scheme.dark(), dark);
    // Guards the indexing of expected below. A failed QCOMPARE returns from this function only, so
    // the caller still goes on to its next statement.
    QCOMPARE(expected.size(), color::kRoleCount);
    for (std::size_t i = 0; i < color::kRoleCount; ++i) {
        const auto role = color::Role(i);
        const QByteArray name(color::roleName(role).data(), qsizetype(color::roleName(role).size()));
        const Argb actual = scheme.argb(role);
        if (actual != expected[i])
            QFAIL(qPrintable(
                u"%1: %2, expected %3"_s.arg(QString::fromLatin1(name), hex(actual), hex(expected[i]))));
        // A negative index means that no property bears the role's name, so a role added without
        // its property fails here.
        const int index = ColorScheme::staticMetaObject.indexOfProperty(name.constData());
        QVERIFY2(index >= 0, name.constData());
        const QVariant property = ColorScheme::staticMetaObject.property(index).readOnGadget(&scheme);
        QCOMPARE(property.value<QColor>().rgba(), expected[i]);
    }
}

} // namespace

class TestColorVectors : public QObject {
    Q_OBJECT

private:
    Json _vectors;

    void loadImageRows(bool withSchemes);

private Q_SLOTS:
    void initTestCase()
    {
        QFile file(test::fixturePath(u"material_colors/public.json"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        _vectors = Json::parse(file.readAll().toStdString());
        // Equal length and equal names at each position mean that expected[i] in verifyScheme is
        // the colour of Role(i). Qt Test runs none of the test functions if this one fails.
        QCOMPARE(_vectors.at("roles").size(), color::kRoleCount);
        for (std::size_t i = 0; i < color::kRoleCount; ++i)
            QCOMPARE(
                _vectors.at("roles").at(i).get<std::string>(), std::string(color::roleName(color::Role(i))));
    }

    void schemeFromSeed_data()
    {
        QTest::addColumn<Argb>("seed");
        QTest::addColumn<bool>("fidelity");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<std::vector<Argb>>("expected");
        for (const Json &entry : _vectors.at("schemes")) {
            const Argb seed = argbOf(entry.at("seed"));
            // Gives four rows per seed: tonalSpot light and dark, then fidelity light and dark.
            for (const bool fidelity : { false, true }) {
                for (const bool dark : { false, true }) {
                    const char *variant = fidelity ? "fidelity" : "tonalSpot";
                    const char *brightness = dark ? "dark" : "light";
                    QTest::addRow("%s %s %s", qPrintable(hex(seed)), variant, brightness)
                        << seed << fidelity << dark
                        << rolesOf(entry.at(variant).at(brightness), _vectors.at("roles"));
                }
            }
        }
    }

    void schemeFromSeed()
    {
        QFETCH(Argb, seed);
        QFETCH(bool, fidelity);
        QFETCH(bool, dark);
        QFETCH(std::vector<Argb>, expected);
        const Brightness brightness = dark ? Brightness::dark : Brightness::light;
        verifyScheme(
            fidelity ? ColorScheme::fidelity(seed, brightness) : ColorScheme::tonalSpot(seed, brightness),
            expected, dark);
    }

    void hctFromArgb_data()
    {
        QTest::addColumn<Argb>("argb");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        for (const Json &entry : _vectors.at("hct").at("fromInt")) {
            const Argb argb = argbOf(entry.at("argb"));
            QTest::addRow("%s", qPrintable(hex(argb)))
                << argb << entry.at("hue").get<double>() << entry.at("chroma").get<double>()
                << entry.at("tone").get<double>();
        }
    }

    void hctFromArgb()
    {
        QFETCH(Argb, argb);
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        const auto hct = color::Hct::fromArgb(argb);
        // The expected values carry at most four decimals, so the computed ones are rounded alike:
        // 27.40823 is scaled to 274082.3, rounded to 274082 and divided back to 27.4082.
        const auto fourDecimals = [](double value) { return std::round(value * 10000.0) / 10000.0; };
        QCOMPARE(fourDecimals(hct.hue()), hue);
        QCOMPARE(fourDecimals(hct.chroma()), chroma);
        QCOMPARE(fourDecimals(hct.tone()), tone);
        // The way back starts from the unrounded HCT value and must give the very same integer.
        QCOMPARE(hct.toArgb(), argb);
    }

    void hctToArgb_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::addColumn<Argb>("argb");
        for (const Json &entry : _vectors.at("hct").at("toInt")) {
            const double hue = entry.at("hue").get<double>();
            const double chroma = entry.at("chroma").get<double>();
            const double tone = entry.at("tone").get<double>();
            QTest::addRow("h%g c%g t%g", hue, chroma, tone)
                << hue << chroma << tone << argbOf(entry.at("argb"));
        }
    }

    void hctToArgb()
    {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        QFETCH(Argb, argb);
        QCOMPARE(hex(color::Hct::from(hue, chroma, tone).toArgb()), hex(argb));
    }

    void imagePixels_data() { loadImageRows(false); }

    /// The PNG decodes to exactly the pixels the reference fed to the quantizer.
    void imagePixels()
    {
        QFETCH(QString, file);
        QFETCH(std::vector<Argb>, pixels);
        const QImage image(file);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(96, 96));
        // Order counts as well as values. QVERIFY reports a mismatch among the 9216 pixels without
        // saying which one differs.
        QVERIFY(pixelsOf(image) == pixels);
    }

    void quantizer_data() { loadImageRows(false); }

    void quantizer()
    {
        QFETCH(std::vector<Argb>, pixels);
        QFETCH(int, wuClusters);
        QFETCH(std::vector<color::ColorCount>, all);
        QCOMPARE(int(color::quantizeWu(pixels, 128).size()), wuClusters);

        std::vector<color::ColorCount> result = color::quantizeCelebi(pixels, 128);
        // Larger counts come first and equal counts go by ascending argb, so the order the
        // quantizer returns does not matter. Colours 3, 1, 2 with counts 5, 9, 5 end up as 1, 2,
        // 3. The fixture's list has to be in this same order.
        std::sort(result.begin(), result.end(), [](const auto &a, const auto &b) {
            return a.count != b.count ? a.count > b.count : a.argb < b.argb;
        });
        QCOMPARE(result.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            QCOMPARE(hex(result[i].argb), hex(all[i].argb));
            QCOMPARE(result[i].count, all[i].count);
        }
    }

    void scoreAndScheme_data() { loadImageRows(true); }

    void scoreAndScheme()
    {
        QFETCH(QString, file);
        QFETCH(std::vector<Argb>, pixels);
        QFETCH(Argb, first);
        QFETCH(std::vector<Argb>, light);
        QFETCH(std::vector<Argb>, dark);
        // The source colour is checked on the fixture's pixels but the schemes on the decoded PNG,
        // so the calls below also cover the step from image to pixels.
        QCOMPARE(hex(sourceColorOfPixels(pixels)), hex(first));
        const QImage image(file);
        verifyScheme(schemeFromImage(image, Brightness::light), light, false);
        verifyScheme(schemeFromImage(image, Brightness::dark), dark, true);
    }
};

// Adds one row per image with the same columns for every caller; a test fetches just those it
// needs. Without withSchemes, light and dark stay empty and their role lookups are skipped, as the
// conditional evaluates only the chosen branch.
void TestColorVectors::loadImageRows(bool withSchemes)
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<std::vector<Argb>>("pixels");
    QTest::addColumn<int>("wuClusters");
    QTest::addColumn<std::vector<color::ColorCount>>("all");
    QTest::addColumn<Argb>("first");
    QTest::addColumn<std::vector<Argb>>("light");
    QTest::addColumn<std::vector<Argb>>("dark");
    for (const Json &image : _vectors.at("images")) {
        std::vector<Argb> pixels;
        for (const Json &pixel : image.at("pixels"))
            pixels.push_back(argbOf(pixel));
        std::vector<color::ColorCount> all;
        for (const Json &entry : image.at("quantizer").at("all"))
            all.push_back({ argbOf(entry.at("argb")), entry.at("count").get<int>() });
        const Json &schemes = image.at("tonalSpot");
        QTest::newRow(image.at("name").get<std::string>().c_str())
            << test::fixturePath(u"material_colors/"_s + QString::fromStdString(image.at("file"))) << pixels
            << image.at("quantizer").at("wuClusters").get<int>() << all
            << argbOf(image.at("score").at("first"))
            << (withSchemes ? rolesOf(schemes.at("light"), _vectors.at("roles")) : std::vector<Argb> {})
            << (withSchemes ? rolesOf(schemes.at("dark"), _vectors.at("roles")) : std::vector<Argb> {});
    }
}

// No GUI application is needed, as QImage and QColor work without one. The moc include must follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestColorVectors)
#include "tst_color_vectors.moc"
