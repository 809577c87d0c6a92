// The list model behind the station views: a new list arrives as the row changes it implies, so
// views keep the rows that stay.

#include "state/station_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

Station make(const QString &id, const QString &name = {})
{
    return Station(id, name.isEmpty() ? u"Station "_s + id : name, u"http://s/"_s + id);
}

QList<Station> list(const QStringList &ids)
{
    QList<Station> stations;
    for (const QString &id : ids)
        stations.append(make(id));
    return stations;
}

QStringList idsOf(const StationListModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), StationListModel::IdRole).toString());
    return ids;
}

} // namespace

class TestStationListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changesAsRows_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("removals");
        QTest::addColumn<int>("insertions");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("resets");

        const QStringList abcdef { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s };
        QTest::newRow("narrowing: two runs removed")
            << abcdef << QStringList { u"a"_s, u"d"_s, u"f"_s } << 2 << 0 << 0 << 0;
        QTest::newRow("widening: two runs inserted")
            << QStringList { u"b"_s, u"e"_s } << abcdef << 0 << 3 << 0 << 0;
        QTest::newRow("everything goes") << abcdef << QStringList {} << 1 << 0 << 0 << 0;
        QTest::newRow("from nothing") << QStringList {} << abcdef << 0 << 1 << 0 << 0;
        QTest::newRow("one moved down")
            << abcdef << QStringList { u"b"_s, u"c"_s, u"a"_s, u"d"_s, u"e"_s, u"f"_s } << 0 << 0 << 1 << 0;
        QTest::newRow("one moved up")
            << abcdef << QStringList { u"a"_s, u"e"_s, u"b"_s, u"c"_s, u"d"_s, u"f"_s } << 0 << 0 << 1 << 0;
        QTest::newRow("removed, moved and inserted")
            << abcdef << QStringList { u"x"_s, u"c"_s, u"b"_s, u"d"_s, u"f"_s } << 2 << 1 << 1 << 0;
        QTest::newRow("tangled: reset")
            << abcdef << QStringList { u"f"_s, u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s } << 0 << 0 << 0 << 1;
        QTest::newRow("repeated id: reset") << abcdef << QStringList { u"a"_s, u"a"_s } << 0 << 0 << 0 << 1;
    }

    void changesAsRows()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, removals);
        QFETCH(int, insertions);
        QFETCH(int, moves);
        QFETCH(int, resets);

        StationListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStations(list(before));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy count(&model, &StationListModel::countChanged);

        model.setStations(list(after));
        QCOMPARE(idsOf(model), after);
        QCOMPARE(removed.size(), removals);
        QCOMPARE(inserted.size(), insertions);
        QCOMPARE(moved.size(), moves);
        QCOMPARE(reset.size(), resets);
        QCOMPARE(count.size(), before.size() == after.size() ? 0 : 1);
    }

    void sameListSignalsNothing()
    {
        StationListModel model;
        const QList<Station> stations = list({ u"a"_s, u"b"_s });
        model.setStations(stations);
        QSignalSpy any(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy layout(&model, &QAbstractItemModel::rowsInserted);
        // Equal records that are separate objects, and the very same records.
        model.setStations(list({ u"a"_s, u"b"_s }));
        model.setStations(stations);
        QCOMPARE(any.size(), 0);
        QCOMPARE(layout.size(), 0);
    }

    void repeatedIdsThenUniqueAgain()
    {
        // A list with a repeated id can only be shown by a reset, and so can the next one, which
        // must not be matched against rows that cannot be told apart; after that, row changes.
        StationListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setStations(list({ u"a"_s, u"b"_s, u"a"_s }));
        model.setStations(list({ u"a"_s, u"b"_s }));
        QCOMPARE(reset.size(), 2);
        model.setStations(list({ u"b"_s }));
        QCOMPARE(reset.size(), 2);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(idsOf(model), QStringList { u"b"_s });
    }

    void changedRecordUpdatesItsRow()
    {
        StationListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStations(list({ u"a"_s, u"b"_s, u"c"_s }));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setStations({ make(u"a"_s), make(u"b"_s, u"Renamed"_s), make(u"c"_s) });
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(model.data(model.index(1), StationListModel::NameRole).toString(), u"Renamed"_s);
    }

    void rolesAndGet()
    {
        StationListModel model;
        const Station custom = Station::custom(u"Δικό μου"_s, u"http://mine/s"_s);
        const Station curated(u"c1"_s, u"Sfera"_s, u"http://sfera/s"_s,
            { .frequency = u"102.2"_s,
                .city = u"Αθήνα"_s,
                .logoUrl = u"https://l/s.png"_s,
                .logoAsset = u"s.png"_s });
        model.setStations({ curated, custom });
        const QHash<int, QByteArray> roles = model.roleNames();
        const auto value
            = [&](int row, const QByteArray &role) { return model.data(model.index(row), roles.key(role)); };
        QCOMPARE(value(0, "name").toString(), u"Sfera"_s);
        QCOMPARE(value(0, "subtitle").toString(), u"102.2 · Αθήνα"_s);
        QCOMPARE(value(0, "frequency").toString(), u"102.2"_s);
        QCOMPARE(value(0, "city").toString(), u"Αθήνα"_s);
        QCOMPARE(value(0, "logoUrl").toString(), u"https://l/s.png"_s);
        QCOMPARE(value(0, "logoAsset").toString(), u"s.png"_s);
        QCOMPARE(value(0, "station").value<Station>().id(), u"c1"_s);
        QCOMPARE(value(1, "isCustom").toBool(), true);
        QCOMPARE(value(1, "subtitle").toString(), u"Δικός σου σταθμός"_s);
        QCOMPARE(model.get(1).id(), custom.id());
        QVERIFY(!model.get(2).isValid());
        QVERIFY(!model.get(-1).isValid());
        QCOMPARE(model.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestStationListModel)
#include "tst_station_list_model.moc"
