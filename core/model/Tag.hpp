// A tag: a label that thoughts and todos carry by id. Tags form a tree
// through `parentId`. Two forms share one layout: `Tag` holds the name in
// clear, `StoredTag` (as kept in the vault and synchronised) holds it sealed.
#pragma once

#include <optional>
#include <string>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/Nestable.hpp"

namespace vevu {

template <class Name>
struct TagRecord {
    std::string id;
    Name name;
    std::optional<std::string> parentId;
    std::optional<std::string> sharedId;  // absent for a personal tag
    std::optional<double> updatedAt;      // ms since 1970

    // "id" and "name" required; the other three optional (null is absent);
    // any value of another type fails. Throws JSONDecodeError.
    [[nodiscard]] static TagRecord fromJSON(const JSONValue& json);
    // Declaration order; absent optionals are left out.
    [[nodiscard]] JSONValue toJSON() const;
    // The members of toJSON(), handed one by one to `out` (a
    // JSONObjectBuilder, or a writer with its add and addIfPresent).
    template <class Fields>
    void encodeFields(Fields& out) const {
        out.add("id", id)
            .add("name", name)
            .addIfPresent("parentId", parentId)
            .addIfPresent("sharedId", sharedId)
            .addIfPresent("updatedAt", updatedAt);
    }

    friend bool operator==(const TagRecord& a, const TagRecord& b) { return a.equals(b); }

private:
    [[nodiscard]] bool equals(const TagRecord& other) const;
};

using Tag = TagRecord<std::string>;
using StoredTag = TagRecord<CipherEnvelope>;

extern template struct TagRecord<std::string>;
extern template struct TagRecord<CipherEnvelope>;

static_assert(Nestable<Tag>);

}  // namespace vevu
