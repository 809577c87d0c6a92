// Draws the application's generated image assets into an assets folder:
//   logos/<station id>.png   the public broadcaster's programmes, one family of square logos
//   sponsor/velmora.svg      the sponsor's mark and wordmark, for light themes
//   sponsor/velmora-white.svg  the same in white, for dark themes
//   icons/app-icon-<n>.png   the application icon at the sizes a window and an icon group need,
//                            rendered from the hand-written icons/app-icon.svg
// Usage: paint_assets <assets folder>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Paints logos with QPainter, writes the sponsor's marks as SVG outlines, and renders the
// application icon from its SVG master at several sizes. main() prepares the folders and then runs
// the three jobs in this order. Everything set as text goes through inter(), which insists on one
// typeface. Any failure ends in this function, which prints one line to the error output and exits
// with status 1; images written before that point stay on disk.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "paint_assets: %s\n", qUtf8Printable(message));
    std::exit(1);
}

// Every text of the logos is set in the app's own typeface; a silent fallback would change them.
QFont inter(qreal pixelSize, int weight)
{
    QFont font(u"Inter"_s);
    // Pixel sizes are whole numbers and must be at least 1. At a logo side of 512, for example,
    // the subline asks for 0.085 * 512 = 43.52 and gets 44.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    // Without hinting the glyphs keep their designed outlines instead of being fitted to the pixel
    // grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    // QFont would return the name that was asked for. QFontInfo tells which font is really used,
    // so a substitute is noticed.
    if (QFontInfo(font).family() != u"Inter"_s)
        fail(u"the Inter typeface is not installed (Debian: fonts-inter)"_s);
    return font;
}

// Moves each channel linearly from one colour to the other: 0 gives the first, 1 the second. With
// a red of 14 and 0.16 towards white, the result is 14 + 241 * 0.16, about 52.6 of 255. The alpha
// is not mixed, and the result is opaque.
QColor mix(const QColor &from, const QColor &to, qreal amount)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
        float(from.greenF() + (to.greenF() - from.greenF()) * amount),
        float(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

// ---- Station logos -------------------------------------------------------------------------

struct Programme {
    // Becomes the file name of the logo, so two programmes with the same id would overwrite each
    // other's image.
    QString id;
    QString network; // small line at the top left
    QString label;   // the big mark; '\n' breaks it into lines
    QString subline; // small line under the mark, may be empty
    QColor colour;
};

std::vector<Programme> programmes()
{
    // One colour shared by the regional stations, while the other programmes bring their own.
    const QColor regional(0xFF0E7C86);
    return {
        { u"ert-proto"_s, u"ΕΡΤ"_s, u"1"_s, u"ΠΡΩΤΟ"_s, QColor(0xFF1E4FB8) },
        { u"ert-deftero"_s, u"ΕΡΤ"_s, u"2"_s, u"ΔΕΥΤΕΡΟ"_s, QColor(0xFFD0312D) },
        { u"ert-trito"_s, u"ΕΡΤ"_s, u"3"_s, u"ΤΡΙΤΟ"_s, QColor(0xFF6B3FA0) },
        { u"era-sport"_s, u"ΕΡΑ"_s, u"ΣΠΟΡ"_s, u"101.8"_s, QColor(0xFF1F8A4C) },
        { u"ert-kosmos"_s, u"ΕΡΤ"_s, u"KOSMOS"_s, u"93.6"_s, QColor(0xFFE0701F) },
        { u"ert-voice-of-greece"_s, u"ΕΡΤ"_s, u"ΦΩΝΗ"_s, u"ΤΗΣ ΕΛΛΑΔΑΣ"_s, QColor(0xFF1597C9) },
        { u"ert-kosmos-jazz"_s, u"ΕΡΤ"_s, u"JAZZ"_s, u"KOSMOS"_s, QColor(0xFF2E3A4F) },
        { u"ert-trito-maestro"_s, u"ΕΡΤ"_s, u"MAESTRO"_s, u"ΤΡΙΤΟ"_s, QColor(0xFF4A2C7A) },
        { u"ert-deftero-laika"_s, u"ΕΡΤ"_s, u"ΛΑΪΚΑ"_s, u"ΔΕΥΤΕΡΟ"_s, QColor(0xFFB3263E) },
        { u"ert-deftero-paradosiaka"_s, u"ΕΡΤ"_s, u"ΠΑΡΑΔΟ-\nΣΙΑΚΑ"_s, u"ΔΕΥΤΕΡΟ"_s, QColor(0xFF9A5B2E) },
        { u"ert-102-thessaloniki"_s, u"ΕΡΤ"_s, u"102"_s, u"FM"_s, QColor(0xFF3341A6) },
        { u"ert-958-thessaloniki"_s, u"ΕΡΤ"_s, u"95.8"_s, u"FM"_s, QColor(0xFFC72C72) },
        { u"ert-patra"_s, u"ΕΡΤ"_s, u"ΠΑΤΡΑ"_s, u"92.5"_s, regional },
        { u"ert-irakleio"_s, u"ΕΡΤ"_s, u"ΗΡΑΚΛΕΙΟ"_s, u"97.5"_s, regional },
        { u"ert-chania"_s, u"ΕΡΤ"_s, u"ΧΑΝΙΑ"_s, u"100.6"_s, regional },
        { u"ert-ioannina"_s, u"ΕΡΤ"_s, u"ΙΩΑΝΝΙΝΑ"_s, u"88.2"_s, regional },
        { u"ert-kerkyra"_s, u"ΕΡΤ"_s, u"ΚΕΡΚΥΡΑ"_s, u"99.3"_s, regional },
        { u"ert-kavala"_s, u"ΕΡΤ"_s, u"ΚΑΒΑΛΑ"_s, u"96.3"_s, regional },
        { u"ert-komotini"_s, u"ΕΡΤ"_s, u"ΚΟΜΟΤΗΝΗ"_s, u"98.1"_s, regional },
        { u"ert-volos"_s, u"ΕΡΤ"_s, u"ΒΟΛΟΣ"_s, u"100.7"_s, regional },
        { u"ert-larisa"_s, u"ΕΡΤ"_s, u"ΛΑΡΙΣΑ"_s, u"98.3"_s, regional },
        { u"ert-kalamata"_s, u"ΕΡΤ"_s, u"ΚΑΛΑΜΑΤΑ"_s, u"107.2"_s, regional },
        { u"ert-tripoli"_s, u"ΕΡΤ"_s, u"ΤΡΙΠΟΛΗ"_s, QString(), regional },
        { u"ert-notio-aigaio"_s, u"ΕΡΤ"_s, u"ΝΟΤΙΟ\nΑΙΓΑΙΟ"_s, u"92.7"_s, regional },
    };
}

// Logos are drawn full-bleed: the app clips them to its own rounded square (corner radius up to
// 0.29 of the side), so nothing that matters sits within 0.11 of the side from an edge.
QImage paintLogo(const Programme &p, int size)
{
    const qreal s = size;
    // At a side of 512 this is 56.32 pixels, and the text lines start at this distance from the
    // left edge.
    const qreal margin = 0.11 * s;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    // Runs from the top left to the bottom right corner, from a lighter to a slightly darker tone
    // of the programme's colour.
    QLinearGradient background(0, 0, s, s);
    background.setColorAt(0, mix(p.colour, Qt::white, 0.16));
    background.setColorAt(1, mix(p.colour, Qt::black, 0.10));
    painter.fillRect(QRectF(0, 0, s, s), background);

    // The family's shared motif: broadcast rings spreading from the top right corner.
    QPen ring(QColor(255, 255, 255, 56), 0.036 * s);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    // The centre is the corner itself, so only the lower left quarter of each ring falls inside
    // the image. The radii grow by equal steps of 0.12 of the side.
    for (const qreal radius : { 0.17, 0.29, 0.41 })
        painter.drawEllipse(QPointF(s, 0), radius * s, radius * s);

    const QFont networkFont = inter(0.125 * s, 800);
    painter.setFont(networkFont);
    painter.setPen(QColor(255, 255, 255, 235));
    const QFontMetricsF networkMetrics(networkFont);
    // drawText() takes the baseline. Adding the cap height to the margin puts the tops of the
    // capitals, not the baseline, on the margin.
    painter.drawText(QPointF(margin, margin + networkMetrics.capHeight()), p.network);

    // The lower text is laid out from the bottom up, and this is the baseline of the next line to
    // draw. Without a subline the mark itself stands on the margin.
    qreal bottom = s - margin;
    if (!p.subline.isEmpty()) {
        QFont sublineFont = inter(0.085 * s, 700);
        sublineFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.06 * sublineFont.pixelSize());
        painter.setFont(sublineFont);
        painter.setPen(QColor(255, 255, 255, 215));
        painter.drawText(QPointF(margin, bottom), p.subline);
        // Lifts the baseline above the subline's capitals and a gap of 0.06 of the side.
        bottom -= QFontMetricsF(sublineFont).capHeight() + 0.06 * s;
    }

    // The mark takes the largest size whose widest line fits between the margins.
    const QStringList lines = p.label.split(u'\n');
    const qreal maxWidth = s - 2 * margin;
    // A single character may start much larger than a word: at 512 the search begins at 317.44
    // pixels for "1" and at 174.08 for "ΣΠΟΡ".
    qreal pixelSize = (p.label.size() == 1 ? 0.62 : 0.34) * s;
    QFont labelFont;
    // QFontMetricsF has no default constructor, so it starts with a placeholder font and is
    // replaced in the first round of the loop.
    QFontMetricsF labelMetrics(labelFont);
    // Shrinks by one pixel until the widest line fits, at 512 into 399.36 pixels. Letter spacing
    // depends on the size, so font and metrics are made anew in each round.
    for (;; pixelSize -= 1) {
        labelFont = inter(pixelSize, 800);
        labelFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.02 * pixelSize);
        labelMetrics = QFontMetricsF(labelFont);
        qreal widest = 0;
        for (const QString &line : lines)
            widest = qMax(widest, labelMetrics.tightBoundingRect(line).width());
        if (widest <= maxWidth)
            break;
    }
    painter.setFont(labelFont);
    painter.setPen(Qt::white);
    const qreal lineStep = labelMetrics.capHeight() * 1.22;
    // Lines are drawn from last to first because the baseline climbs. The signed index lets the
    // loop end at -1.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        // Align the ink, not the advance box, so "1" and "Ω" start at the same edge as the rest.
        const qreal inkLeft = labelMetrics.tightBoundingRect(lines[i]).left();
        painter.drawText(QPointF(margin - inkLeft, bottom), lines[i]);
        bottom -= lineStep;
    }
    painter.end();
    return image;
}

// ---- Sponsor logos -------------------------------------------------------------------------

QString number(qreal value)
{
    // Always two decimals, so there is a point in the text and the loop below can only remove
    // zeros behind it: "100.00" becomes "100." and then "100", "2.50" becomes "2.5".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative value such as -0.001 is first "-0.00" and is trimmed to "-0", which is
    // written as plain zero.
    return text == u"-0"_s ? u"0"_s : text;
}

QString svgPathData(const QPainterPath &path)
{
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // A QPainterPath starts each subpath with a move, so the previous one is closed here.
            // The last subpath has no move after it and gets its Z in the return statement.
            if (i > 0)
                data += u"Z"_s;
            data += u"M"_s + number(e.x) + u' ' + number(e.y);
            break;
        case QPainterPath::LineToElement:
            data += u"L"_s + number(e.x) + u' ' + number(e.y);
            break;
        // Qt stores a cubic curve as three elements: this one holds the first control point, and
        // the next two hold the second control point and the end point. SVG wants all three in one
        // C command, so the two data elements are read ahead and skipped.
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            data += u"C"_s + number(e.x) + u' ' + number(e.y) + u' ' + number(c2.x) + u' ' + number(c2.y)
                + u' ' + number(end.x) + u' ' + number(end.y);
            i += 2;
            break;
        }
        // Already consumed together with their curve, so nothing is written for them here.
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return data + u"Z"_s;
}

// The mark: a round badge with an open book cut out of it, its two pages meeting in a V at the
// spine — a story you listen to.
QPainterPath sponsorMark(QPointF centre, qreal r)
{
    QPainterPath mark;
    // The pages lie inside the circle, so a point in a page is enclosed twice and stays unfilled
    // under this rule. That is what cuts the book out of the badge.
    mark.setFillRule(Qt::OddEvenFill);
    mark.addEllipse(centre, r, r);
    for (const int side : { -1, 1 }) {
        // Maps page coordinates, in units of the radius with y pointing down, to the drawing. The
        // side of -1 or 1 mirrors x, so one outline serves both pages. With 0.07 at the spine, a
        // strip 0.14 radii wide remains between them.
        const auto at
            = [&](qreal x, qreal y) { return QPointF(centre.x() + side * x * r, centre.y() + y * r); };
        QPainterPath page;
        page.moveTo(at(0.07, 0.42));
        page.lineTo(at(0.60, 0.20));
        page.lineTo(at(0.60, -0.36));
        page.cubicTo(at(0.42, -0.44), at(0.20, -0.40), at(0.07, -0.22));
        page.closeSubpath();
        mark.addPath(page);
    }
    return mark;
}

void writeSponsorLogos(const QDir &assets)
{
    // The word is turned into outlines, so the SVG files can be shown without the font being
    // installed.
    QFont font = inter(100, 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -3);
    QPainterPath word;
    word.addText(0, 0, font, u"velmora"_s);
    const QRectF wordBox = word.boundingRect();

    const qreal height = wordBox.height(); // "velmora" has no descenders: ascender to baseline
    const qreal radius = height * 0.62;
    const qreal gap = height * 0.34;
    // The badge starts at x = 0 and is centred on the height of the word, whose baseline lies at y
    // = 0.
    const QPointF centre(radius, wordBox.center().y());
    const QPainterPath mark = sponsorMark(centre, radius);
    // Subtracting the left bearing makes the ink start exactly after the gap. For a word 100 high,
    // the radius is 62 and the gap 34, so the ink starts at 158.
    word.translate(2 * radius + gap - wordBox.left(), 0);

    // Both shapes count: the badge, at 1.24 times the word's height, reaches above and below it,
    // while the word sets the right edge.
    const QRectF box = mark.boundingRect().united(word.boundingRect());
    const qreal pad = 2;
    const QPointF shift(pad - box.left(), pad - box.top());
    const QString markData = svgPathData(mark.translated(shift));
    const QString wordData = svgPathData(word.translated(shift));
    // Rounded up, so that the view box never cuts off the shapes or reduces their padding.
    const QString width = number(std::ceil(box.width() + 2 * pad));
    const QString viewHeight = number(std::ceil(box.height() + 2 * pad));

    const auto write = [&](const QString &name, const QString &markColour, const QString &wordColour) {
        QFile file(assets.filePath(u"sponsor/"_s + name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(u"cannot write "_s + file.fileName());
        QTextStream out(&file);
        // The mark's path names the even-odd rule because SVG fills by the nonzero rule unless
        // told otherwise, and the mark was built for even-odd.
        out << u"<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" viewBox=\"0 0 "_s
            << width << u' ' << viewHeight << u"\" width=\""_s << width << u"\" height=\""_s << viewHeight
            << u"\">\n<title>velmora</title>\n"_s << u"<path fill=\""_s << markColour
            << u"\" fill-rule=\"evenodd\" d=\""_s << markData << u"\"/>\n"_s << u"<path fill=\""_s
            << wordColour << u"\" d=\""_s << wordData << u"\"/>\n</svg>\n"_s;
    };
    write(u"velmora.svg"_s, u"#FF9F47"_s, u"#2B2118"_s);
    write(u"velmora-white.svg"_s, u"#FFFFFF"_s, u"#FFFFFF"_s);
}

// ---- Application icon ----------------------------------------------------------------------

void writeAppIcons(const QDir &assets)
{
    // The master is read from the assets folder itself, so unlike the other images this one needs
    // a file that is already there.
    QSvgRenderer master(assets.filePath(u"icons/app-icon.svg"_s));
    if (!master.isValid())
        fail(u"icons/app-icon.svg is missing or not valid SVG"_s);
    for (const int size : { 16, 20, 24, 32, 40, 48, 64, 128, 256 }) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // Areas the master leaves uncovered have to stay transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The drawing is scaled as vectors for each size, so small icons are not reduced from a
        // larger bitmap.
        master.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString path = assets.filePath(u"icons/app-icon-%1.png"_s.arg(size));
        if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"))
            fail(u"cannot write "_s + path);
    }
}

} // namespace

// Expects the assets folder as its one argument.
int main(int argc, char *argv[])
{
    // Has to be set before the application object is created, as that is when the platform plugin
    // is chosen. The tool can then run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application object is made, since QGuiApplication takes the options it
    // knows itself out of argc and argv.
    if (argc != 2)
        fail(u"usage: paint_assets <assets folder>"_s);
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    // mkpath() also creates missing parent folders and succeeds when the folder already exists, so
    // the tool can be run again on the same folder.
    if (!assets.mkpath(u"logos"_s) || !assets.mkpath(u"sponsor"_s) || !assets.mkpath(u"icons"_s))
        fail(u"cannot create the asset folders under "_s + assets.path());

    for (const Programme &p : programmes()) {
        const QString path = assets.filePath(u"logos/"_s + p.id + u".png"_s);
        // Painting uses premultiplied alpha; the image is converted to plain ARGB before saving.
        // The format is named explicitly and not left to the file's suffix.
        if (!paintLogo(p, 512).convertToFormat(QImage::Format_ARGB32).save(path, "PNG"))
            fail(u"cannot write "_s + path);
    }
    writeSponsorLogos(assets);
    writeAppIcons(assets);
    return 0;
}
