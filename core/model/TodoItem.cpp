/*
 * Reads, writes and compares single checklist items. Reading replaces odd values with defaults, so
 * writing an item back can change it: "done": "yes" comes out as false.
 */
#include "model/TodoItem.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"

namespace vevu {

// `optional` still throws on a wrong type, whereas `lenient` does not: "title": 5 fails the item,
// but "dueAt": "x" just leaves it without a due time.
TodoItem TodoItem::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return TodoItem{
        .id = in.required<std::string>("id"),
        .title = in.optional<std::string>("title").value_or(""),
        .done = in.lenient<bool>("done").value_or(false),
        .dueAt = in.lenient<double>("dueAt"),
        .dateOnly = in.lenient<bool>("dateOnly"),
        .externalId = in.lenient<std::string>("externalId"),
    };
}

// A key outside these six is not kept by fromJSON, so it is gone after a read and a write.
JSONValue TodoItem::toJSON() const {
    return JSONObjectBuilder(6)
        .add("id", id)
        .add("title", title)
        .add("done", done)
        .addIfPresent("dueAt", dueAt)
        .addIfPresent("dateOnly", dateOnly)
        .addIfPresent("externalId", externalId)
        .build();
}

bool operator==(const TodoItem& a, const TodoItem& b) {
    using rowfields::same;
    return same(a.id, b.id) && same(a.title, b.title) && a.done == b.done && same(a.dueAt, b.dueAt) &&
           same(a.dateOnly, b.dateOnly) && same(a.externalId, b.externalId);
}

}  // namespace vevu
