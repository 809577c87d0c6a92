/*
 * Checks the two forms in which favorites are handed over: a JSON text and a compressed payload
 * drawn as a QR code. Stored vectors pin the exact output of both encoders, and tables of
 * hand-made texts pin what the decoders accept, skip or refuse. The helpers build payloads with
 * zlib and read symbols with ZXing, apart from the code under test, so a mistake shared by encoder
 * and decoder can still show. Large inputs then bound size and time, and the last tests draw
 * symbols and scan them back.
 */
#include "cpu_timer.h"
#include "data/favorites_transfer.h"
#include "data/station_json.h"
#include "test_paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTest>

// Byte texts from zxing-cpp 1.4 instead of its deprecated wide strings.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <zlib.h>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// A file that cannot be opened gives a null value and malformed text a discarded one, without an
// exception. Neither is an object, which is what vectors_data checks before it adds rows.
Json loadVectors()
{
    QFile file(test::fixturePath(u"transfer/vectors.json"_s));
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    const QByteArray bytes = file.readAll();
    return Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
}

// Deflates at zlib's default level, not the level the app writes: any raw stream must be readable.
QByteArray rawDeflate(const QByteArray &input)
{
    z_stream stream {};
    // Negative window bits ask zlib for a raw stream, without the zlib header and checksum; 15 is
    // the largest window, 32 KiB.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the upper limit for this input, so the single deflate call with Z_FINISH has
    // room to complete. The unused and uninitialized tail is cut off afterwards by total_out.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    deflate(&stream, Z_FINISH);
    output.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

// Takes bytes that are already compressed, so that rows can pass damaged streams; payloadOfJson is
// the way for sound ones. The prefix can be replaced to test the marker itself.
QString payloadOfDeflated(const QByteArray &deflated, const QString &prefix = u"boulaki:1:"_s)
{
    return prefix
        + QString::fromLatin1(
            deflated.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString payloadOfJson(const QByteArray &json, const QString &prefix = u"boulaki:1:"_s)
{
    return payloadOfDeflated(rawDeflate(json), prefix);
}

// Turns a reference into one line of text, so that lists compare with QCOMPARE and a mismatch
// prints readably. A custom reference lacking its name or stream shows a question mark in that
// place.
QString describe(const QrRef &ref)
{
    if (ref.id())
        return u"id:"_s + *ref.id();
    return u"custom:"_s + ref.name().value_or(u"?"_s) + u'|' + ref.streamUrl().value_or(u"?"_s);
}

QStringList describe(const QList<QrRef> &refs)
{
    QStringList lines;
    for (const QrRef &ref : refs)
        lines.append(describe(ref));
    return lines;
}

QStringList idsOf(const QList<Station> &stations)
{
    QStringList ids;
    for (const Station &station : stations)
        ids.append(station.id());
    return ids;
}

// Only characters of the byte-mode-only base64url alphabet, mixed so no denser QR mode could apply.
QString payloadOfLength(qsizetype length)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    QString payload = u"boulaki:1:"_s;
    // A fixed seed makes the same payload on each run, so a failing length can be repeated. The
    // characters are ASCII, so the length is also the count of bytes; a length up to 10 returns
    // just the prefix.
    quint32 state = 12345;
    while (payload.size() < length) {
        state = state * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after few steps.
        // The alphabet has 64 characters, hence the remainder.
        payload.append(QLatin1Char(alphabet[(state >> 16) % 64]));
    }
    return payload;
}

// Returns the raw bytes of the symbol, or nothing if no code is found or its error correction is
// not level M. A symbol drawn at another level thus fails in symbolScansBack even if it reads
// well.
QByteArray scan(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // The view only points at the pixels of the gray copy, which has to live until the barcode is
    // read. The line length is passed because QImage pads its rows to four bytes.
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    const ZXing::Result result
        = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    if (!result.isValid() || result.ecLevel() != "M")
        return {};
    const ZXing::ByteArray &bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

const QString validStation = uR"({"id":"a","name":"A","streamUrl":"http://a"})"_s;

} // namespace

// The class has no fields and each test builds its own input. One thing does carry over between
// calls: decodeQr remembers a payload, as payloadDecodedOnce demands, so a timing test that
// repeats a payload must allow for it.
class TestFavoritesTransfer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void vectors_data();
    void vectors();
    void manyFavoritesRoundTrip();
    void decodeFile_data();
    void decodeFile();
    void fileSizeLimit();
    void decodeQr_data();
    void decodeQr();
    void inflatedSizeLimit();
    void manyDistinctMembers();
    void manyElements_data();
    void manyElements();
    void fileFullOfUnusableElements_data();
    void fileFullOfUnusableElements();
    void payloadDecodedOnce();
    void qrVersion_data();
    void qrVersion();
    void symbolScansBack_data();
    void symbolScansBack();
};

void TestFavoritesTransfer::vectors_data()
{
    QTest::addColumn<QString>("name");
    const Json vectors = loadVectors();
    // Without this check a missing or emptied file would give no rows, and the exact output of the
    // encoders would go untested.
    QVERIFY(vectors.is_object() && vectors.size() >= 3);
    for (const auto &[name, vector] : vectors.items())
        QTest::newRow(name.c_str()) << toQString(name);
}

// Compares the encoders with the stored text character by character, then decodes that same text.
// Changing the member order, the spacing or the compression of the output therefore fails here,
// even if the result still decodes.
void TestFavoritesTransfer::vectors()
{
    QFETCH(QString, name);
    const Json vector = loadVectors().at(toStdString(name));
    QList<Station> favorites;
    for (const Json &object : vector.at("favorites"))
        favorites.append(Station::fromJson(object));
    const QString fileText = toQString(vector.at("fileText").get<std::string>());
    const QString payload = toQString(vector.at("qrPayload").get<std::string>());

    QCOMPARE(FavoritesTransfer::encodeFile(favorites), fileText);
    QCOMPARE(FavoritesTransfer::encodeQr(favorites), payload);

    // Station equality looks at ids only; the whole record must survive the file.
    const auto decoded = FavoritesTransfer::decodeFile(fileText);
    QVERIFY(decoded);
    QCOMPARE(decoded->size(), favorites.size());
    for (qsizetype i = 0; i < favorites.size(); ++i)
        QCOMPARE(toQString(decoded->at(i).toJson().dump()), toQString(vector.at("favorites").at(i).dump()));

    // Custom stations travel as name and address only; every other station as its id.
    QStringList expectedRefs;
    for (const Station &station : favorites)
        expectedRefs.append(station.isCustom() ? describe(QrRef::custom(station.name(), station.streamUrl()))
                                               : describe(QrRef::station(station.id())));
    const auto refs = FavoritesTransfer::decodeQr(payload);
    QVERIFY(refs);
    QCOMPARE(describe(*refs), expectedRefs);
    // The inequality works as an exclusive or: a reference has either an id, or both a name and a
    // stream, and not the two forms together.
    for (const QrRef &ref : *refs)
        QVERIFY(ref.id().has_value() != (ref.name().has_value() && ref.streamUrl().has_value()));
}

void TestFavoritesTransfer::manyFavoritesRoundTrip()
{
    // Enough text for several deflate blocks and back-references across them.
    QList<Station> favorites;
    QStringList expectedRefs;
    // Every third favorite is custom, 200 of the 600, so both kinds of reference alternate all
    // through the payload and their order is checked too.
    for (int i = 0; i < 600; ++i) {
        const QString n = QString::number(i);
        if (i % 3 == 0) {
            favorites.append(Station::custom(u"Δικός "_s + n, u"http://127.0.0.1/"_s + n));
            expectedRefs.append(u"custom:Δικός "_s + n + u"|http://127.0.0.1/"_s + n);
        } else {
            // The name, stream, frequency and genres filled in here must come back from the file,
            // while the payload keeps only the id, as the expected line shows.
            favorites.append(Station(u"rb:"_s + n, u"Σταθμός "_s + n, u"https://s.example/"_s + n,
                StationFields {
                    .frequency = n, .genres = { u"news"_s }, .source = StationSource::radioBrowser }));
            expectedRefs.append(u"id:rb:"_s + n);
        }
    }
    const auto refs = FavoritesTransfer::decodeQr(FavoritesTransfer::encodeQr(favorites));
    QVERIFY(refs);
    QCOMPARE(describe(*refs), expectedRefs);

    const auto stations = FavoritesTransfer::decodeFile(FavoritesTransfer::encodeFile(favorites));
    QVERIFY(stations);
    QCOMPARE(stations->size(), favorites.size());
    for (qsizetype i = 0; i < favorites.size(); ++i)
        QCOMPARE(toQString(stations->at(i).toJson().dump()), toQString(favorites.at(i).toJson().dump()));
}

// Two outcomes are kept apart: an unreadable text gives no value at all, while a readable one
// gives a list that may be empty. A wrong marker or a wrong type of the list makes the text
// unreadable; a bad element only costs itself.
void TestFavoritesTransfer::decodeFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QStringList>("ids");

    const auto file = [](const QString &members) { return u"{"_s + members + u"}"_s; };
    const QString marker = uR"("app":"boulaki","version":1,)"_s;

    QTest::newRow("empty favorites") << file(marker + uR"("favorites":[])"_s) << true << QStringList();
    // The version does not decide anything: 2 is read like 1, and so is a text that has none. Only
    // the marker has to match, in case as well.
    QTest::newRow("version 2 with the right marker")
        << file(uR"("app":"boulaki","version":2,"favorites":[)"_s + validStation + u"]"_s) << true
        << QStringList { u"a"_s };
    QTest::newRow("no version") << file(uR"("app":"boulaki","favorites":[)"_s + validStation + u"]"_s) << true
                                << QStringList { u"a"_s };
    QTest::newRow("marker differs in case")
        << file(uR"("app":"Boulaki","version":1,"favorites":[])"_s) << false << QStringList();
    QTest::newRow("no marker") << file(uR"("version":1,"favorites":[])"_s) << false << QStringList();
    QTest::newRow("marker not a string")
        << file(uR"("app":["boulaki"],"version":1,"favorites":[])"_s) << false << QStringList();
    QTest::newRow("favorites missing") << file(uR"("app":"boulaki","version":1)"_s) << false << QStringList();
    QTest::newRow("favorites an object")
        << file(marker + uR"("favorites":{"a":)"_s + validStation + u"}"_s) << false << QStringList();
    QTest::newRow("favorites null") << file(marker + uR"("favorites":null)"_s) << false << QStringList();
    QTest::newRow("array at the top level")
        << uR"([{"app":"boulaki","version":1,"favorites":[]}])"_s << false << QStringList();
    QTest::newRow("malformed json") << uR"({"app":"boulaki","version":1,"favorites":[)"_s << false
                                    << QStringList();
    QTest::newRow("text after the object")
        << file(marker + uR"("favorites":[])"_s) + u"x"_s << false << QStringList();
    QTest::newRow("empty text") << QString() << false << QStringList();
    // Five unusable elements stand behind the good one: a number, an object without a stream, a
    // string, a null and an array. Each is skipped and station a remains.
    QTest::newRow("wrong element types") << file(
        marker + uR"("favorites":[)"_s + validStation + uR"(,5,{"id":"b","name":"B"},"c",null,[])"_s + u"]"_s)
                                         << true << QStringList { u"a"_s };
    // An optional field of the wrong type drops the whole station; it is not read with the field
    // left out.
    QTest::newRow("station fields of the wrong type") << file(marker
        + uR"("favorites":[{"id":"b","name":"B","streamUrl":"http://u","genres":"news"},
                     {"id":"c","name":"C","streamUrl":"http://u","city":7},)"_s
        + validStation + u"]"_s) << true << QStringList { u"a"_s };
    // Decoding does not remove duplicates; FavoritesController::without does that against the
    // favorites already held.
    QTest::newRow("repeats kept for the import to judge")
        << file(marker + uR"("favorites":[)"_s + validStation + u","_s + validStation + u"]"_s) << true
        << QStringList { u"a"_s, u"a"_s };
    // The raw literal leaves the backslash for the JSON parser, so the id arrives as an escape and
    // the name as plain UTF-8. Both must end up as Greek letters.
    QTest::newRow("escaped and raw Greek")
        << file(marker + uR"("favorites":[{"id":"\u03b1","name":"Ράδιο","streamUrl":"https://u"}])"_s) << true
        << QStringList { u"α"_s };
    // Station i gets the id s followed by i, so the expected ids name positions in the list of
    // addresses.
    const auto streams = [&](const QStringList &addresses) {
        QStringList elements;
        for (qsizetype i = 0; i < addresses.size(); ++i)
            elements.append(uR"({"id":"s%1","name":"S","streamUrl":"%2"})"_s.arg(i).arg(addresses.at(i)));
        return file(marker + uR"("favorites":[)"_s + elements.join(u',') + u"]"_s);
    };
    // The addresses at 1, 4 and 7 stay: a scheme in capitals counts as the web, and spaces around
    // an address do no harm. A bare scheme without a host, at 5, is dropped like the foreign
    // schemes and the plain paths.
    QTest::newRow("streams off the web dropped")
        << streams({ u"file:///etc/passwd"_s, u"http://ok"_s, u"ftp://h/s"_s, u"/dev/zero"_s,
               u"HTTPS://Ok/s"_s, u"http://"_s, u"rtsp://h/s"_s, u" https://ok/trimmed "_s, u"u"_s })
        << true << QStringList { u"s1"_s, u"s4"_s, u"s7"_s };
    QTest::newRow("the last of repeated lists counts") << file(marker + uR"("favorites":[)"_s + validStation
        + uR"(],"favorites":[{"id":"b","name":"B","streamUrl":"http://b"}])"_s)
                                                       << true << QStringList { u"b"_s };
    // The later member replaces the list even when it is unusable, so the stations read before it
    // must not be returned.
    QTest::newRow("a later list of the wrong type")
        << file(marker + uR"("favorites":[)"_s + validStation + uR"(],"favorites":7)"_s) << false
        << QStringList();
    QTest::newRow("the last marker counts")
        << file(uR"("app":"boulaki","app":"other","favorites":[])"_s) << false << QStringList();
}

void TestFavoritesTransfer::decodeFile()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QStringList, ids);
    const auto stations = FavoritesTransfer::decodeFile(text);
    QCOMPARE(stations.has_value(), readable);
    // The ids are compared only if there is a value; in rows marked unreadable that column has no
    // effect.
    if (stations)
        QCOMPARE(idsOf(*stations), ids);
}

void TestFavoritesTransfer::fileSizeLimit()
{
    const QString head = uR"({"app":"boulaki","version":1,"favorites":[)"_s + validStation + u"]}"_s;
    // JSON allows spaces after the object, so the padding changes the size and nothing else. The
    // head is pure ASCII, so its characters count the same as its bytes.
    QString text = head + QString(FavoritesTransfer::maxFileBytes - head.size(), u' ');
    QCOMPARE(text.toUtf8().size(), FavoritesTransfer::maxFileBytes);
    QCOMPARE(FavoritesTransfer::decodeFile(text).value_or(QList<Station>()).size(), 1);

    // Still well-formed JSON with the same station; only its size, one byte over, can make it
    // unreadable.
    text.append(u' ');
    QVERIFY(!FavoritesTransfer::decodeFile(text));

    // The limit counts UTF-8 bytes: half as many Greek letters are already one byte too many.
    const QString greekName = QString((FavoritesTransfer::maxFileBytes - head.size()) / 2 + 1, u'α');
    const QString greek = uR"({"app":"boulaki","version":1,"favorites":[{"id":"a","name":")"_s + greekName
        + uR"(","streamUrl":"http://a"}]})"_s;
    // A limit that counted characters would let this text pass: each α is one character of the
    // QString but two bytes of UTF-8.
    QVERIFY(greek.size() < FavoritesTransfer::maxFileBytes);
    QVERIFY(greek.toUtf8().size() > FavoritesTransfer::maxFileBytes);
    QVERIFY(!FavoritesTransfer::decodeFile(greek));
}

void TestFavoritesTransfer::decodeQr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QStringList>("refs");

    const QByteArray mixed = R"(["a",["Ράδιο","http://r"]])";
    const QStringList mixedRefs { u"id:a"_s, u"custom:Ράδιο|http://r"_s };

    QTest::newRow("id and custom pair") << payloadOfJson(mixed) << true << mixedRefs;
    QTest::newRow("empty array") << payloadOfJson("[]") << true << QStringList();
    QTest::newRow("padding present") << u"boulaki:1:i44FAA=="_s << true << QStringList();
    // A string is an id, and an array of exactly two strings is a custom name and stream. The
    // other shapes are skipped one by one: of ten elements only a and the pair N remain.
    QTest::newRow("elements of other shapes") << payloadOfJson(
        R"(["a",["x","y","z"],[1,"u"],["N","http://U"],5,{"id":"b"},null,["only"],[["n"],"u"],[]])")
                                              << true << QStringList { u"id:a"_s, u"custom:N|http://U"_s };
    // The check for web addresses concerns only the pairs; the id between them is kept, as it has
    // no address to judge.
    QTest::newRow("custom streams off the web skipped")
        << payloadOfJson(
               R"([["F","file:///etc/passwd"],"a",["D","/dev/zero"],["H","https://h/s"],["X","x"]])")
        << true << QStringList { u"id:a"_s, u"custom:H|https://h/s"_s };
    QTest::newRow("version digit 2") << payloadOfJson(mixed, u"boulaki:2:"_s) << false << QStringList();
    QTest::newRow("marker in capitals") << payloadOfJson(mixed, u"BOULAKI:1:"_s) << false << QStringList();
    QTest::newRow("text before the marker") << u" "_s + payloadOfJson(mixed) << false << QStringList();
    QTest::newRow("nothing after the marker") << u"boulaki:1:"_s << false << QStringList();
    QTest::newRow("object at the top level") << payloadOfJson(R"({"a":1})") << false << QStringList();
    QTest::newRow("string at the top level") << payloadOfJson(R"("a")") << false << QStringList();
    QTest::newRow("malformed json") << payloadOfJson(R"(["a")") << false << QStringList();
    // The byte CE opens a two-byte sequence, but a quote follows it instead of a second part. The
    // payload is refused, not repaired with a replacement character.
    QTest::newRow("invalid utf-8") << payloadOfJson("[\"\xce\"]") << false << QStringList();
    QTest::newRow("character outside base64url") << u"boulaki:1:i44F*A"_s << false << QStringList();
    QTest::newRow("non-ascii in the body") << u"boulaki:1:i44FAAα"_s << false << QStringList();
    // Five characters: four make three bytes, and the one left over holds six bits, less than a
    // byte. Lengths with two or three left over are valid without padding.
    QTest::newRow("body length one past a multiple of four")
        << u"boulaki:1:i44FA"_s << false << QStringList();
    // The first three bits of FF announce a last block of type 3, which deflate reserves, so
    // inflating fails at once.
    QTest::newRow("not deflate data") << payloadOfDeflated("\xff\xff\xff\xff") << false << QStringList();
    // A stream that breaks off must not yield the part inflated so far.
    QTest::newRow("truncated deflate stream")
        << payloadOfDeflated(rawDeflate(mixed).chopped(2)) << false << QStringList();
    // The stream has to end where the payload ends, even if what came before inflates to valid
    // JSON.
    QTest::newRow("bytes after the deflate stream")
        << payloadOfDeflated(rawDeflate(mixed) + "x") << false << QStringList();
}

void TestFavoritesTransfer::decodeQr()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QStringList, refs);
    const auto decoded = FavoritesTransfer::decodeQr(text);
    QCOMPARE(decoded.has_value(), readable);
    if (decoded)
        QCOMPARE(describe(*decoded), refs);
}

void TestFavoritesTransfer::inflatedSizeLimit()
{
    const qsizetype limit = FavoritesTransfer::maxQrJsonBytes;
    // The brackets and quotes take 4 bytes, so limit − 4 letters fill the limit exactly and limit
    // − 3 exceed it by one. A run of one letter compresses to very little, so it is the inflated
    // size that is tested here, not the length of the payload.
    const QByteArray atLimit = "[\"" + QByteArray(limit - 4, 'a') + "\"]";
    const auto refs = FavoritesTransfer::decodeQr(payloadOfJson(atLimit));
    QVERIFY(refs);
    QCOMPARE(refs->size(), 1);
    QCOMPARE(refs->first().id().value_or(QString()).size(), limit - 4);

    const QByteArray overLimit = "[\"" + QByteArray(limit - 3, 'a') + "\"]";
    QVERIFY(!FavoritesTransfer::decodeQr(payloadOfJson(overLimit)));
}

void TestFavoritesTransfer::manyDistinctMembers()
{
    // Objects with a great many distinct keys once took time quadratic in their number.
    QByteArray members;
    // Each member ends in a comma, so the text can be put in front of any further member. It is
    // used twice in the file, in the outer object and in the station.
    for (int i = 0; i < 100000; ++i)
        members += "\"k" + QByteArray::number(i) + "\":0,";
    QElapsedTimer timer;
    timer.start();

    const QString file = QString::fromUtf8(R"({"app":"boulaki",)" + members + R"("favorites":[{"id":"a",)"
        + members + R"("name":"A","streamUrl":"http://u","city":"Αθήνα"}]})");
    const auto stations = FavoritesTransfer::decodeFile(file);
    QVERIFY(stations);
    QCOMPARE(stations->size(), 1);
    // Outside the macro: moc does not read prefixed raw strings in macro arguments.
    const QString expected
        = uR"({"id":"a","name":"A","streamUrl":"http://u","city":"Αθήνα","genres":[],"source":"curated"})"_s;
    QCOMPARE(toQString(stations->first().toJson().dump()), expected);

    // The cut has to fall between two members. All of them take 1088890 bytes, and half, 544445,
    // ends just after k50504: 98890 bytes up to k9999, then 40505 members of 11 bytes. Another
    // count of members could cut one in two and make the JSON malformed. The half must also fit
    // under maxQrJsonBytes.
    const auto refs = FavoritesTransfer::decodeQr(
        payloadOfJson("[{" + members.first(members.size() / 2) + R"("id":"b"},"a"])"));
    QVERIFY(refs);
    QCOMPARE(describe(*refs), QStringList { u"id:a"_s });

    // Linear parsing takes well under a second here even with sanitizers; quadratic took minutes.
    QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
}

void TestFavoritesTransfer::manyElements_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::newRow("empty objects") << QByteArray("{}");
    QTest::newRow("objects of one unread member") << QByteArray(R"({"x":[1]})");
    QTest::newRow("arrays") << QByteArray("[0]");
    QTest::newRow("stations") << QByteArray(R"({"id":"a","name":"A","streamUrl":"http://a","genres":["x"]})");
}

void TestFavoritesTransfer::manyElements()
{
    // Each element ended once cost a walk over the whole list: 200000 took seconds, and a payload
    // inflating to just under the limit half a minute.
    QFETCH(QByteArray, element);
    const qsizetype fileCount = 200000;
    QByteArray list = element;
    for (qsizetype i = 1; i < fileCount; ++i)
        list += "," + element;
    const QString file = QString::fromUtf8(R"({"app":"boulaki","favorites":[)" + list + "]}");

    // With n elements the text has n · (size + 1) − 1 bytes plus two brackets, which this division
    // keeps just below the limit. For empty objects each element costs 3 bytes.
    const qsizetype payloadCount = (FavoritesTransfer::maxQrJsonBytes - 2) / (element.size() + 1);
    QByteArray payloadList = element;
    for (qsizetype i = 1; i < payloadCount; ++i)
        payloadList += "," + element;
    const QString payload = payloadOfJson("[" + payloadList + "]");

    const test::CpuTimer cpu;
    const auto stations = FavoritesTransfer::decodeFile(file);
    // The uncached call, so that the time measured is that of a real decode.
    const auto refs = FavoritesTransfer::decodeQrUncached(payload);
    const qint64 used = cpu.elapsedMs();
    QVERIFY(stations);
    // Only the row of stations has a streamUrl, and its 200000 equal ids are all kept. In the
    // payload even those are of no use, since an object is neither an id nor a pair.
    QCOMPARE(stations->size(), element.contains("streamUrl") ? fileCount : 0);
    QVERIFY(refs);
    QVERIFY(refs->isEmpty());
    // Linear takes under a second optimised and 9-20 s in the unoptimised sanitizer build;
    // quadratic takes several seconds optimised and minutes here.
    QVERIFY2(used < 45000, qPrintable(u"%1 ms of CPU"_s.arg(used)));
}

void TestFavoritesTransfer::fileFullOfUnusableElements_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::newRow("empty objects") << QByteArray("{}");
    QTest::newRow("id of the wrong type") << QByteArray(R"({"id":1})");
    QTest::newRow("address of the wrong type") << QByteArray(R"({"id":"a","name":"b","streamUrl":7})");
}

void TestFavoritesTransfer::fileFullOfUnusableElements()
{
    // Millions of elements fit under the size limit. Rejecting one once cost an exception, several
    // times the cost of reading it (13 s optimised for a file of empty objects): rejecting must
    // cost little beside reading the text.
    QFETCH(QByteArray, element);
    // Gives 300000 empty objects, 100000 objects with a numeric id or 25000 with a numeric
    // address. The comma is the extra byte in the divisor.
    const qsizetype count = 900000 / (element.size() + 1); // the same length of text for each
    const QByteArray text
        = R"({"app":"boulaki","favorites":[)" + element + ("," + element).repeated(count - 1) + "]}";
    const QString file = QString::fromUtf8(text);

    // The plain reading of the same text serves as the yardstick, so the bound follows the speed
    // of the machine and the build. The callback only counts objects, and the count proves that
    // each element was handed over.
    const test::CpuTimer readCpu;
    qsizetype seen = 0;
    const auto outcome = station_json::read(text, { .listKey = "favorites", .markerKey = "app" },
        [&seen](Json &&value) { seen += value.is_object() ? 1 : 0; });
    const qint64 readMs = readCpu.elapsedMs();
    QVERIFY(outcome.wellFormed);
    QCOMPARE(seen, count);

    const test::CpuTimer decodeCpu;
    const auto stations = FavoritesTransfer::decodeFile(file);
    const qint64 decodeMs = decodeCpu.elapsedMs();
    QVERIFY(stations);
    QVERIFY(stations->isEmpty());
    // Decoding may take twice the reading time; the 100 ms absorb noise when reading is very
    // quick. If reading takes 400 ms, decoding must stay under 900.
    QVERIFY2(decodeMs < 2 * readMs + 100,
        qPrintable(u"reading %1 ms, decoding %2 ms of CPU"_s.arg(readMs).arg(decodeMs)));
}

// The payload holds 100001 ids so that a real decode takes measurable time beside a remembered
// one. At the end a star, which is outside base64url, is added: a fresh decode must refuse that
// text, while an answer from memory would return the old list.
void TestFavoritesTransfer::payloadDecodedOnce()
{
    const QByteArray many = "[" + QByteArray(R"("a",)").repeated(100000) + R"("b"])";
    const QString payload = payloadOfJson(many);
    const test::CpuTimer first;
    const auto decoded = FavoritesTransfer::decodeQr(payload);
    const qint64 firstMs = first.elapsedMs();
    QVERIFY(decoded);
    QCOMPARE(decoded->size(), 100001);
    // The scan screen's check and the import that follows ask for the same payload.
    const test::CpuTimer second;
    const auto again = FavoritesTransfer::decodeQr(payload);
    const qint64 secondMs = second.elapsedMs();
    QVERIFY(again);
    QCOMPARE(describe(*again), describe(*decoded));
    // The repeat may take about a tenth of the first decode: after 200 ms it has to stay under 21.
    // The added 10 keep the test valid when both times round to 0.
    QVERIFY2(secondMs * 10 < firstMs + 10, qPrintable(u"%1 ms, then %2 ms"_s.arg(firstMs).arg(secondMs)));
    // Another text is decoded afresh, not answered from memory.
    QVERIFY(!FavoritesTransfer::decodeQr(payload + u"*"_s));
}

// Version 0 stands for no symbol at all, which is expected for an empty text and for one byte more
// than the largest version holds. The other rows sit on both sides of a capacity, where an error
// of one byte shows.
void TestFavoritesTransfer::qrVersion_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<int>("version");

    // Byte-mode capacities at level M: 14 bytes in version 1, 26 in 2, 2331 in 40.
    QTest::newRow("14 bytes") << payloadOfLength(14) << 1;
    QTest::newRow("15 bytes") << payloadOfLength(15) << 2;
    QTest::newRow("26 bytes") << payloadOfLength(26) << 2;
    QTest::newRow("27 bytes") << payloadOfLength(27) << 3;
    // 10 bytes of prefix and 2321 digits make 2331. Digits packed in the denser numeric mode would
    // fit a smaller version, so 40 shows that they were not.
    QTest::newRow("digits and capitals stay in byte mode") << u"boulaki:1:"_s + QString(2321, u'7') << 40;
    QTest::newRow("2331 bytes") << payloadOfLength(2331) << 40;
    QTest::newRow("2332 bytes") << payloadOfLength(2332) << 0;
    QTest::newRow("empty text") << QString() << 0;
}

void TestFavoritesTransfer::qrVersion()
{
    QFETCH(QString, payload);
    QFETCH(int, version);
    const auto symbol = FavoritesTransfer::qrCode(payload);
    QCOMPARE(symbol.has_value(), version != 0);
    if (symbol) {
        QCOMPARE(symbol->version(), version);
        // A QR symbol has 21 modules a side in version 1 and 4 more with each version, up to 177.
        // The quiet zone is not included.
        QCOMPARE(symbol->size(), 4 * version + 17);
    }
}

// A modulePixels of 0 selects painting into a rectangle of paintedSide; otherwise the symbol makes
// its own image and paintedSide is unused.
void TestFavoritesTransfer::symbolScansBack_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<int>("modulePixels");
    QTest::addColumn<qreal>("paintedSide");

    const Json vectors = loadVectors();
    const QString mixed = toQString(vectors.at("mixed").at("qrPayload").get<std::string>());
    QTest::newRow("mixed favorites as an image") << mixed << 4 << 0.0;
    QTest::newRow("mixed favorites painted at a fractional scale") << mixed << 0 << 301.7;
    QTest::newRow("version 40 as an image") << payloadOfLength(2331) << 3 << 0.0;
}

void TestFavoritesTransfer::symbolScansBack()
{
    QFETCH(QString, payload);
    QFETCH(int, modulePixels);
    QFETCH(qreal, paintedSide);
    const auto symbol = FavoritesTransfer::qrCode(payload);
    QVERIFY(symbol);
    const int side = symbol->size() + 2 * QrSymbol::quietZone;

    QImage image;
    if (modulePixels > 0) {
        image = symbol->toImage(modulePixels);
        QCOMPARE(image.size(), QSize(side * modulePixels, side * modulePixels));
        // The quiet zone ends where the top-left finder pattern begins.
        const int edge = QrSymbol::quietZone * modulePixels;
        QCOMPARE(image.pixel(edge - 1, edge - 1), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(edge, edge), qRgb(0, 0, 0));
        // The first column past the right edge of the symbol must be white, which shows that the
        // symbol ends where its size says.
        QCOMPARE(image.pixel(image.width() - edge, edge), qRgb(255, 255, 255));
    } else {
        image = QImage(400, 400, QImage::Format_RGB32);
        // The gray ground is neither of the expected colors, so a white quiet zone proves that
        // paint fills it itself.
        image.fill(Qt::gray);
        QPainter painter(&image);
        // The fractional corner and side put module edges between pixels; gaps or uneven modules
        // there could spoil the scan. The target ends at about 322 by 332, within the 400 pixels.
        const QRectF target(20.3, 30.6, paintedSide, paintedSide);
        symbol->paint(painter, target, QColor(0x1a, 0x23, 0x50));
        painter.end();
        const qreal module = paintedSide / side;
        const QPointF quiet = target.topLeft() + QPointF(module, module);
        QCOMPARE(image.pixel(quiet.toPoint()), qRgb(255, 255, 255));
        // 4.5 modules in is the centre of the first dark module behind a quiet zone of four, so
        // this number depends on QrSymbol::quietZone. The centre is used because pixels at the
        // edges may be blended.
        const QPointF finder = target.topLeft() + QPointF(4.5 * module, 4.5 * module);
        QCOMPARE(image.pixel(finder.toPoint()), qRgb(0x1a, 0x23, 0x50));
    }
    QCOMPARE(scan(image), payload.toUtf8());
}

QTEST_MAIN(TestFavoritesTransfer)
#include "tst_favorites_transfer.moc"
