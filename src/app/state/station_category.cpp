/*
 * Decides which stations a category chip holds, by a genre tag or by the station's city, and keeps
 * the fixed list of chips. The chip's kind picks the test, and the genre text is read for the
 * genre kind alone.
 */
#include "state/station_category.h"

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

const QString athens = u"Αθήνα"_s;
const QString thessaloniki = u"Θεσσαλονίκη"_s;

} // namespace

StationCategory::StationCategory()
    : StationCategory(Kind::all, u"Όλα"_s)
{ }

StationCategory::StationCategory(Kind kind, QString label, QString genre)
    : _kind(kind)
    , _label(std::move(label))
    , _genre(std::move(genre))
{ }

bool StationCategory::matches(const Station &station) const
{
    switch (_kind) {
    case Kind::all:
        return true;
    case Kind::genre:
        return station.genres().contains(_genre);
    case Kind::thessaloniki:
        return station.city() == thessaloniki;
    case Kind::region:
        // The value check comes first because the dereferences need one: a station without a city
        // belongs to no city chip.
        return station.city() && *station.city() != athens && *station.city() != thessaloniki;
    }
    return false;
}

const QList<StationCategory> &StationCategory::categories()
{
    // Labels must differ from one another, since two categories compare equal when their labels
    // do.
    static const QList<StationCategory> table {
        StationCategory(),
        { Kind::genre, u"Ειδήσεις"_s, u"news"_s },
        { Kind::genre, u"Αθλητικά"_s, u"sports"_s },
        { Kind::genre, u"Ελληνικά"_s, u"greek"_s },
        { Kind::genre, u"Λαϊκά"_s, u"laika"_s },
        { Kind::genre, u"Pop"_s, u"pop"_s },
        { Kind::genre, u"Rock"_s, u"rock"_s },
        { Kind::genre, u"Dance"_s, u"dance"_s },
        { Kind::genre, u"Jazz & Κλασική"_s, u"classical"_s },
        { Kind::genre, u"World"_s, u"world"_s },
        { Kind::thessaloniki, u"Θεσσαλονίκη"_s },
        { Kind::region, u"Περιφέρεια"_s },
    };
    return table;
}

} // namespace brizolet
