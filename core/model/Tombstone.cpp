/*
 * Reads, writes and compares deletion records, carrying keys it does not know from input to
 * output.
 */
#include "model/Tombstone.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

Tombstone Tombstone::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    Tombstone tombstone;
    tombstone.id = in.required<std::string>("id");
    tombstone.deletedAt = in.required<double>("deletedAt");
    tombstone.sharedId = in.optional<std::string>("sharedId");
    // This list has to match the keys read above. A key missing from it would also land in
    // `unknown` and be added twice by toJSON.
    tombstone.unknown = in.unknownKeys({"id", "deletedAt", "sharedId"});
    return tombstone;
}

JSONValue Tombstone::toJSON() const {
    // The known fields plus the carried keys: two unknown keys make at most five members.
    return JSONObjectBuilder(3 + unknown.size())
        .add("id", id)
        .add("deletedAt", deletedAt)
        .addIfPresent("sharedId", sharedId)
        .addUnknown(unknown)
        .build();
}

bool operator==(const Tombstone& a, const Tombstone& b) {
    return textEqual(a.id, b.id) && a.deletedAt == b.deletedAt && textEqual(a.sharedId, b.sharedId) &&
           a.unknown == b.unknown;
}

}  // namespace vevu
