// The list models behind the station views: a station list changes row by row, and its filtered
// view narrows and widens as removals and insertions, so views keep the rows that stay.

#include "state/station_filter_model.h"
#include "state/station_list_model.h"
#include "util/greek_text.h"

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

QStringList idsOf(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row, 0), StationListModel::IdRole).toString());
    return ids;
}

QStringList idsOfStations(const QList<Station> &stations)
{
    QStringList ids;
    for (const Station &station : stations)
        ids.append(station.id());
    return ids;
}

// Every signal a view follows, counted.
struct Changes {
    QSignalSpy removed;
    QSignalSpy inserted;
    QSignalSpy moved;
    QSignalSpy changed;
    QSignalSpy layouts;
    QSignalSpy resets;

    explicit Changes(const QAbstractItemModel *model)
        : removed(model, &QAbstractItemModel::rowsRemoved)
        , inserted(model, &QAbstractItemModel::rowsInserted)
        , moved(model, &QAbstractItemModel::rowsMoved)
        , changed(model, &QAbstractItemModel::dataChanged)
        , layouts(model, &QAbstractItemModel::layoutChanged)
        , resets(model, &QAbstractItemModel::modelReset)
    { }
};

} // namespace

class TestStationListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filterChangesAsRows_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("removals");
        QTest::addColumn<int>("insertions");

        const QStringList all { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s };
        QTest::newRow("narrowing: three runs removed")
            << u""_s << u"ta"_s << QStringList { u"b"_s, u"d"_s, u"f"_s } << 3 << 0;
        QTest::newRow("widening: three runs inserted") << u"ta"_s << u""_s << all << 0 << 3;
        QTest::newRow("narrowing further") << u"ta"_s << u"elt"_s << QStringList { u"d"_s } << 2 << 0;
        QTest::newRow("everything goes") << u""_s << u"qq"_s << QStringList {} << 1 << 0;
        QTest::newRow("from nothing") << u"qq"_s << u""_s << all << 0 << 1;
        QTest::newRow("Greek capitals and accents") << u""_s << u"ΖΉΤΑ"_s << QStringList { u"f"_s } << 1 << 0;
    }

    void filterChangesAsRows()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, shown);
        QFETCH(int, removals);
        QFETCH(int, insertions);

        StationListModel source;
        source.setStations({ make(u"a"_s, u"Alpha"_s), make(u"b"_s, u"Beta"_s), make(u"c"_s, u"Gamma"_s),
            make(u"d"_s, u"Delta"_s), make(u"e"_s, u"Epsilon"_s), make(u"f"_s, u"Ζήτα"_s) });
        StationFilterModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const StationCategory all;
        model.setFilter(all, searchKeyOf(before));
        const QPersistentModelIndex last = model.index(model.rowCount() - 1, 0);
        Changes changes(&model);
        QSignalSpy count(&model, &StationFilterModel::countChanged);

        model.setFilter(all, searchKeyOf(after));
        QCOMPARE(idsOf(model), shown);
        QCOMPARE(idsOfStations(model.stations()), shown);
        QCOMPARE(changes.removed.size(), removals);
        QCOMPARE(changes.inserted.size(), insertions);
        QCOMPARE(changes.moved.size() + changes.layouts.size() + changes.resets.size(), 0);
        QCOMPARE(count.size(), 1); // once for the new filter, not once per run of rows
        QCOMPARE(model.count(), shown.size());
        // A row that stays keeps its index.
        if (last.isValid() && shown.contains(last.data(StationListModel::IdRole).toString()))
            QCOMPARE(last.row(), shown.indexOf(last.data(StationListModel::IdRole).toString()));
        model.setFilter(all, searchKeyOf(after)); // the same filter again: nothing
        QCOMPARE(changes.removed.size(), removals);
        QCOMPARE(changes.inserted.size(), insertions);
    }

    void filterHidesAndFollowsItsList()
    {
        StationListModel source;
        source.setStations(list({ u"a"_s, u"b"_s, u"c"_s }));
        StationFilterModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const StationCategory all;
        Changes changes(&model);

        model.setFilter(all, QString(), false);
        QCOMPARE(model.count(), 0);
        QVERIFY(!model.get(0).isValid());
        model.setFilter(all, QString(), true);
        QCOMPARE(idsOf(model), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
        QCOMPARE(changes.removed.size(), 1);
        QCOMPARE(changes.inserted.size(), 1);

        // Edits of the list reach the filtered view as the same rows.
        model.setFilter(all, searchKeyOf(u"b"_s));
        source.insert(0, { make(u"x"_s, u"Bravo"_s) });
        source.removeAt(2);
        QCOMPARE(idsOf(model), QStringList { u"x"_s });
        QCOMPARE(model.get(0).name(), u"Bravo"_s);
        QCOMPARE(changes.resets.size(), 0);
    }

    void editsAsSingleRows()
    {
        StationListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStations(list({ u"a"_s, u"b"_s, u"c"_s, u"d"_s }));
        Changes changes(&model);
        QSignalSpy count(&model, &StationListModel::countChanged);

        model.move(0, 2);
        QCOMPARE(idsOf(model), (QStringList { u"b"_s, u"c"_s, u"a"_s, u"d"_s }));
        model.move(3, 0);
        QCOMPARE(idsOf(model), (QStringList { u"d"_s, u"b"_s, u"c"_s, u"a"_s }));
        QCOMPARE(changes.moved.size(), 2);
        model.removeAt(1);
        model.insert(3, { make(u"x"_s), make(u"y"_s) });
        QCOMPARE(idsOf(model), (QStringList { u"d"_s, u"c"_s, u"a"_s, u"x"_s, u"y"_s }));
        QCOMPARE(changes.removed.size(), 1);
        QCOMPARE(changes.inserted.size(), 1);
        QCOMPARE(count.size(), 2);
        model.replace(2, make(u"a"_s, u"Renamed"_s));
        model.replace(2, make(u"a"_s, u"Renamed"_s)); // the same record again: nothing
        QCOMPARE(changes.changed.size(), 1);
        QCOMPARE(model.get(2).name(), u"Renamed"_s);
        QCOMPARE(changes.resets.size() + changes.layouts.size(), 0);
    }

    void newListReplacesTheRows()
    {
        StationListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStations(list({ u"a"_s, u"b"_s }));
        Changes changes(&model);
        model.setStations(list({ u"b"_s, u"a"_s, u"a"_s }));
        QCOMPARE(idsOf(model), (QStringList { u"b"_s, u"a"_s, u"a"_s }));
        QCOMPARE(changes.removed.size(), 1);
        QCOMPARE(changes.inserted.size(), 1);
        QCOMPARE(changes.resets.size(), 0);
        model.setStations({});
        QCOMPARE(model.count(), 0);
        QCOMPARE(changes.removed.size(), 2);
        QCOMPARE(changes.inserted.size(), 1);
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
        QCOMPARE(model.data(model.index(1, 0), StationListModel::NameRole).toString(), u"Renamed"_s);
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
        const auto value = [&](int row, const QByteArray &role) {
            return model.data(model.index(row, 0), roles.key(role));
        };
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
        QCOMPARE(value(0, "kind").value<StationListModel::RowKind>(), StationListModel::RowKind::Station);
    }
};

QTEST_GUILESS_MAIN(TestStationListModel)
#include "tst_station_list_model.moc"
