// One file of a pending capture. Its bytes live beside the capture's JSON as
// a file of their own, found through `relativePath`; they are never inside
// the record.
#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct PendingFile {
    std::string filename;  // as it will appear on the attachment
    std::string mimeType;  // "audio/mp4" for a voice recording
    // Where the bytes are, relative to the pending folder. Written by another
    // process: resolve it only through PendingFolder, never by hand.
    std::string relativePath;
    std::optional<std::string> transcript = std::nullopt;  // the on-device transcript of a recording
    std::optional<double> durationMs = std::nullopt;       // length of a recording; may be fractional

    // Strict, as the other processes of the app group write it: "filename",
    // "mimeType" and "relativePath" must be strings (missing, null or another
    // type fails); "transcript" and "durationMs" may be missing or null
    // (absent) but fail on another type. Keys not named here are ignored and
    // not kept. Throws JSONDecodeError.
    [[nodiscard]] static PendingFile fromJSON(const JSONValue& json);
    // The five keys; absent optionals are left out, never written as null.
    [[nodiscard]] JSONValue toJSON() const;

    // Every field; texts by canonical equivalence, doubles numerically.
    friend bool operator==(const PendingFile& a, const PendingFile& b);
};

}  // namespace vevu
