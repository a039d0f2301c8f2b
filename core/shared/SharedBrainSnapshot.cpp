/*
 * Reads one JSON object twice, first for the revision, epoch and paging flag and then whole as the
 * vault rows, whose failure is passed to the caller. Equality compares all four fields.
 */
#include "shared/SharedBrainSnapshot.hpp"

#include "model/JSONObjectReader.hpp"

namespace vevu {

SharedBrainSnapshot SharedBrainSnapshot::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return SharedBrainSnapshot{
        .revision = in.lenient<std::int64_t>("revision").value_or(0),
        .keyEpoch = in.lenient<std::int64_t>("keyEpoch"),
        .paged = in.lenient<bool>("paged").value_or(false),
        .rows = VaultSnapshot::fromJSON(json),
    };
}

bool operator==(const SharedBrainSnapshot& a, const SharedBrainSnapshot& b) {
    return a.revision == b.revision && a.keyEpoch == b.keyEpoch && a.paged == b.paged && a.rows == b.rows;
}

}  // namespace vevu
