// Which attachment blobs must wait before they are asked for again. Each id
// that a request asked for and did not get keeps a miss: how many plain
// misses in a row, when the last was recorded and whether the last request
// failed as a whole. Plain misses lengthen the wait (1, 4, 16, 64 and 256
// minutes, then 6 hours); a failed request always waits one minute and keeps
// the count. Nothing expires on its own: an id at the cap is asked again
// every six hours for as long as it stays missing.
//
// Stored inside the record-sync state as {"misses": {id: {"count", "at",
// "requestFailed"?}}}.
//
// A plain value; its owner changes it on its own thread. Times are ms since
// 1970.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct BlobFetchBackoff {
    static constexpr double firstWait = 60'000;        // one minute
    static constexpr double longestWait = 21'600'000;  // six hours

    struct Miss {
        // Plain misses in a row. A stored count may be anything: it is
        // clamped before any arithmetic.
        std::int64_t count = 0;
        double at = 0;  // when the last miss or failure was recorded
        // True when the last request failed as a whole; absent after a
        // plain miss.
        std::optional<bool> requestFailed = std::nullopt;

        // How long this miss keeps its id waiting, in ms.
        [[nodiscard]] double wait() const;

        // "count" (an integral number) and "at" are required,
        // "requestFailed" may be missing or null; other keys are ignored.
        // Throws JSONDecodeError.
        static Miss fromJSON(const JSONValue& json);
        JSONValue toJSON() const;

        friend bool operator==(const Miss& a, const Miss& b) = default;
    };

    // Keyed by the canonical form of each attachment id (model/TextEquality
    // canonicalText; an ASCII id is its own). An id without an entry may be
    // asked for at any time.
    std::map<std::string, Miss> misses;

    [[nodiscard]] bool isEmpty() const noexcept { return misses.empty(); }
    [[nodiscard]] bool missed(const std::string& id) const;
    // True while the id must not be asked for: its wait is longer than the
    // time since its miss. It may be asked again exactly at `at` plus the
    // wait; a miss stamped later than `now` keeps waiting.
    [[nodiscard]] bool waits(const std::string& id, double now) const;

    // Records one request: each asked id that was answered loses its miss;
    // every other asked id gets a miss at `now`, counting one more plain miss,
    // or, when the whole request failed, keeping its count and waiting one
    // minute.
    void record(const std::vector<std::string>& asked, const StringSet& answered, double now, bool requestFailed);
    void forget(const std::vector<std::string>& ids);
    // Drops every miss whose id is not in the set.
    void keepOnly(const StringSet& ids);
    // keepOnly() for ids in a list, which may be long: no copy of it is made.
    void keepOnlyListed(const std::vector<std::string>& ids);
    // keepOnly() for a set of ids in canonical form: one probe per miss,
    // however long the set.
    void keepOnlyCanonical(const StringSet& canonicalIds);

    // {"misses": {...}}; "misses" is required. Throws JSONDecodeError.
    [[nodiscard]] static BlobFetchBackoff fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const BlobFetchBackoff& a, const BlobFetchBackoff& b) = default;
};

}  // namespace vevu
