// The checks of the custom station sheet's two fields.

#include "state/custom_station_form.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace brizolet;

// Table-driven checks of two static validators that keep no state between calls. Each row pairs an
// input with whether it should be accepted. A validator answers with an empty string for good
// input and with one fixed Greek message per field for any refusal in these tables, so the
// expected text follows from the flag alone.
class TestCustomStationForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validateUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("https") << u"https://radio.example.gr/live.mp3"_s << true;
        QTest::newRow("http with port and query") << u"http://10.0.0.5:8000/stream?type=.mp3"_s << true;
        QTest::newRow("scheme in capitals") << u"HTTP://RADIO.EXAMPLE.GR/live"_s << true;
        // Surrounding blanks and the line break must not cause a refusal, as pasted text often has
        // them.
        QTest::newRow("white space around") << u"  https://radio.example.gr/a.pls \n"_s << true;
        QTest::newRow("ftp") << u"ftp://radio.example.gr/live.mp3"_s << false;
        QTest::newRow("no scheme") << u"radio.example.gr/live.mp3"_s << false;
        // The third slash starts the path, which leaves the host empty.
        QTest::newRow("http without host") << u"http:///live.mp3"_s << false;
        QTest::newRow("scheme only") << u"http://"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank") << u"   "_s << false;
        QTest::newRow("does not parse") << u"http://exa mple.gr/live"_s << false;
        // Finding "http" somewhere in the text is not enough; the scheme here is file.
        QTest::newRow("other scheme with http inside") << u"file://http.example/x"_s << false;
    }

    void validateUrl()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // QString compares null and empty as equal, so either one counts as accepted.
        QCOMPARE(CustomStationForm::validateUrl(text),
            accepted ? QString() : u"Γράψε μια διεύθυνση που ξεκινά με http:// ή https://"_s);
    }

    void validateName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("a name") << u"Ράδιο Γειτονιά"_s << true;
        QTest::newRow("spaces around") << u"  Ράδιο  "_s << true;
        QTest::newRow("empty") << QString() << false;
        // White space alone, tabs included, counts as no name.
        QTest::newRow("blank") << u" \t "_s << false;
    }

    void validateName()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(
            CustomStationForm::validateName(text), accepted ? QString() : u"Δώσε ένα όνομα στον σταθμό"_s);
    }
};

QTEST_GUILESS_MAIN(TestCustomStationForm)
#include "tst_custom_station_form.moc"
