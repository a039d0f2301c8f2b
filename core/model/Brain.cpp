/*
 * Builds, reads, writes and compares brain rows. Reading pulls each key through one
 * JSONObjectReader whose accessors set the strictness per field, and writing goes through
 * encodeFields, so the member order is decided in one place. A new field has to be added to
 * reading, encodeFields and the comparison together, or it is lost on a round trip or ignored when
 * two brains are compared.
 */
#include "model/Brain.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"

namespace vevu {

Brain Brain::personal(std::string id, std::string name, std::string color, std::optional<std::string> emoji,
                      std::optional<std::string> parentId, double createdAt) {
    Brain brain;
    brain.id = std::move(id);
    brain.name = std::move(name);
    brain.color = std::move(color);
    brain.emoji = std::move(emoji);
    brain.parentId = std::move(parentId);
    brain.createdAt = createdAt;
    return brain;
}

Brain Brain::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    Brain brain;
    brain.id = in.required<std::string>("id");
    // Assigned only when a value came back, so the defaults stay those of the struct's member
    // initialisers and are not repeated here.
    if (auto name = in.optional<std::string>("name")) brain.name = std::move(*name);
    if (auto color = in.optional<std::string>("color")) brain.color = std::move(*color);
    brain.emoji = in.optional<std::string>("emoji");
    brain.parentId = in.optional<std::string>("parentId");
    brain.createdAt = in.lenient<double>("createdAt").value_or(0);
    brain.sharedId = in.optional<std::string>("sharedId");
    brain.sharedRole = in.optional<std::string>("sharedRole");
    brain.sharedToken = in.optional<std::string>("sharedToken");
    brain.keyEpoch = in.optional<std::int64_t>("keyEpoch");
    brain.sharedRevision = in.optional<std::int64_t>("sharedRevision");
    // No value_or(0) as for createdAt: isArchived() tests presence, so a 0 filled in here would
    // turn an active brain into an archived one.
    brain.archivedAt = in.lenient<double>("archivedAt");
    return brain;
}

JSONValue Brain::toJSON() const {
    // Twelve is the number of members encodeFields adds when all the optionals are present.
    JSONObjectBuilder out(12);
    encodeFields(out);
    return out.build();
}

bool operator==(const Brain& a, const Brain& b) {
    using rowfields::same;
    return same(a.id, b.id) && same(a.name, b.name) && same(a.color, b.color) && same(a.emoji, b.emoji) &&
           same(a.parentId, b.parentId) && same(a.createdAt, b.createdAt) && same(a.sharedId, b.sharedId) &&
           same(a.sharedRole, b.sharedRole) && same(a.sharedToken, b.sharedToken) && same(a.keyEpoch, b.keyEpoch) &&
           same(a.sharedRevision, b.sharedRevision) && same(a.archivedAt, b.archivedAt);
}

}  // namespace vevu
