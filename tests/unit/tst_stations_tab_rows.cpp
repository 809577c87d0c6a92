// The rows of the stations tab: which rows a state shows, and that a new filter result reaches
// the view as row changes only, never as a reset.

#include "state/station_filter_model.h"
#include "ui/stations/stations_tab_rows.h"
#include "util/greek_text.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// Builds small station lists from id strings, puts them behind two filters as a Fixture, and
// compares the rows of StationsTabRows with a comma-separated text made by describe(). The tests
// change the source lists, the search text, the switch or the load state, and then read the joined
// model again. Signal spies are created after the setup, so they count only what the step under
// test causes. A model tester in the Fixture watches every announced row change meanwhile. Ids are
// split at commas and empty parts skipped, so "" gives an empty list, while a repeated id as in
// "c,c,d" stays repeated.
QList<Station> list(const QString &ids)
{
    QList<Station> stations;
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts))
        stations.append(Station(id, u"Station "_s + id, u"http://s/"_s + id));
    return stations;
}

// Each row as its kind, station rows as their id: "showAll,a,b,header,loading,x,spacer".
QString describe(const StationsTabRows &rows)
{
    using Kind = StationListModel::RowKind;
    // Kind::Station is left out on purpose: such a row is described by its id. A kind without a
    // name here shows as "?", which makes the comparison fail visibly.
    static const QHash<Kind, QString> names { { Kind::ShowAll, u"showAll"_s }, { Kind::Empty, u"empty"_s },
        { Kind::Header, u"header"_s }, { Kind::Loading, u"loading"_s }, { Kind::Error, u"error"_s },
        { Kind::Spacer, u"spacer"_s } };
    QStringList parts;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex index = rows.index(row, 0);
        // The kind is read through the model role and through kindAt(), and a disagreement
        // replaces the row's text. Each comparison of rows thereby also checks that the two ways
        // to ask agree.
        const Kind kind = rows.data(index, StationListModel::KindRole).value<Kind>();
        parts.append(kind != rows.kindAt(row) ? u"kindAt differs"_s
                : kind == Kind::Station       ? rows.data(index, StationListModel::IdRole).toString()
                                              : names.value(kind, u"?"_s));
    }
    return parts.join(u',');
}

StationsController::LoadState loadStateNamed(const QString &name)
{
    using State = StationsController::LoadState;
    static const QHash<QString, State> states { { u"idle"_s, State::Idle }, { u"loading"_s, State::Loading },
        { u"loaded"_s, State::Loaded }, { u"error"_s, State::Error } };
    // An unknown name gives the value-initialised State instead of an error, so a typing mistake
    // in a test row would go unnoticed here.
    return states.value(name);
}

// The two lists behind their filters, as the stations controller hands them to the tab.
struct Fixture {
    // The order of the members matters. The filters point at the lists and the tester at the rows,
    // so each must be declared after what it points at; destruction then runs the other way round.
    StationListModel curated;
    StationListModel extra;
    StationFilterModel curatedShown { &curated };
    StationFilterModel extraShown { &extra };
    StationsTabRows rows;
    // Attached before the constructor body runs, so handing over the two lists is already checked.
    // With the QtTest mode, an inconsistent row signal fails the running test.
    QAbstractItemModelTester tester { &rows, QAbstractItemModelTester::FailureReportingMode::QtTest };

    Fixture()
    {
        rows.setCurated(&curatedShown);
        rows.setExtra(&extraShown);
    }

    // The two filters change one after the other, so the rows pass through a state where only the
    // curated list is filtered. That state has to be consistent too, because the tester sees it.
    void search(const QString &text)
    {
        curatedShown.setFilter(StationCategory(), searchKeyOf(text));
        extraShown.setFilter(StationCategory(), searchKeyOf(text));
    }

    // Four separate changes, each of which reaches the rows by itself. Called on a Fixture that
    // already shows something, it moves from the old state to the new one step by step.
    void show(const QString &curatedIds, const QString &extraIds, bool showAll, const QString &loadState)
    {
        curated.setStations(list(curatedIds));
        extra.setStations(list(extraIds));
        rows.setShowAll(showAll);
        rows.setLoadState(loadStateNamed(loadState));
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data supplies the table
// for the slot of the same name.
class TestStationsTabRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected texts hold these rules: showAll comes first and spacer last; the header needs
    // the switch on and something below it, be it loading, error or an extra station; empty
    // appears when there is neither a station nor a header. Values are streamed in the order of
    // the columns, and Qt Test stores the char literals as QString.
    void rowsOfAState_data()
    {
        QTest::addColumn<QString>("curated");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QString>("loadState");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no match, switch off") << ""
                                              << "" << false << "idle"
                                              << "showAll,empty,spacer";
        QTest::newRow("curated only") << "a,b"
                                      << "" << false << "idle"
                                      << "showAll,a,b,spacer";
        QTest::newRow("switch on, idle") << "a"
                                         << "" << true << "idle"
                                         << "showAll,a,spacer";
        QTest::newRow("loading, no curated match") << ""
                                                   << "" << true << "loading"
                                                   << "showAll,header,loading,spacer";
        // Known extra stations stay visible under the loading row, so a reload does not empty the
        // list.
        QTest::newRow("loading, extra already known") << "a"
                                                      << "x" << true << "loading"
                                                      << "showAll,a,header,loading,x,spacer";
        QTest::newRow("error keeps curated and known extra") << "a"
                                                             << "x" << true << "error"
                                                             << "showAll,a,header,error,x,spacer";
        QTest::newRow("error, nothing else") << ""
                                             << "" << true << "error"
                                             << "showAll,header,error,spacer";
        QTest::newRow("loaded") << "a,b"
                                << "x,y" << true << "loaded"
                                << "showAll,a,b,header,x,y,spacer";
        QTest::newRow("loaded, only extra matches") << ""
                                                    << "x" << true << "loaded"
                                                    << "showAll,header,x,spacer";
        QTest::newRow("loaded, no extra match: no header") << "a"
                                                           << "" << true << "loaded"
                                                           << "showAll,a,spacer";
        QTest::newRow("loaded, no match at all") << ""
                                                 << "" << true << "loaded"
                                                 << "showAll,empty,spacer";
        // The switch outranks the load state: the error would need a header, which is absent while
        // the switch is off, so the empty row takes its place.
        QTest::newRow("error while switched off is not shown") << ""
                                                               << "" << false << "error"
                                                               << "showAll,empty,spacer";
        QTest::newRow("loading while switched off is not shown") << "a"
                                                                 << "" << false << "loading"
                                                                 << "showAll,a,spacer";
    }

    void rowsOfAState()
    {
        QFETCH(QString, curated);
        QFETCH(QString, extra);
        QFETCH(bool, showAll);
        QFETCH(QString, loadState);
        QFETCH(QString, expected);

        Fixture fixture;
        fixture.show(curated, extra, showAll, loadState);
        QCOMPARE(describe(fixture.rows), expected);

        // The same state reached from another one gives the same rows.
        Fixture other;
        // Starts from a full tab, so that reaching the wanted state has to remove rows. For "no
        // match, switch off" the stations, the header and the loading row all have to go and the
        // empty row has to come.
        other.show(u"a,b,c"_s, u"x,y,z"_s, true, u"loading"_s);
        other.show(curated, extra, showAll, loadState);
        QCOMPARE(describe(other.rows), expected);
    }

    void filteringChangesRowsWithoutReset()
    {
        Fixture fixture;
        fixture.show(u"a,b,c"_s, u"x,y,z"_s, true, u"loaded"_s);
        // Names a search tells apart; the same ids, so only the records change.
        fixture.curated.setStations({ Station(u"a"_s, u"Alpha"_s, u"http://s/a"_s),
            Station(u"b"_s, u"Beta"_s, u"http://s/b"_s), Station(u"c"_s, u"Gamma"_s, u"http://s/c"_s) });
        fixture.extra.setStations({ Station(u"x"_s, u"Xenia"_s, u"http://s/x"_s),
            Station(u"y"_s, u"Ybeta"_s, u"http://s/y"_s), Station(u"z"_s, u"Zeta"_s, u"http://s/z"_s) });
        QSignalSpy resets(&fixture.rows, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(&fixture.rows, &QAbstractItemModel::layoutChanged);
        QSignalSpy inserted(&fixture.rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&fixture.rows, &QAbstractItemModel::rowsRemoved);

        // A persistent index on a row that stays must follow it.
        const QPersistentModelIndex y = fixture.rows.index(6, 0);
        QCOMPARE(y.data(StationListModel::IdRole).toString(), u"y"_s);

        // "beta" is found in Beta and Ybeta, which leaves one station in each list. Three rows
        // above y go away, a, c and x, so its persistent index moves from 6 to 3.
        fixture.search(u"beta"_s);
        QCOMPARE(describe(fixture.rows), u"showAll,b,header,y,spacer"_s);
        QCOMPARE(y.row(), 3);
        fixture.search(u"qq"_s);
        QCOMPARE(describe(fixture.rows), u"showAll,empty,spacer"_s);
        // A persistent index dies with its row. It does not come back to life when the search is
        // cleared and y is shown again.
        QVERIFY(!y.isValid());
        fixture.search(QString());
        QCOMPARE(describe(fixture.rows), u"showAll,a,b,c,header,x,y,z,spacer"_s);

        QCOMPARE(resets.count(), 0);
        QCOMPARE(layouts.count(), 0);
        // No exact numbers here, since how the removed and inserted rows are grouped into signals
        // is not part of what is tested.
        QVERIFY(inserted.count() > 0);
        QVERIFY(removed.count() > 0);
    }

    void movesAndUpdatesReachTheRightRows()
    {
        Fixture fixture;
        fixture.show(u"a,b"_s, u"x,y,z"_s, true, u"loading"_s);
        QSignalSpy resets(&fixture.rows, &QAbstractItemModel::modelReset);
        // Created before the moves, so the single change counted below also shows that moving
        // stations announces no changed data.
        QSignalSpy changed(&fixture.rows, &QAbstractItemModel::dataChanged);

        // Qt's concatenation takes no moves: a moved row comes as the list leaving and coming back.
        fixture.extra.move(2, 0);
        QCOMPARE(describe(fixture.rows), u"showAll,a,b,header,loading,z,x,y,spacer"_s);
        fixture.curated.move(0, 1);
        QCOMPARE(describe(fixture.rows), u"showAll,b,a,header,loading,z,x,y,spacer"_s);
        QCOMPARE(resets.count(), 0);

        // A station whose record changed keeps its row and is announced at its place in the tab.
        fixture.extra.setStations(
            { fixture.extra.get(0), Station(u"x"_s, u"Renamed"_s, u"http://s/x"_s), fixture.extra.get(2) });
        // The list is now z, x, y, and only x has a new record, so one signal is due. Its row is
        // 6: showAll, b, a, header, loading and z stand above it.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 6);
        QCOMPARE(fixture.rows.data(fixture.rows.index(6, 0), StationListModel::StationRole)
                     .value<Station>()
                     .name(),
            u"Renamed"_s);
    }

    void aListResetKeepsTheOtherRows()
    {
        Fixture fixture;
        fixture.show(u"a,b"_s, u"x"_s, true, u"loaded"_s);
        // A list that resets itself: a proxy given another source.
        StationListModel other;
        // The repeated id checks that rows are taken over by position and not merged by id. The
        // call has to come before the next declaration, whose name hides the function list().
        other.setStations(list(u"c,c,d"_s));
        QSortFilterProxyModel list;
        list.setSourceModel(&fixture.curated);
        fixture.rows.setCurated(&list);
        QCOMPARE(describe(fixture.rows), u"showAll,a,b,header,x,spacer"_s);
        // The spies start only now, so that exchanging the curated list in setCurated() is not
        // counted.
        QSignalSpy resets(&fixture.rows, &QAbstractItemModel::modelReset);
        QSignalSpy otherRowsRemoved(&fixture.rows, &QAbstractItemModel::rowsRemoved);
        // The proxy resets itself when its source changes. The joined rows must turn this into a
        // removal of a and b and an insertion of c, c and d, leaving the header, x and the spacer
        // in place.
        list.setSourceModel(&other);
        QCOMPARE(describe(fixture.rows), u"showAll,c,c,d,header,x,spacer"_s);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(otherRowsRemoved.count(), 1); // the list's own rows, in one go
    }

    void aListThatGoesAwayLeavesItsRows()
    {
        Fixture fixture;
        auto extra = std::make_unique<StationListModel>();
        // Takes the place of the fixture's own extra list, so the empty extra ids given to show()
        // below do not reach the rows.
        fixture.rows.setExtra(extra.get());
        extra->setStations(list(u"x,y"_s));
        fixture.show(u"a"_s, u""_s, true, u"loaded"_s);
        extra->setStations(list(u"x,y"_s));
        QCOMPARE(describe(fixture.rows), u"showAll,a,header,x,y,spacer"_s);
        // Destroys the model while the rows still show it. Both stations have to go, and the
        // header with them, because a loaded state without extra stations has none.
        extra.reset();
        QCOMPARE(describe(fixture.rows), u"showAll,a,spacer"_s);
    }
};

// The models need no window system, so a core application is enough. The moc output is included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestStationsTabRows)
#include "tst_stations_tab_rows.moc"
