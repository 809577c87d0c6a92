#pragma once

#include "models/station_radio_browser.h"

#include <QByteArrayView>
#include <QList>

#include <functional>

namespace brizolet::radio_browser_answer {

/// The stations answer as far as the app reads it.
struct StationsAnswer {
    /// False when the top level is not an array or an element is not an object.
    bool arrayOfObjects = true;
    /// One per object element, in order (those `keep` accepted, when read with it).
    QList<radio_browser_mapping::DirectoryRecord> records;
};

/// Reads the directory's stations answer in one pass, keeping only the record fields the mapping
/// uses. The answer is about 3 MB and arrives on the UI thread: a general JSON parser spends most
/// of its time building values that are thrown away. The whole text is still checked against the
/// JSON grammar; invalid UTF-8 or malformed JSON throws std::runtime_error with the reason.
/// `keep`, when given, decides for each record as soon as it is read whether it stays in the
/// answer: an answer of millions of records that can never be stations then costs no memory.
[[nodiscard]] StationsAnswer read(QByteArrayView body,
    const std::function<bool(const radio_browser_mapping::DirectoryRecord &)> &keep = {});

} // namespace brizolet::radio_browser_answer
