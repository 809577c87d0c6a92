/*
 * Times brizolet::searchKeyOf on station names in two ways: one name per iteration, and a list of
 * 3000 per iteration. Both draw on the same fixed names and report items processed, so their
 * per-name rates can be compared.
 */
#include "models/station.h"
#include "util/greek_text.h"

#include <benchmark/benchmark.h>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Names as listeners see them: Greek with accents and capitals, Latin, mixed, with frequencies.
const QStringList names = {
    u"ΕΡΤ Πρώτο Πρόγραμμα 91,6"_s,
    u"Σκάι 100,3"_s,
    u"Ρυθμός 94,9"_s,
    u"Μελωδία 99.2"_s,
    u"Athens DeeJay 95.2"_s,
    u"Love Radio 97,5"_s,
    u"Δίεση 101.3"_s,
    u"Λάμψη 92,3"_s,
    u"Kosmos 93.6"_s,
    u"Rock FM 96.9"_s,
    u"Παραπολιτικά 90,1"_s,
    u"Θεσσαλονίκη FM 102"_s,
    u"Ράδιο Θεσσαλονίκη 94.5"_s,
    u"Sfera 102,2"_s,
    u"Red 96.3"_s,
    u"Ελληνικός 88,6 Κρήτη"_s,
    u"Café del Mar Greece"_s,
    u"ΣΚΑΪ Σπορ 104,6"_s,
    u"Ψυχή & Ξύλο!"_s,
    u"Αθήνα 9.84"_s,
};

void searchKeyOfStationName(benchmark::State &state)
{
    // Steps through the names in turn, so the figure averages over the mix of scripts; the
    // remainder keeps the index in range.
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(brizolet::searchKeyOf(names[qsizetype(i++ % size_t(names.size()))]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(searchKeyOfStationName);

// Keys of a whole directory-sized list, as computed once when the list arrives.
void searchKeysOf3000Stations(benchmark::State &state)
{
    QList<QString> texts;
    // The number makes each text distinct although the names repeat: i = 21 gives "Σκάι 100,3 21
    // Αθήνα". Built before the timed loop, so joining costs nothing in the result.
    for (int i = 0; i < 3000; ++i)
        texts.append(names[i % names.size()] + u' ' + QString::number(i) + u" Αθήνα"_s);
    for (auto _ : state) {
        for (const QString &text : texts)
            benchmark::DoNotOptimize(brizolet::searchKeyOf(text));
    }
    // One iteration covers the whole list, hence the factor, which must match the list's length.
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(searchKeysOf3000Stations)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
