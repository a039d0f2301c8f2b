/*
 * Holds the tag record's template bodies and compiles them for the clear and the sealed name.
 * Other units link to these two instantiations, because the header declares them extern; another
 * Name type would need its own pair of declarations.
 */
#include "model/Tag.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"

namespace vevu {

template <class Name>
TagRecord<Name> TagRecord<Name>::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // Braced initialisers run in order, so with several faults the first in this order is thrown.
    return TagRecord{
        .id = in.required<std::string>("id"),
        .name = in.required<Name>("name"),
        .parentId = in.optional<std::string>("parentId"),
        .sharedId = in.optional<std::string>("sharedId"),
        .updatedAt = in.optional<double>("updatedAt"),
    };
}

template <class Name>
JSONValue TagRecord<Name>::toJSON() const {
    JSONObjectBuilder out(5);
    encodeFields(out);
    return out.build();
}

template <class Name>
bool TagRecord<Name>::equals(const TagRecord& other) const {
    using rowfields::same;
    return same(id, other.id) && same(name, other.name) && same(parentId, other.parentId) &&
           same(sharedId, other.sharedId) && same(updatedAt, other.updatedAt);
}

// Must stay below the member definitions: an explicit instantiation covers only members already
// defined.
template struct TagRecord<std::string>;
template struct TagRecord<CipherEnvelope>;

}  // namespace vevu
