#pragma once

#include "models/station.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

namespace brizolet::station_json {

/// Where the list sits in a document: the root array, or the array under `listKey` in a root
/// object (the last such member counts, as with any repeated key).
struct Shape {
    std::optional<std::string> listKey;
    /// A root member read as well; absent from the result unless it is a string.
    std::optional<std::string> markerKey;
    /// Elements that are arrays keep their contents; otherwise they arrive empty.
    bool arrayElements = false;
};

struct Outcome {
    /// False for malformed JSON or a document of another shape.
    bool wellFormed = false;
    std::optional<std::string> marker;
    std::string error;
};

/// Reads a list of station records in one pass, in time and memory linear in the text: only the
/// members a station record has are kept, and each element is handed to `element` as soon as it
/// ends (an object with those members, else the value without its contents), then dropped.
/// `element` may throw; the exception ends the reading and passes on. `restart` is called when a
/// later member of the same key replaces a list whose elements were already handed out.
[[nodiscard]] Outcome read(const QByteArray &utf8, const Shape &shape,
    const std::function<void(Json &&)> &element, const std::function<void()> &restart = {});

} // namespace brizolet::station_json
