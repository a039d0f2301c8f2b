// The answer of every call on the vault's record log: a page of records with
// the log's head, the revision a write reached, a cursor when more of the
// same read follows, or a conflict or legacy marker.
//
// Coded plainly, like every service body: each key may be missing or null
// and is then absent; a present value of the wrong type fails the whole page
// (JSONDecodeError), and so does a record without "collection" or "id";
// "head" and "revision" must be integral numbers within the 64-bit range;
// other keys are ignored and not kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/VaultRecord.hpp"

namespace vevu {

struct VaultRecordPage {
    // The service keeps this account's vault only as a whole snapshot.
    std::optional<bool> legacy = std::nullopt;
    // The newest revision of the log.
    std::optional<std::int64_t> head = std::nullopt;
    // After a write: the revision that includes the written records, the
    // base revision of the next write.
    std::optional<std::int64_t> revision = std::nullopt;
    // More records of the same read follow; ask again with this, as it is.
    std::optional<std::string> cursor = std::nullopt;
    // After a write: refused because its base revision is behind the log;
    // `records` (and `cursor`) carry what is newer, `head` the newest.
    std::optional<bool> conflict = std::nullopt;
    // A message from the service.
    std::optional<std::string> error = std::nullopt;
    std::optional<std::vector<VaultRecord>> records = std::nullopt;

    [[nodiscard]] static VaultRecordPage fromJSON(const JSONValue& json);
    // The same from a value the caller gives up: the records' payloads, the
    // bulk of a page, are moved into the records instead of copied.
    [[nodiscard]] static VaultRecordPage fromJSON(JSONValue&& json);

    friend bool operator==(const VaultRecordPage& a, const VaultRecordPage& b) = default;
};

}  // namespace vevu
