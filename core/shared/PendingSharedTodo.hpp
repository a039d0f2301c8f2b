// One change of a shared todo made on this device and not yet accepted by
// the service: a check-off or a re-open. Kept with the brain's local state,
// in queueing order, until the shared-todo push sends or drops it.
#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct PendingSharedTodo {
    std::string todoId;  // the todo row in the brain's rows
    bool done = true;    // true: check off; false: re-open
    double at = 0;       // when, in whole ms since 1970
    // On a check-off, the id kept for the next occurrence of a repeating
    // todo ("todo-" and a lower-case UUID); absent on a re-open.
    std::optional<std::string> nextId = std::nullopt;

    // "todoId" (a string), "done" (a bool) and "at" (a number) are required;
    // "nextId" may be missing or null, else must be a string. Other keys are
    // ignored. Throws JSONDecodeError.
    static PendingSharedTodo fromJSON(const JSONValue& json);
    // "todoId", "done", "at", and "nextId" when present.
    JSONValue toJSON() const;

    friend bool operator==(const PendingSharedTodo& a, const PendingSharedTodo& b);
};

}  // namespace vevu
