/*
 * Converts one record-log entry to and from JSON field by field and compares two entries. Nothing
 * holds keys beyond these five, so reading a record and writing it again drops them.
 */
#include "model/VaultRecord.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"

namespace vevu {

VaultRecord VaultRecord::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    VaultRecord record;
    record.collection = in.required<std::string>("collection");
    record.id = in.required<std::string>("id");
    record.remove = in.optional<bool>("remove");
    record.payload = in.optional<JSONValue>("payload");
    record.byteLength = in.optional<std::int64_t>("byteLength");
    return record;
}

JSONValue VaultRecord::toJSON() const {
    return JSONObjectBuilder(5)
        .add("collection", collection)
        .add("id", id)
        .addIfPresent("remove", remove)
        .addIfPresent("payload", payload)
        .addIfPresent("byteLength", byteLength)
        .build();
}

bool operator==(const VaultRecord& a, const VaultRecord& b) {
    using rowfields::same;
    // remove is compared as an optional, so an absent flag and an explicit false make two records
    // unequal; byteLength likewise tells absent from 0.
    return same(a.collection, b.collection) && same(a.id, b.id) && a.remove == b.remove && same(a.payload, b.payload) &&
           a.byteLength == b.byteLength;
}

}  // namespace vevu
