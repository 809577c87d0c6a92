// One keystroke in the search field over a catalogue of 100 curated and 3000 directory stations:
// the filter of both lists, and the filter with the filtered list models brought up to date. Run
// from a Release build.

#include "state/station_filter_model.h"
#include "state/station_list_model.h"
#include "util/greek_text.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

QList<Station> generate(int count, const QString &idPrefix, unsigned seed)
{
    static const std::array<QString, 16> words { u"Sfera"_s, u"Kosmos"_s, u"Ρυθμός"_s, u"Δίεση"_s, u"Love"_s,
        u"Rock"_s, u"Μελωδία"_s, u"Λάμψη"_s, u"Jazz"_s, u"Athens"_s, u"Παραπολιτικά"_s, u"Sport"_s,
        u"Ελληνικός"_s, u"Red"_s, u"Menta"_s, u"Άλφα"_s };
    static const std::array<QString, 6> cities { u"Αθήνα"_s, u"Θεσσαλονίκη"_s, u"Πάτρα"_s, u"Ηράκλειο"_s,
        u"Crete"_s, QString() };
    static const std::array<QString, 6> genres { u"news"_s, u"pop"_s, u"laika"_s, u"rock"_s, u"greek"_s,
        u"dance"_s };
    std::mt19937 random(seed);
    QList<Station> stations;
    for (int i = 0; i < count; ++i) {
        const int frequency = 870 + int(random() % 220);
        const QString &city = cities[random() % cities.size()];
        stations.append(Station(idPrefix + QString::number(i),
            words[random() % words.size()] + u' ' + words[random() % words.size()] + u' '
                + QString::number(i),
            u"http://stream%1.example.gr/live"_s.arg(i),
            {
                .frequency = random() % 3 ? std::optional(u"%1.%2"_s.arg(frequency / 10).arg(frequency % 10))
                                          : std::nullopt,
                .city = city.isEmpty() ? std::nullopt : std::optional(city),
                .genres = { genres[random() % genres.size()] },
            }));
    }
    return stations;
}

struct Catalogue {
    QList<Station> curated = generate(100, u"c"_s, 100);
    QList<Station> directory = generate(3000, u"rb:"_s, 3000);

    Catalogue()
    {
        // Search keys are computed once per record, on the first filter after a list arrives.
        for (const QList<Station> *list : { &curated, &directory }) {
            for (const Station &station : *list)
                (void)station.searchKey();
        }
    }
};

const Catalogue &catalogue()
{
    static const Catalogue instance;
    return instance;
}

qsizetype passing(const QList<Station> &stations, const StationCategory &category, const QString &key)
{
    return std::count_if(stations.cbegin(), stations.cend(),
        [&](const Station &station) { return StationFilterModel::accepts(station, category, key); });
}

// Typing "θεσ" one letter at a time, then deleting back: every step is one keystroke.
const std::array<QString, 6> typing { u"θ"_s, u"θε"_s, u"θεσ"_s, u"θε"_s, u"θ"_s, QString() };

void filterPerKeystroke(benchmark::State &state)
{
    const Catalogue &c = catalogue();
    const StationCategory all;
    size_t step = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        const QString key = searchKeyOf(typing[step++ % typing.size()]);
        shown = passing(c.curated, all, key) + passing(c.directory, all, key);
        benchmark::DoNotOptimize(shown);
    }
    state.counters["lastShown"] = double(shown);
}

void filterWithCategoryPerKeystroke(benchmark::State &state)
{
    const Catalogue &c = catalogue();
    const StationCategory &region = StationCategory::categories().last();
    size_t step = 0;
    for (auto _ : state) {
        const QString key = searchKeyOf(typing[step++ % typing.size()]);
        benchmark::DoNotOptimize(passing(c.curated, region, key) + passing(c.directory, region, key));
    }
}

// The filter plus the row changes the two filtered models emit, as the controller does per
// keystroke.
void filterAndModelsPerKeystroke(benchmark::State &state)
{
    const Catalogue &c = catalogue();
    const StationCategory all;
    StationListModel curatedList;
    StationListModel directoryList;
    curatedList.setStations(c.curated);
    directoryList.setStations(c.directory);
    StationFilterModel curatedModel(&curatedList);
    StationFilterModel extraModel(&directoryList);
    size_t step = 0;
    for (auto _ : state) {
        const QString key = searchKeyOf(typing[step++ % typing.size()]);
        curatedModel.setFilter(all, key);
        extraModel.setFilter(all, key);
        // A view asks for the rows at once; the filter model does its work when first asked.
        benchmark::DoNotOptimize(curatedModel.rowCount() + extraModel.rowCount());
    }
    state.counters["lastShown"] = double(curatedModel.count() + extraModel.count());
}

} // namespace

BENCHMARK(filterPerKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(filterWithCategoryPerKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(filterAndModelsPerKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
