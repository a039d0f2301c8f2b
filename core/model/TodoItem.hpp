// One checklist item of a todo. A todo never holds its items as a list: both
// forms carry the checklist as one sealed JSON list of these.
#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct TodoItem {
    std::string id;  // kind prefix "todo-item"
    std::string title;
    bool done = false;
    std::optional<double> dueAt;
    std::optional<bool> dateOnly;           // the due time stands for a whole day
    std::optional<std::string> externalId;  // from outside the vault, as given

    // Lenient so one odd field does not lose the item: only a missing, null
    // or non-string "id", or a non-string "title", fails (JSONDecodeError).
    // A missing or null "title" is ""; "done" that is not a bool is false;
    // "dueAt", "dateOnly" and "externalId" of another type are absent.
    [[nodiscard]] static TodoItem fromJSON(const JSONValue& json);
    // "id", "title" and "done" always (also "" and false); the rest when
    // present.
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const TodoItem& a, const TodoItem& b);
};

}  // namespace vevu
