// One capture that a local tool posted, as the listener keeps it until it is
// filed as a note or handed to the ingest service.
#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct LocalCapture {
    std::string id;        // the caller's id, trimmed; unique within the queue
    std::string text;      // trimmed; what the user captured: never logged
    double createdAt = 0;  // ms since 1970, when first received
    bool flushedToIngest = false;
    std::optional<std::string> noteId;     // the note it became, once filed
    std::optional<std::string> accountId;  // who was signed in when it came

    // "id", "text" (strings), "createdAt" (a number) and "flushedToIngest"
    // (a bool) are required; "noteId" and "accountId" are strings, missing or
    // null. Throws JSONDecodeError.
    [[nodiscard]] static LocalCapture fromJSON(const JSONValue& json);
    // The keys in field order; the two optional ones only when present.
    [[nodiscard]] JSONValue toJSON() const;

    // All fields; texts by canonical equivalence.
    friend bool operator==(const LocalCapture& a, const LocalCapture& b);
};

}  // namespace vevu
