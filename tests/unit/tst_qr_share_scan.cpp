/*
 * Exercises the way favorites travel by QR code, and the dashed outline drawn by DashedRRect.
 * Station ids are encoded into a payload, the payload sets the size and validity of the drawn
 * symbol, and a rendered symbol is read back into the same text. The scanner tests feed such
 * payloads, mixed with foreign texts, in batches and count what is accepted. Payloads come from
 * the real encoder, so both ends are held to one format. The tests share no state; most take their
 * cases from a data table.
 */
#include "color/color_scheme.h"
#include "data/favorites_transfer.h"
#include "models/station.h"
#include "platform/qr_scanner.h"
#include "ui/dashed_rrect.h"
#include "ui/qr_image.h"

#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using brizolet::DashedRRect;
using brizolet::FavoritesTransfer;
using brizolet::QrImage;
using brizolet::QrScanner;
using brizolet::Station;

namespace {

// The id doubles as name and ends the address, so a list of ids is enough to describe the
// stations. An empty list is allowed and still yields a payload that the scanner accepts.
QString payloadOf(const QList<QString> &ids)
{
    QList<Station> stations;
    for (const QString &id : ids)
        stations.append(Station(id, id, u"http://127.0.0.1:9/"_s + id));
    return FavoritesTransfer::encodeQr(stations);
}

/// Dashes in a path: each starts with a move.
int dashCount(const QPainterPath &path)
{
    int count = 0;
    // Elements that are not moves only lengthen the current dash, so counting moves counts dashes
    // however many chords a dash has.
    for (int i = 0; i < path.elementCount(); ++i)
        count += path.elementAt(i).isMoveTo() ? 1 : 0;
    return count;
}

} // namespace

class TestQrShareScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The side is the smallest of three limits: 5 px per module including a margin of 8 modules,
    // the width, and 0.6 of the window height. For 21 modules that is 5 * 29 = 145; for 177 it is
    // 925, unless a 600 px window caps it at 360 or a width of 300 is smaller still.
    void drawingSide_data()
    {
        QTest::addColumn<int>("modules");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("windowHeight");
        QTest::addColumn<qreal>("side");
        QTest::newRow("version 1 with room: 5 px per module") << 21 << 412.0 << 860.0 << 145.0;
        QTest::newRow("narrow sheet") << 21 << 120.0 << 860.0 << 120.0;
        QTest::newRow("600-px window caps the height") << 177 << 412.0 << 600.0 << 360.0;
        QTest::newRow("version 40, wide and tall") << 177 << 2000.0 << 2000.0 << 925.0;
        QTest::newRow("width limit below the height limit") << 177 << 300.0 << 600.0 << 300.0;
    }

    void drawingSide()
    {
        QFETCH(int, modules);
        QFETCH(qreal, width);
        QFETCH(qreal, windowHeight);
        QFETCH(qreal, side);
        QCOMPARE(QrImage::side(modules, width, windowHeight), side);
    }

    // The implicit size must follow the payload and both limits whenever one of them changes.
    void itemSizeFollowsTheSymbol()
    {
        QrImage image;
        image.setAvailableWidth(412);
        image.setWindowHeight(860);
        image.setPayload(payloadOf({ u"a"_s }));
        QVERIFY(image.valid());
        // The 8 modules are the blank margin, four on each side, that a reader needs around the
        // symbol.
        const qreal expected = 5.0 * (image.moduleCount() + 8);
        QCOMPARE(image.implicitWidth(), expected);
        QCOMPARE(image.implicitHeight(), expected);
        // Only the limit changes here; the size has to shrink without the payload being set again.
        image.setWindowHeight(600);
        QVERIFY(image.implicitHeight() <= 360);

        // 2332 bytes of payload do not fit version 40 at level M: no symbol, no size.
        image.setPayload(QString(2332, u'x'));
        // The limit is 2331 bytes, so this text is one too long, and lowercase letters rule out
        // the denser alphanumeric mode. The earlier symbol must not remain on display.
        QVERIFY(!image.valid());
        QCOMPARE(image.implicitWidth(), 0.0);
    }

    // Each step scales the channels to about 0.8 until the color is dark enough. White needs five:
    // 255 * 0.8^5 is 83.6, rounded to 84, or 0x54. A color that is dark from the start takes no
    // step.
    void darkened_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("already dark: unchanged") << QColor(0x0D1B2A) << QColor(0x0D1B2A);
        QTest::newRow("light yellow: five steps") << QColor(0xFFF59D) << QColor(0x545033);
        QTest::newRow("amber accent: four steps") << QColor(0xFBC02D) << QColor(0x674F12);
        QTest::newRow("white: five steps") << QColor(0xFFFFFF) << QColor(0x545454);
    }

    void darkened()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, ink);
        const QColor result = QrImage::darkened(color);
        // One unit of difference per channel is allowed for rounding along the steps.
        QVERIFY2(std::abs(result.red() - ink.red()) <= 1 && std::abs(result.green() - ink.green()) <= 1
                && std::abs(result.blue() - ink.blue()) <= 1,
            qPrintable(result.name() + u" != "_s + ink.name()));
        // The limit itself is checked too, since contrast with the background matters more than
        // the exact shade.
        QVERIFY(QrImage::luminance(result) <= QrImage::darkEnough);
    }

    // A light scheme gives its primary color and a dark one its primary container; both are then
    // darkened, because the symbol needs dark ink in either scheme.
    void inkTakesTheRoleOfTheSchemesBrightness()
    {
        using brizolet::Brightness;
        using brizolet::ColorScheme;
        const ColorScheme light = ColorScheme::tonalSpot(0xFFFBC02D, Brightness::light);
        const ColorScheme dark = ColorScheme::tonalSpot(0xFFFBC02D, Brightness::dark);
        QCOMPARE(QrImage::inkOf(light), QrImage::darkened(light.primary()));
        QCOMPARE(QrImage::inkOf(dark), QrImage::darkened(dark.primaryContainer()));
    }

    // Each inner list is one call to detect, holding the texts of the codes seen together. The
    // rows fix the rules: the first valid payload wins, acceptance happens once, and a foreign
    // text seen before it sets wrongCode, which stays set.
    void detect_data()
    {
        QTest::addColumn<QList<QStringList>>("batches");
        QTest::addColumn<int>("accepted");
        QTest::addColumn<bool>("wrongCode");
        const QString valid = payloadOf({ u"a"_s, u"b"_s });
        const QString other = payloadOf({ u"c"_s });
        const QString foreign = u"https://example.org/menu"_s;
        QTest::newRow("foreign then valid in one batch")
            << QList<QStringList> { { foreign, valid } } << 1 << true;
        QTest::newRow("the same code in many batches")
            << QList<QStringList> { { valid }, { valid }, { valid } } << 1 << false;
        QTest::newRow("two payloads in one batch: the first")
            << QList<QStringList> { { valid, other } } << 1 << false;
        QTest::newRow("foreign only") << QList<QStringList> { { foreign }, { foreign } } << 0 << true;
        QTest::newRow("foreign, then valid later")
            << QList<QStringList> { { foreign }, { valid } } << 1 << true;
        // A code whose text could not be read is skipped and does not count as a wrong code.
        QTest::newRow("code without text, then valid")
            << QList<QStringList> { { QString(), valid } } << 1 << false;
        QTest::newRow("payload of no favorites still counts")
            << QList<QStringList> { { payloadOf({}) } } << 1 << false;
        // The marker is ten characters long, so mid(10) keeps the rest of a valid payload and only
        // the case of the marker differs.
        QTest::newRow("marker in capitals is foreign")
            << QList<QStringList> { { u"BOULAKI:1:"_s + valid.mid(10) } } << 0 << true;
        QTest::newRow("valid code after acceptance changes nothing")
            << QList<QStringList> { { valid }, { foreign } } << 1 << false;
    }

    void detect()
    {
        QFETCH(QList<QStringList>, batches);
        QFETCH(int, accepted);
        QFETCH(bool, wrongCode);
        QrScanner scanner;
        QSignalSpy spy(&scanner, &QrScanner::accepted);
        for (const QStringList &batch : batches)
            scanner.detect(batch);
        QCOMPARE(spy.count(), accepted);
        QCOMPARE(scanner.wrongCode(), wrongCode);
        // The handled flag is what makes later batches ineffective, so it must be set exactly when
        // something was accepted.
        QCOMPARE(scanner.handled(), accepted > 0);
        if (accepted > 0) {
            // The signal has to carry a payload that can be decoded, not just any recognised text.
            const auto refs = FavoritesTransfer::decodeQr(spy.first().first().toString());
            QVERIFY(refs.has_value());
        }
    }

    // A round trip from payload to image and back. One id has Greek letters, so the text must
    // survive beyond ASCII.
    void framesAreReadWithTheSymbolsOwnText()
    {
        const QString payload = payloadOf({ u"ert-proto"_s, u"ρυθμός-949"_s, u"skai"_s });
        const auto symbol = FavoritesTransfer::qrCode(payload);
        QVERIFY(symbol);
        // A camera sees the code smaller or larger, never at one pixel per module.
        for (int pixels : { 3, 6 }) {
            const auto texts = QrScanner::decodeImage(symbol->toImage(pixels, QColor(0x1F3A5F)));
            QCOMPARE(texts.size(), 1);
            QCOMPARE(texts.first(), std::optional<QString>(payload));
        }
        QImage blank(200, 200, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(QrScanner::decodeImage(blank).isEmpty());
        // A null image gives an empty list, just as a frame without a code does.
        QVERIFY(QrScanner::decodeImage(QImage()).isEmpty());
    }

    // Expected outline lengths. A 100 by 60 box leaves 98 by 58 after the inset, 312 around. With
    // rounded corners the straight edges lose 2r each, 8r in all, and four quarter arcs add 2 * pi
    // * r.
    void dashes_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("outline");
        // The outline runs 1 px inside the box.
        QTest::newRow("square corners, last dash cut") << QRectF(0, 0, 100, 60) << 0.0 << 2.0 * (98 + 58);
        // 35 * 4 = 140 is exactly ten periods of 14, the case where rounding could add an empty
        // eleventh dash.
        QTest::newRow("outline a whole number of periods") << QRectF(0, 0, 37, 37) << 0.0 << 140.0;
        const qreal r = 24;
        QTest::newRow("large card radius")
            << QRectF(0, 0, 168, 215) << r << 2.0 * (166 + 213) - 8 * r + 2 * M_PI * r;
        const qreal c = 18;
        QTest::newRow("compact card radius")
            << QRectF(0, 0, 96, 114) << c << 2.0 * (94 + 112) - 8 * c + 2 * M_PI * c;
    }

    void dashes()
    {
        QFETCH(QRectF, box);
        QFETCH(qreal, radius);
        QFETCH(qreal, outline);
        const QPainterPath path = DashedRRect::dashes(box, radius);
        // A period is 14: a dash of 8 and a gap of 6. The small subtraction keeps a quotient a
        // hair above a whole number from being rounded up to one more period.
        const int periods = int(std::ceil(outline / 14 - 1e-9));
        // The corners are walked as short chords, a little shorter than the arcs.
        const qreal tolerance = radius > 0 ? 0.02 * outline / 14 + 0.5 : 1e-6;
        // Every period but the last has a full dash; the last gets what is left, at most 8. For
        // 312 there are 23 periods: 22 * 8 = 176, and 312 - 308 = 4 more, so 180.
        const qreal full = (periods - 1) * 8.0 + std::min(8.0, outline - (periods - 1) * 14.0);
        // With round corners the chords can shorten the outline enough to lose a dash, so a
        // difference of one is accepted, and the length below may differ by one dash of 8 as well.
        QVERIFY2(std::abs(dashCount(path) - periods) <= (radius > 0 ? 1 : 0),
            qPrintable(u"%1 dashes, expected %2"_s.arg(dashCount(path)).arg(periods)));
        QVERIFY2(std::abs(path.length() - full) <= tolerance + (radius > 0 ? 8 : 0),
            qPrintable(u"length %1, expected %2"_s.arg(path.length()).arg(full)));
        // Every piece stays on the outline: inside the box by the half stroke.
        QVERIFY(QRectF(box).adjusted(0.99, 0.99, -0.99, -0.99).contains(path.boundingRect()));
        if (radius == 0) {
            // Straight edges measure exactly: each dash is 8 long but the last.
            QCOMPARE(dashCount(path), periods);
            QCOMPARE(path.length(), full);
        }
    }
};

QTEST_MAIN(TestQrShareScan)
#include "tst_qr_share_scan.moc"
