#pragma once

#include "models/station_radio_browser.h"

#include <QByteArrayView>
#include <QList>

namespace brizolet::radio_browser_answer {

/// The stations answer as far as the app reads it.
struct StationsAnswer {
    /// False when the top level is not an array or an element is not an object.
    bool arrayOfObjects = true;
    /// One per object element, in order.
    QList<radio_browser_mapping::DirectoryRecord> records;
};

/// Reads the directory's stations answer in one pass, keeping only the record fields the mapping
/// uses. The answer is about 3 MB and arrives on the UI thread: a general JSON parser spends most
/// of its time building values that are thrown away. The whole text is still checked against the
/// JSON grammar; invalid UTF-8 or malformed JSON throws std::runtime_error with the reason.
[[nodiscard]] StationsAnswer read(QByteArrayView body);

} // namespace brizolet::radio_browser_answer
