// The reader of the directory's stations answer: it must accept exactly what is JSON, report the
// shape, and decode the fields it keeps as a JSON parser would.

#include "data/radio_browser_answer.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace brizolet;
using radio_browser_mapping::DirectoryRecord;

// The first half asks only whether a text is accepted and in what shape; the second half looks at
// the decoded values. The helper stays outside the slots section, as Qt Test would otherwise treat
// it as a test.
class TestRadioBrowserAnswer : public QObject {
    Q_OBJECT

private:
    // Outcome of reading: "malformed", "not an array of objects" or the number of records.
    static QString outcomeOf(const QByteArray &text)
    {
        // The reader reports two kinds of trouble in different ways: broken JSON throws, while
        // valid JSON of another shape returns normally with arrayOfObjects unset. Folding both
        // into one string lets a single table cover them.
        try {
            const auto answer = radio_browser_answer::read(text);
            return answer.arrayOfObjects ? QString::number(answer.records.size())
                                         : u"not an array of objects"_s;
        } catch (const std::runtime_error &) {
            return u"malformed"_s;
        }
    }

private Q_SLOTS:
    // Rows with a number or with "not an array of objects" are valid JSON; the rest must be
    // refused. Many faults sit in a field the mapping does not read, since skipped values have to
    // be checked as strictly as the ones that are kept.
    void grammar_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("empty array") << QByteArray("[]") << u"0"_s;
        QTest::newRow("blanks everywhere") << QByteArray(" \n[ {\t} ,{ } ]\r\n") << u"2"_s;
        // None of the nested values is kept, yet the reader has to step over numbers, literals, an
        // escape and inner brackets to reach the name behind them.
        QTest::newRow("nested values skipped")
            << QByteArray("[{\"x\":[1,-2.5e+3,{\"y\":[true,false,null,\"\\u00e9\"]}],\"name\":\"a\"}]")
            << u"1"_s;
        QTest::newRow("number element") << QByteArray("[1]") << u"not an array of objects"_s;
        // One element of another kind is enough to lose the shape, even after a good object.
        QTest::newRow("mixed elements") << QByteArray("[{},\"x\"]") << u"not an array of objects"_s;
        QTest::newRow("object at the top") << QByteArray("{\"a\":[]}") << u"not an array of objects"_s;
        QTest::newRow("string at the top") << QByteArray("\"x\"") << u"not an array of objects"_s;
        QTest::newRow("null at the top") << QByteArray("null") << u"not an array of objects"_s;
        // Empty text holds no value at all, so it is malformed, unlike "null", which is a value.
        QTest::newRow("nothing") << QByteArray("") << u"malformed"_s;
        QTest::newRow("only blanks") << QByteArray("  ") << u"malformed"_s;
        QTest::newRow("cut short") << QByteArray("[{\"name\":\"a\"") << u"malformed"_s;
        QTest::newRow("trailing comma in array") << QByteArray("[{},]") << u"malformed"_s;
        QTest::newRow("trailing comma in object") << QByteArray("[{\"a\":1,}]") << u"malformed"_s;
        QTest::newRow("missing colon") << QByteArray("[{\"a\" 1}]") << u"malformed"_s;
        QTest::newRow("number as key") << QByteArray("[{1:2}]") << u"malformed"_s;
        QTest::newRow("single quotes") << QByteArray("[{'a':1}]") << u"malformed"_s;
        // Two faults that cancel out for a walk that reads only what it needs: a stray colon after
        // a value the mapping reads, and a brace where a bracket closes.
        QTest::newRow("stray colon and a swapped closer")
            << QByteArray("[{\"stationuuid\":\"a\":\"b\",\"x\":[{\"y\":[true]}}]}]") << u"malformed"_s;
        QTest::newRow("stray colon, brackets balanced")
            << QByteArray("[{\"name\":\"a\":\"b\",\"x\":[1]}]") << u"malformed"_s;
        QTest::newRow("brace closes a bracket") << QByteArray("[{\"x\":[1}]}]") << u"malformed"_s;
        // The name ends in an escaped backslash right before its closing quote. A reader that only
        // looked at the character before a quote would take that quote as escaped and run on past
        // the end of the string.
        QTest::newRow("escaped quotes in strings")
            << QByteArray("[{\"name\":\"a \\\"q\\\" \\\\\",\"x\":\"\\\\\\\"\"}]") << u"1"_s;
        QTest::newRow("leading zero") << QByteArray("[{\"bitrate\":0128}]") << u"malformed"_s;
        QTest::newRow("bare point") << QByteArray("[{\"bitrate\":.5}]") << u"malformed"_s;
        QTest::newRow("point without decimals") << QByteArray("[{\"bitrate\":1.}]") << u"malformed"_s;
        QTest::newRow("lone minus") << QByteArray("[{\"bitrate\":-}]") << u"malformed"_s;
        QTest::newRow("plus sign") << QByteArray("[{\"bitrate\":+1}]") << u"malformed"_s;
        QTest::newRow("exponent without digits") << QByteArray("[{\"bitrate\":1e}]") << u"malformed"_s;
        QTest::newRow("misspelt literal") << QByteArray("[{\"name\":nul}]") << u"malformed"_s;
        QTest::newRow("raw tab in string") << QByteArray("[{\"name\":\"a\tb\"}]") << u"malformed"_s;
        // This escape exists in C++ but not in JSON.
        QTest::newRow("unknown escape") << QByteArray("[{\"name\":\"\\x41\"}]") << u"malformed"_s;
        // Only three hex digits come before the closing quote; four are required.
        QTest::newRow("short unicode escape") << QByteArray("[{\"name\":\"\\u00e\"}]") << u"malformed"_s;
        QTest::newRow("text after the value") << QByteArray("[] []") << u"malformed"_s;
        // The closing bracket belongs to the string that never ends, so it closes nothing.
        QTest::newRow("unterminated string") << QByteArray("[{\"name\":\"abc]") << u"malformed"_s;
        // The byte C3 announces a two-byte character, but 28 is a plain "(" and cannot continue
        // it.
        QTest::newRow("invalid UTF-8") << QByteArray("[{\"name\":\"\xc3\x28\"}]") << u"malformed"_s;
        // The brackets balance, so the grammar alone would accept this. It is the reader's depth
        // limit that refuses it.
        QTest::newRow("nested too deeply") << QByteArray(300, '[') + QByteArray(300, ']') << u"malformed"_s;
    }

    void grammar()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, outcome);
        QCOMPARE(outcomeOf(text), outcome);
    }

    // Offsets count bytes from 0. In this text the comma is at 7 and the brace that stands in
    // place of a key at 8.
    void malformedSaysWhere()
    {
        try {
            (void)radio_browser_answer::read("[{\"a\":1,}]");
            QFAIL("accepted");
        } catch (const std::runtime_error &error) {
            // Where the key should have been, and why.
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.startsWith(u"Malformed JSON at offset 8: "_s), qPrintable(message));
            // The expected beginning is 28 characters long, so anything beyond that is the reason.
            QVERIFY2(message.size() > 28, qPrintable(message));
        }
    }

    void fieldsDecoded()
    {
        // One record with each kind of value. The keys "extra" and "name_other" must be ignored;
        // the second begins like a known key, so keys have to match as a whole.
        const QByteArray text
            = "[{\"stationuuid\":\"u-1\",\"n\\u0061me\":\"\\u0394\\u03af\\u03b5\\u03c3\\u03b7 "
              "\\\"101\\/3\\\"\\n\\t\\\\\",\"url\":null,\"url_resolved\":\"http://x/\\ud83d\\ude00\","
              "\"bitrate\":-1.5E2,\"favicon\":[\"x\"],\"tags\":{\"a\":1},\"state\":true,"
              "\"extra\":\"ignored\",\"name_other\":\"x\",\"name\":\"Δίεση\"}]";
        const auto answer = radio_browser_answer::read(text);
        QCOMPARE(answer.records.size(), 1);
        const DirectoryRecord &r = answer.records.first();
        using Type = DirectoryRecord::Type;
        QCOMPARE(r.fields[DirectoryRecord::stationuuid].text, u"u-1"_s);
        // The key was escaped, and it came twice: the later value wins.
        QCOMPARE(r.fields[DirectoryRecord::name].text, u"Δίεση"_s);
        QCOMPARE(r.fields[DirectoryRecord::url].type, Type::null);
        // The two escapes form a surrogate pair and must come out as one character.
        QCOMPARE(r.fields[DirectoryRecord::urlResolved].text, u"http://x/😀"_s);
        QCOMPARE(r.fields[DirectoryRecord::bitrate].type, Type::number);
        QCOMPARE(r.fields[DirectoryRecord::bitrate].number, -150.0);
        // Arrays, objects and booleans are no use to these fields, so they are marked as "other"
        // and not turned into text.
        QCOMPARE(r.fields[DirectoryRecord::favicon].type, Type::other);
        QCOMPARE(r.fields[DirectoryRecord::tags].type, Type::other);
        QCOMPARE(r.fields[DirectoryRecord::state].type, Type::other);

        // In the text above, the escaped name was overwritten by the later one, so its escapes are
        // checked here on their own, with the rest of the short ones added. An escaped slash
        // becomes a plain slash.
        const auto escaped = radio_browser_answer::read(
            "[{\"name\":\"\\u0394\\u03af\\u03b5\\u03c3\\u03b7 \\\"101\\/3\\\"\\n\\t\\\\\\b\\f\\r\"}]");
        QCOMPARE(
            escaped.records.first().fields[DirectoryRecord::name].text, u"Δίεση \"101/3\"\n\t\\\b\f\r"_s);
    }

    // A key that never appears must look the same as an explicit null. The text is a null string
    // and not merely an empty one.
    void missingFieldsReadAsNull()
    {
        const auto answer = radio_browser_answer::read("[{\"stationuuid\":\"a\"}]");
        QCOMPARE(answer.records.first().fields[DirectoryRecord::name].type, DirectoryRecord::Type::null);
        QVERIFY(answer.records.first().fields[DirectoryRecord::name].text.isNull());
    }

    // A double reaches roughly 1e308, so 400 digits overflow it without any exponent. Results that
    // are too large become infinity with their sign kept, and those that are too small become 0;
    // neither makes the text malformed.
    void numbersBeyondDouble_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<double>("expected");
        const QByteArray zeros(400, '0');
        QTest::newRow("large exponent") << QByteArray("1e999") << HUGE_VAL;
        QTest::newRow("large exponent, negative") << QByteArray("-1e999") << -HUGE_VAL;
        QTest::newRow("small exponent") << QByteArray("1e-999") << 0.0;
        QTest::newRow("many digits") << "1" + zeros << HUGE_VAL;
        QTest::newRow("many digits, negative") << "-1" + zeros << -HUGE_VAL;
        QTest::newRow("many zeros after the point") << "0." + zeros + "1" << 0.0;
        // 1e400 times 1e-5 is still 1e395, so the negative exponent does not save it.
        QTest::newRow("many digits, negative exponent") << "1" + zeros + "e-5" << HUGE_VAL;
        QTest::newRow("many zeros after the point, positive exponent") << "0." + zeros + "1e5" << 0.0;
        QTest::newRow("many zeros after the point, large exponent") << "0." + zeros + "1e800" << HUGE_VAL;
        // 400 zeros and then a 1 is 1e-401, and with the exponent 450 that makes 1e49. Digits and
        // exponent have to be judged together: neither part fits a double alone, but the result
        // does.
        QTest::newRow("in range after all") << "0." + zeros + "1e450" << 1e49;
    }

    void numbersBeyondDouble()
    {
        QFETCH(QByteArray, number);
        QFETCH(double, expected);
        const auto answer = radio_browser_answer::read("[{\"bitrate\":" + number + "}]");
        const double value = answer.records.at(0).fields[DirectoryRecord::bitrate].number;
        QCOMPARE(value, expected);
        // 0.0 and -0.0 compare as equal, so the sign is checked separately.
        QCOMPARE(std::signbit(value), std::signbit(expected));
    }

    void byteOrderMarkInStringKept()
    {
        // These three bytes are U+FEFF, which a UTF-8 decoder may drop at the start of its input.
        // It is tried at the start of a string and right after an escape, where decoding may begin
        // anew. The literal is split because the "a" would otherwise be read as another hex digit
        // of the escape before it.
        const auto answer = radio_browser_answer::read("[{\"name\":\"\xEF\xBB\xBF"
                                                       "a\",\"url\":\"x\\n\xEF\xBB\xBF\"}]");
        QCOMPARE(answer.records.first().fields[DirectoryRecord::name].text, u"\uFEFFa"_s);
        QCOMPARE(answer.records.first().fields[DirectoryRecord::url].text, u"x\n\uFEFF"_s);
    }

    void loneSurrogateKept()
    {
        // Exactly four hex digits belong to the escape, so the "b" after them is a letter of the
        // name.
        const auto answer = radio_browser_answer::read("[{\"name\":\"a\\ud800b\"}]");
        const QString name = answer.records.first().fields[DirectoryRecord::name].text;
        // An "a", the unpaired half and a "b". The half is kept as one UTF-16 unit, neither
        // dropped nor replaced.
        QCOMPARE(name.size(), 3);
        QCOMPARE(name.at(1).unicode(), char16_t(0xD800));
    }
};

QTEST_GUILESS_MAIN(TestRadioBrowserAnswer)
#include "tst_radio_browser_answer.moc"
