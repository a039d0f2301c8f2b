// The record a deletion leaves: the id of the deleted row and when it went.
// Every collection of the vault has a list of these, so a row deleted on one
// device is not brought back by another. Keys a newer writer added survive in
// `unknown`.
#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct Tombstone {
    std::string id;
    double deletedAt = 0;  // ms since 1970
    // The shared brain the deleted row belonged to; absent for own rows.
    std::optional<std::string> sharedId;
    // Every other key of the row, as received.
    JSONObject unknown;

    Tombstone() = default;
    Tombstone(std::string rowId, double deletedAtMs, std::optional<std::string> sharedBrainId = std::nullopt)
        : id(std::move(rowId)), deletedAt(deletedAtMs), sharedId(std::move(sharedBrainId)) {}

    // "id" and "deletedAt" are required ("deletedAt" any number); "sharedId"
    // is a string or absent (null reads as absent). Throws JSONDecodeError.
    [[nodiscard]] static Tombstone fromJSON(const JSONValue& json);
    // "id", "deletedAt", "sharedId" when present, then the unknown keys.
    [[nodiscard]] JSONValue toJSON() const;

    // All four fields; texts by canonical equivalence, unknown keys included.
    friend bool operator==(const Tombstone& a, const Tombstone& b);
};

}  // namespace vevu
