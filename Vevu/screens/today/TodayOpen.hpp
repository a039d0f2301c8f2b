// What the Today page shows in its sheet: a todo, an await or a thought, by
// id. Two items are the same sheet item exactly when their ids ("todo-…",
// "await-…", "note-…") are equal.
#pragma once

#include <string>
#include <utility>

namespace vevu {

struct TodayOpen {
    enum class Kind { todo, await, note };

    Kind kind = Kind::todo;
    std::string itemId;

    [[nodiscard]] static TodayOpen todo(std::string id) { return {Kind::todo, std::move(id)}; }
    [[nodiscard]] static TodayOpen await(std::string id) { return {Kind::await, std::move(id)}; }
    [[nodiscard]] static TodayOpen note(std::string id) { return {Kind::note, std::move(id)}; }

    // "todo-" (or "await-", "note-") followed by the item's id.
    [[nodiscard]] std::string id() const;

    bool operator==(const TodayOpen&) const = default;
};

}  // namespace vevu
