// The list models behind the station views: a station list changes row by row, and its filtered
// view narrows and widens as removals and insertions, so views keep the rows that stay.

#include "state/station_filter_model.h"
#include "state/station_list_model.h"
#include "util/greek_text.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <random>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// The same arguments give equal records that are separate objects, which sameListSignalsNothing
// relies on. An empty name is replaced by "Station " and the id, so the id can be searched for as
// part of the name.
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

// Reads through index() and data() as a view does, so it serves the station list, the filtered
// model and the reference proxy alike, and can be called from inside a signal.
QStringList idsOf(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row, 0), StationListModel::IdRole).toString());
    return ids;
}

// The counterpart of idsOf for a model's own stations() list; the tests compare both, so rows and
// list can't drift apart.
QStringList idsOfStations(const QList<Station> &stations)
{
    QStringList ids;
    for (const Station &station : stations)
        ids.append(station.id());
    return ids;
}

// Every signal a view follows, counted.
struct Changes {
    // The spies count from construction on, so a test creates this after its set-up and sees just
    // the signals of the steps that follow.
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

// What a plain filtering proxy makes of the same list and filter: the filtered model must tell
// views exactly what this one tells them.
class ReferenceFilter : public QSortFilterProxyModel {
public:
    // The source is not owned and must outlive the proxy. It is stored before setSourceModel is
    // called, because filterAcceptsRow reads it whenever the proxy needs its rows.
    explicit ReferenceFilter(StationListModel *source)
        : _source(source)
    {
        setSourceModel(source);
    }

    // The three values are stored before invalidateFilter, which asks filterAcceptsRow about the
    // rows again and signals the differences as removals and insertions. With unchanged values no
    // row differs and nothing is signalled.
    void setFilter(const StationCategory &category, const QString &queryKey, bool shown)
    {
        _category = category;
        _queryKey = queryKey;
        _shown = shown;
        invalidateFilter();
    }

protected:
    // A row needs all three: the view is shown, the category matches and the search key contains
    // the query key. An empty query key lets every text pass. The proxy has no sorting or tree, so
    // sourceRow is directly the place in stations().
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        const Station &station = _source->stations().at(sourceRow);
        return _shown && _category.matches(station)
            && (_queryKey.isEmpty() || station.searchKey().contains(_queryKey));
    }

private:
    StationListModel *_source;
    StationCategory _category;
    QString _queryKey;
    bool _shown = true;
};

// Every signal a view follows, in order, with the rows the model shows once it is told.
struct SignalLog {
    QStringList lines;

    // The lambdas hold this, and the connections end with the model, not with the log. The log
    // must therefore stay where it is and live until the model has sent its last signal.
    explicit SignalLog(QAbstractItemModel *model)
    {
        // Adds the ids visible at the moment of the signal, which checks timing as well as rows.
        // Removing the first of a and b must log "removing 0-0: a,b" and then "removed 0-0: b"; a
        // model that changed its rows too early or too late would log other ids.
        const auto rows = [model](const char *what, int first, int last) {
            return u"%1 %2-%3: %4"_s.arg(QLatin1StringView(what))
                .arg(first)
                .arg(last)
                .arg(idsOf(*model).join(u','));
        };
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, model,
            [this, rows](
                const QModelIndex &, int first, int last) { lines.append(rows("removing", first, last)); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
            [this, rows](
                const QModelIndex &, int first, int last) { lines.append(rows("removed", first, last)); });
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, model,
            [this, rows](
                const QModelIndex &, int first, int last) { lines.append(rows("inserting", first, last)); });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
            [this, rows](
                const QModelIndex &, int first, int last) { lines.append(rows("inserted", first, last)); });
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
            [this, rows](const QModelIndex &from, const QModelIndex &to) {
                lines.append(rows("changed", from.row(), to.row()));
            });
        // Logged so that a move told by one model and not by the other shows up as a difference.
        // The proxy passes a move in its source on as a new layout.
        QObject::connect(model, &QAbstractItemModel::rowsMoved, model,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                lines.append(u"moved %1-%2 to %3"_s.arg(first).arg(last).arg(to));
            });
        QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, model,
            [this](const QList<QPersistentModelIndex> &parents) {
                lines.append(u"new layout coming for %1 parents"_s.arg(parents.size()));
            });
        // The first number in this line is the count of parents, not a row, and the second is a
        // plain zero to fill the pattern.
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model,
            [this, rows](const QList<QPersistentModelIndex> &parents) {
                lines.append(rows("new layout", int(parents.size()), 0));
            });
        QObject::connect(
            model, &QAbstractItemModel::modelAboutToBeReset, model, [this] { lines.append(u"resetting"_s); });
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { lines.append(u"reset"_s); });
    }
};

// The serial makes both id and address, so a caller that counts it up gets stations with distinct
// ids. Names are two words from a short mixed list of Greek and Latin, so that short queries hit
// some rows and miss others.
Station randomStation(std::mt19937 &random, int serial)
{
    static const QStringList words { u"Alpha"_s, u"Δίεση"_s, u"Θεσσαλία"_s, u"Athens"_s, u"Beta"_s, u"Ζήτα"_s,
        u"Rock"_s, u"Theta"_s, u"Έψιλον"_s };
    static const QStringList cities { u"Αθήνα"_s, u"Θεσσαλονίκη"_s, u"Πάτρα"_s, QString() };
    static const QStringList genres { u"news"_s, u"pop"_s, u"rock"_s };
    // One of the four entries is empty and stands for a station without a city; it is turned into
    // nullopt below.
    const QString &city = cities.at(qsizetype(random() % cities.size()));
    return Station(u"s%1"_s.arg(serial),
        words.at(qsizetype(random() % words.size())) + u' ' + words.at(qsizetype(random() % words.size())),
        u"http://s/%1"_s.arg(serial),
        { .city = city.isEmpty() ? std::nullopt : std::optional(city),
            .genres = { genres.at(qsizetype(random() % genres.size())) } });
}

} // namespace

// Most slots attach a QAbstractItemModelTester, which checks the model's answers and its signals
// against Qt's rules while the test runs, and fails the test by itself. The comparisons in the
// slots therefore deal with what is particular to these models.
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
        // The query ta is found in Beta, Delta and Ζήτα, whose key is zita. The rows a, c and e
        // go, and as they don't touch, that takes three removals.
        QTest::newRow("narrowing: three runs removed")
            << u""_s << u"ta"_s << QStringList { u"b"_s, u"d"_s, u"f"_s } << 3 << 0;
        QTest::newRow("widening: three runs inserted") << u"ta"_s << u""_s << all << 0 << 3;
        // Only Delta contains elt, so b and f are removed on either side of d: two runs.
        QTest::newRow("narrowing further") << u"ta"_s << u"elt"_s << QStringList { u"d"_s } << 2 << 0;
        QTest::newRow("everything goes") << u""_s << u"qq"_s << QStringList {} << 1 << 0;
        QTest::newRow("from nothing") << u"qq"_s << u""_s << all << 0 << 1;
        // The typed text becomes zita and matches f alone. The five rows before it are neighbours
        // and go in one removal.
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
        // The starting filter is set before the spies exist, so its own signals are not counted.
        model.setFilter(all, searchKeyOf(before));
        // Held as a view would hold it, and checked after the change: in the first row f moves
        // from row 5 to row 2. When the starting filter shows nothing, the row asked for is -1 and
        // the index is invalid, which the check below allows for.
        const QPersistentModelIndex last = model.index(model.rowCount() - 1, 0);
        Changes changes(&model);
        QSignalSpy count(&model, &StationFilterModel::countChanged);

        model.setFilter(all, searchKeyOf(after));
        QCOMPARE(idsOf(model), shown);
        QCOMPARE(idsOfStations(model.stations()), shown);
        QCOMPARE(changes.removed.size(), removals);
        QCOMPARE(changes.inserted.size(), insertions);
        // The three kinds are added up because none of them may occur: a view would lose track of
        // its rows on a reset, and a filter change never alters the order.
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

    // Keystrokes, chip changes and edits of the list in a random mix: the filtered model tells
    // views the same removals, insertions, changes and layouts, in the same order and with the
    // same rows at each step, as a plain filtering proxy of the same list; persistent rows follow.
    void filterSignalsAsAProxyWould_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("stations");
        QTest::newRow("short list") << 1u << 6;
        QTest::newRow("long list") << 2u << 60;
        QTest::newRow("long list, other mix") << 3u << 60;
        QTest::newRow("starting empty") << 4u << 0;
    }

    void filterSignalsAsAProxyWould()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, stations);
        // The sequence of std::mt19937 is fixed by its seed, so a failing row can be run again
        // with the same draws.
        std::mt19937 random(seed);
        // Never goes back, so an id is not used twice, even for stations that were removed long
        // before.
        int serial = 0;
        QList<Station> initial;
        for (int i = 0; i < stations; ++i)
            initial.append(randomStation(random, serial++));
        StationListModel source;
        source.setStations(initial);
        StationFilterModel model(&source);
        ReferenceFilter reference(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(idsOf(model), idsOf(reference));
        // The logs start after the first filling, with both models showing the same rows, so they
        // can be compared from their first line.
        SignalLog log(&model);
        SignalLog expected(&reference);

        // Some entries grow letter by letter, as typing does, and others jump to text with no
        // hits, so the filter narrows, widens and empties in turn.
        static const QStringList typed { u""_s, u"θ"_s, u"θε"_s, u"θεσ"_s, u"a"_s, u"al"_s, u"alpha"_s,
            u"e"_s, u"et"_s, u"ta"_s, u"zz"_s, u"ΖΉΤΑ"_s };
        const QList<StationCategory> &categories = StationCategory::categories();
        StationCategory category;
        QString key;
        bool shown = true;
        for (int step = 0; step < 400; ++step) {
            // Held rows, as views hold the rows they show.
            QList<QPersistentModelIndex> held;
            QList<QPersistentModelIndex> heldReference;
            // Every third row is enough to have rows held inside, before and after the runs that
            // change. Both models show the same rows here, so one row number serves both.
            for (int row = 0; row < model.rowCount(); row += 3) {
                held.append(model.index(row, 0));
                heldReference.append(reference.index(row, 0));
            }
            const int count = int(source.stations().size());
            // Three of the ten numbers fall to the default, so a new query is the most frequent
            // step.
            switch (random() % 10) {
            case 0:
                // Two times in three this goes back to the first category; otherwise one is drawn
                // from the whole list, the first included.
                category = categories.at(qsizetype(random() % 3 == 0 ? random() % categories.size() : 0));
                break;
            case 1:
                shown = random() % 4 != 0;
                break;
            case 2:
                // An empty list has no row to pick, and the remainder by zero would be undefined;
                // the guards of the other edits serve the same end.
                if (count > 0)
                    source.removeAt(qsizetype(random() % unsigned(count)));
                break;
            case 3: {
                QList<Station> added;
                for (unsigned i = 1 + random() % 3; i > 0; --i)
                    added.append(randomStation(random, serial++));
                // The remainder is taken by count + 1 because a list of count rows has one more
                // place to insert at, the end.
                source.insert(qsizetype(random() % unsigned(count + 1)), added);
                break;
            }
            case 4:
                if (count > 1)
                    source.move(qsizetype(random() % unsigned(count)), qsizetype(random() % unsigned(count)));
                break;
            case 5:
                if (count > 0) {
                    const qsizetype row = qsizetype(random() % unsigned(count));
                    Station renamed = randomStation(random, 0);
                    // The row keeps its id and takes name, address and other fields from a new
                    // record, so this is a change of a row and not a new station. The serial 0
                    // given above does not reach the id.
                    source.replace(row,
                        Station(source.stations().at(row).id(), renamed.name(), renamed.streamUrl(),
                            renamed.fields()));
                }
                break;
            case 6: {
                // Between 0 and 11 new stations, so the list is sometimes emptied.
                QList<Station> next;
                for (unsigned i = random() % 12; i > 0; --i)
                    next.append(randomStation(random, serial++));
                source.setStations(next);
                break;
            }
            default:
                key = searchKeyOf(typed.at(qsizetype(random() % typed.size())));
                break;
            }
            // Set at each step, even when only the list was edited. The edit has already reached
            // both models by its own signals, and the unchanged filter must add nothing to them.
            model.setFilter(category, key, shown);
            reference.setFilter(category, key, shown);
            // A view asks at once for what it shows.
            QCOMPARE(idsOf(model), idsOf(reference));
            // The whole logs are compared, not just the lines of this step; the first step that
            // differs ends the test.
            QCOMPARE(log.lines, expected.lines);
            // A held row that was filtered out or removed has an invalid index with row -1, so
            // this also checks that both models dropped the same ones.
            for (qsizetype i = 0; i < held.size(); ++i)
                QCOMPARE(held.at(i).row(), heldReference.at(i).row());
            QCOMPARE(idsOfStations(model.stations()), idsOf(reference));
        }
        // Two silent models would agree as well. This makes sure that the steps produced enough
        // signals for the comparison to mean something.
        QVERIFY(log.lines.size() > 100);
    }

    void filterHidesAndFollowsItsList()
    {
        StationListModel source;
        source.setStations(list({ u"a"_s, u"b"_s, u"c"_s }));
        StationFilterModel model(&source);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const StationCategory all;
        Changes changes(&model);

        // With shown false the filter and the list don't matter: no row is left, and get() answers
        // with an invalid station.
        model.setFilter(all, QString(), false);
        QCOMPARE(model.count(), 0);
        QVERIFY(!model.get(0).isValid());
        model.setFilter(all, QString(), true);
        QCOMPARE(idsOf(model), (QStringList { u"a"_s, u"b"_s, u"c"_s }));
        QCOMPARE(changes.removed.size(), 1);
        QCOMPARE(changes.inserted.size(), 1);

        // Edits of the list reach the filtered view as the same rows.
        model.setFilter(all, searchKeyOf(u"b"_s));
        // The query b matches Bravo as well as "Station b", so the view shows x and b after the
        // insertion. The list is then x, a, b, c, and removing its row 2 takes b, which leaves x.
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

        // The second number is the row where the station ends up, counted after the move: a goes
        // from 0 to 2 and stands behind b and c. Qt's beginMoveRows counts differently and would
        // want 3 for this move.
        model.move(0, 2);
        QCOMPARE(idsOf(model), (QStringList { u"b"_s, u"c"_s, u"a"_s, u"d"_s }));
        model.move(3, 0);
        QCOMPARE(idsOf(model), (QStringList { u"d"_s, u"b"_s, u"c"_s, u"a"_s }));
        QCOMPARE(changes.moved.size(), 2);
        model.removeAt(1);
        model.insert(3, { make(u"x"_s), make(u"y"_s) });
        QCOMPARE(idsOf(model), (QStringList { u"d"_s, u"c"_s, u"a"_s, u"x"_s, u"y"_s }));
        QCOMPARE(changes.removed.size(), 1);
        // Two stations inserted together are one run of rows and one signal.
        QCOMPARE(changes.inserted.size(), 1);
        // Once for the removal and once for the insertion; the two moves leave the number of rows
        // as it was and must not be counted.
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
        // A list with other ids in its rows replaces the old one: one removal of the old rows,
        // then one insertion of the new. The id a occurs twice and both rows stay, as this model
        // doesn't remove repeats.
        model.setStations(list({ u"b"_s, u"a"_s, u"a"_s }));
        QCOMPARE(idsOf(model), (QStringList { u"b"_s, u"a"_s, u"a"_s }));
        QCOMPARE(changes.removed.size(), 1);
        QCOMPARE(changes.inserted.size(), 1);
        QCOMPARE(changes.resets.size(), 0);
        // Emptying the list is a removal alone; an insertion of no rows must not be signalled, so
        // that count stays at 1.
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
        // Despite its name this spy counts inserted rows. Together with the one above it would
        // notice both ways in which a new list can show: changed records and replaced rows.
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
        // The ids are the same in the same order, so the rows stay and only the record that
        // differs is signalled. Compare newListReplacesTheRows, where the ids differ.
        model.setStations({ make(u"a"_s), make(u"b"_s, u"Renamed"_s), make(u"c"_s) });
        QCOMPARE(changed.size(), 1);
        // The first argument of dataChanged is the index of the first changed row.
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
        // Roles are looked up by name, as QML delegates do, so renaming one fails here. For an
        // unknown name key() returns 0, which is Qt::DisplayRole, and the comparison then fails on
        // the value.
        const auto value = [&](int row, const QByteArray &role) {
            return model.data(model.index(row, 0), roles.key(role));
        };
        QCOMPARE(value(0, "name").toString(), u"Sfera"_s);
        // Frequency and city are joined with a middle dot. The custom station has neither and
        // shows a fixed text instead, checked below.
        QCOMPARE(value(0, "subtitle").toString(), u"102.2 · Αθήνα"_s);
        QCOMPARE(value(0, "frequency").toString(), u"102.2"_s);
        QCOMPARE(value(0, "city").toString(), u"Αθήνα"_s);
        QCOMPARE(value(0, "logoUrl").toString(), u"https://l/s.png"_s);
        QCOMPARE(value(0, "logoAsset").toString(), u"s.png"_s);
        QCOMPARE(value(0, "station").value<Station>().id(), u"c1"_s);
        QCOMPARE(value(1, "isCustom").toBool(), true);
        QCOMPARE(value(1, "subtitle").toString(), u"Δικός σου σταθμός"_s);
        QCOMPARE(model.get(1).id(), custom.id());
        // Rows on either side of the range give an invalid station, so callers can test the result
        // and need not check the row first.
        QVERIFY(!model.get(2).isValid());
        QVERIFY(!model.get(-1).isValid());
        QCOMPARE(model.count(), 2);
        QCOMPARE(value(0, "kind").value<StationListModel::RowKind>(), StationListModel::RowKind::Station);
    }
};

// The models need no window, so a plain QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestStationListModel)
#include "tst_station_list_model.moc"
