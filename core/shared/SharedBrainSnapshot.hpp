// The content of a shared brain as the identity service sends it with the
// brain's view.
//
// Its JSON is one flat object that is at the same time a vault document:
// "revision", "keyEpoch" and "paged" are read from it, and the whole object,
// those three keys included, is read once more as the rows. The rows take
// "revision" as their own and keep "keyEpoch" and "paged" among their
// unrecognised keys. The membership update sends an object of the same
// shape.
#pragma once

#include <cstdint>
#include <optional>

#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu {

struct SharedBrainSnapshot {
    std::int64_t revision = 0;                            // the revision of the brain's record log the content reflects
    std::optional<std::int64_t> keyEpoch = std::nullopt;  // the key epoch the content is sealed with
    // True: the brain is read page by page from its record log; false:
    // `rows` is the whole brain.
    bool paged = false;
    VaultSnapshot rows;  // sealed with the brain key

    // "revision" (default 0), "keyEpoch" (default absent) and "paged"
    // (default false) never fail: a missing key, null or a value that is
    // not a whole number within 64 bits (or not a bool) takes the default.
    // Fails (JSONDecodeError) exactly when the object does not read as a
    // vault document, which is then the fault of the whole view.
    static SharedBrainSnapshot fromJSON(const JSONValue& json);

    friend bool operator==(const SharedBrainSnapshot& a, const SharedBrainSnapshot& b);
};

}  // namespace vevu
