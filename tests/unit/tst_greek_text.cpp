#include "util/greek_text.h"

#include <QTest>

using namespace Qt::StringLiterals;
using brizolet::searchKeyOf;

class TestGreekText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("key");
        // Worked examples
        QTest::newRow("radio athens") << u"Ραδιόφωνο 99,5 Αθήνα"_s << u"radiofono 99.5 athina"_s;
        QTest::newRow("capitals with dialytika") << u"ΣΚΑΪ 100,3"_s << u"skai 100.3"_s;
        QTest::newRow("thessaloniki") << u"Θεσσαλονίκη"_s << u"thessaloniki"_s;
        QTest::newRow("symbols") << u"Ψυχή & Ξύλο!"_s << u"psyxi ksylo"_s;
        QTest::newRow("latin accents") << u"Café del Mar"_s << u"cafe del mar"_s;
        QTest::newRow("unlisted latin accent") << u"Ö3 Radio"_s << u"3 radio"_s;
        // Greek capitals, with tonos and dialytika, lower through Unicode before the table
        QTest::newRow("capitals with tonos") << u"ΆΈΉΊΌΎΏ"_s << u"aeiioyo"_s;
        QTest::newRow("capital dialytika") << u"ΪΫ"_s << u"iy"_s;
        QTest::newRow("small with dialytika and tonos") << u"ΐΰ"_s << u"iy"_s;
        QTest::newRow("whole alphabet") << u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"_s << u"avgdezithiklmnksoprstyfxpso"_s;
        // One character at a time: no digraph rules
        QTest::newRow("no digraphs") << u"Μπουζούκι γγ αι"_s << u"mpoyzoyki gg ai"_s;
        QTest::newRow("final and medial sigma") << u"Σεισμός ΣΟΣ"_s << u"seismos sos"_s;
        // Punctuation, other scripts, spacing
        QTest::newRow("only punctuation") << u"!!! --- ???"_s << QString();
        QTest::newRow("other script") << u"Радио 日本"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks and tabs") << u"  \tΚόσμος \n\n FM  "_s << u"kosmos fm"_s;
        QTest::newRow("comma equals point") << u"99,5"_s << u"99.5"_s;
        QTest::newRow("outside the BMP is one space") << u"a😀b"_s << u"a b"_s;
        QTest::newRow("latin transliteration agrees") << u"θξψχβηιυ"_s << u"thkspsxviiy"_s;
        QTest::newRow("capital latin") << u"ROCK FM"_s << u"rock fm"_s;
    }

    void keys()
    {
        QFETCH(QString, input);
        QFETCH(QString, key);
        QCOMPARE(searchKeyOf(input), key);
    }

    void malformedTextNeverBreaks()
    {
        // Lone surrogates, as left by a bad conversion, become spaces like any other unknown code point.
        const QChar loneHigh(char16_t(0xD800)), loneLow(char16_t(0xDC00));
        QCOMPARE(searchKeyOf(QString(loneHigh) + u"ab"_s + loneLow + u"c"_s + loneHigh), u"ab c"_s);
        // Invalid UTF-8 decodes to replacement characters, which become spaces.
        const QByteArray invalid("\xce\xb1\xff\xfe\xce\x92\xc0\x80x", 9);
        QCOMPARE(searchKeyOf(QString::fromUtf8(invalid)), u"a v x"_s);
    }

    void keyIsInItsOwnAlphabet()
    {
        // Whatever goes in, only [a-z0-9. ] comes out, without edge or double spaces.
        QString all;
        for (char32_t c = 1; c < 0x3000; ++c)
            all += QString::fromUcs4(&c, 1);
        const QString key = searchKeyOf(all);
        QVERIFY(!key.startsWith(u' ') && !key.endsWith(u' ') && !key.contains(u"  "_s));
        for (QChar c : key)
            QVERIFY2((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u' ',
                qPrintable(QString(c)));
    }
};

QTEST_GUILESS_MAIN(TestGreekText)
#include "tst_greek_text.moc"
