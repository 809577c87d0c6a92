/*
 * Checks which stations of an import count as new beside the favorites already held.
 * FavoritesController::without takes both lists and returns the incoming stations that are left,
 * in their order, with repeats inside the import dropped too. Small cases fix the rules and one
 * large case bounds the time.
 */
#include "cpu_timer.h"
#include "state/favorites_controller.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// Directory stations share one default stream, so the row that keeps both a and b also shows that
// a common stream does not make them duplicates.
Station directory(const QString &id, const QString &stream = u"http://s/x"_s)
{
    return Station(id, id, stream, { .source = StationSource::radioBrowser });
}

Station custom(const QString &id, const QString &stream)
{
    return Station::custom(id, stream, id);
}

QStringList idsOf(const QList<Station> &stations)
{
    QStringList ids;
    for (const Station &station : stations)
        ids.append(station.id());
    return ids;
}

} // namespace

class TestFavoritesImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void duplicates_data()
    {
        QTest::addColumn<QList<Station>>("existing");
        QTest::addColumn<QList<Station>>("incoming");
        QTest::addColumn<QStringList>("kept");

        QTest::newRow("same id as a favorite")
            << QList { directory(u"a"_s) }
            << QList { directory(u"a"_s, u"http://other"_s), directory(u"b"_s) } << QStringList { u"b"_s };
        QTest::newRow("repeat inside the import")
            << QList<Station>() << QList { directory(u"a"_s), directory(u"b"_s), directory(u"a"_s) }
            << QStringList { u"a"_s, u"b"_s };
        QTest::newRow("two custom stations of one stream")
            << QList { custom(u"c1"_s, u"http://mine"_s) }
            << QList { custom(u"c2"_s, u"http://mine"_s), custom(u"c3"_s, u"http://yours"_s) }
            << QStringList { u"c3"_s };
        // Two custom stations are the same when their streams are, whatever their ids, and the
        // first one stays.
        QTest::newRow("custom repeat inside the import")
            << QList<Station>() << QList { custom(u"c1"_s, u"http://m"_s), custom(u"c2"_s, u"http://m"_s) }
            << QStringList { u"c1"_s };
        // The stream rule needs a custom station on both sides: d and c share a stream, yet c is
        // new.
        QTest::newRow("one stream, only one of them custom")
            << QList { directory(u"d"_s, u"http://m"_s) } << QList { custom(u"c"_s, u"http://m"_s) }
            << QStringList { u"c"_s };
        QTest::newRow("a directory station after a custom one of its stream")
            << QList<Station>() << QList { custom(u"c"_s, u"http://m"_s), directory(u"d"_s, u"http://m"_s) }
            << QStringList { u"c"_s, u"d"_s };
    }

    void duplicates()
    {
        QFETCH(QList<Station>, existing);
        QFETCH(QList<Station>, incoming);
        QFETCH(QStringList, kept);
        QCOMPARE(idsOf(FavoritesController::without(existing, incoming)), kept);
    }

    void hundredThousandStations()
    {
        // Every station was once compared with every other: minutes for an import this size.
        const int count = 100000;
        QList<Station> existing, incoming;
        for (int i = 0; i < count; ++i) {
            existing.append(directory(u"rb:%1"_s.arg(i)));
            // Odd stations take directory ids from rb:100001 up, past the existing rb:0 to
            // rb:99999; even ones are custom, each with its own stream. So none of them repeats a
            // favorite.
            incoming.append(i % 2 ? directory(u"rb:%1"_s.arg(count + i))
                                  : custom(u"c%1"_s.arg(i), u"http://s/%1"_s.arg(i)));
        }
        const test::CpuTimer cpu;
        // The import is passed twice over: of 200000 stations the second 100000 must drop out as
        // repeats.
        const QList<Station> kept = FavoritesController::without(existing, incoming + incoming);
        const qint64 used = cpu.elapsedMs();
        QCOMPARE(kept.size(), count);
        QVERIFY2(used < 3000, qPrintable(u"%1 ms of CPU"_s.arg(used)));
    }
};

QTEST_GUILESS_MAIN(TestFavoritesImport)
#include "tst_favorites_import.moc"
