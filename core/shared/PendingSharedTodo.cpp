/*
 * Turns a queued check-off or re-open into JSON and back, and compares two of them. Both
 * directions must use the same four keys, or a stored change could not be read again.
 */
#include "shared/PendingSharedTodo.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

PendingSharedTodo PendingSharedTodo::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return PendingSharedTodo{
        .todoId = in.required<std::string>("todoId"),
        .done = in.required<bool>("done"),
        .at = in.required<double>("at"),
        .nextId = in.optional<std::string>("nextId"),
    };
}

// An absent nextId leaves its key out, which fromJSON reads back as absent.
JSONValue PendingSharedTodo::toJSON() const {
    return JSONObjectBuilder(4)
        .add("todoId", todoId)
        .add("done", done)
        .add("at", at)
        .addIfPresent("nextId", nextId)
        .build();
}

bool operator==(const PendingSharedTodo& a, const PendingSharedTodo& b) {
    return textEqual(a.todoId, b.todoId) && a.done == b.done && a.at == b.at && textEqual(a.nextId, b.nextId);
}

}  // namespace vevu
