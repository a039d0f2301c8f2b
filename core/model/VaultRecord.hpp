// One record of the vault's record log as the identity service sends and
// takes it: a row (or a deletion) of one collection, with the row's stored
// JSON and, for an attachment, the size of the blob the service holds.
//
// Coded plainly, like every service body: "collection" and "id" are required
// strings; "remove", "payload" and "byteLength" may be missing or null and
// are then absent (an absent "remove" stays absent, it does not become
// false); a present value of the wrong type fails the record; other keys are
// ignored and not kept; an absent field is left out when writing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct VaultRecord {
    // A row collection ("notes", "attachments", ...), a deletion collection
    // ("deletedNotes", ...), "vault" or "settings".
    std::string collection;
    std::string id;                                   // the row's id within its collection
    std::optional<bool> remove = std::nullopt;        // true when the record removes the row
    std::optional<JSONValue> payload = std::nullopt;  // the row as stored, sealed fields included
    // On an attachment record, the size of the blob the service holds; 0 or
    // less when it holds none.
    std::optional<std::int64_t> byteLength = std::nullopt;

    // Throws JSONDecodeError; "byteLength" must be an integral number in the
    // 64-bit range.
    [[nodiscard]] static VaultRecord fromJSON(const JSONValue& json);
    // Fields in declaration order.
    [[nodiscard]] JSONValue toJSON() const;

    // Texts by canonical equivalence, the payload by JSON equality.
    friend bool operator==(const VaultRecord& a, const VaultRecord& b);
};

}  // namespace vevu
