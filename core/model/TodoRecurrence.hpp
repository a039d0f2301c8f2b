// The older, fixed repeat setting of a todo, kept beside its repeat rule.
#pragma once

#include <optional>
#include <string_view>

#include "model/JSONCoding.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

enum class TodoRecurrence { none, daily, weekly, monthly, custom };

[[nodiscard]] std::string_view rawValue(TodoRecurrence recurrence) noexcept;
// Exact, case-sensitive match of a raw value; nullopt for any other text.
[[nodiscard]] std::optional<TodoRecurrence> todoRecurrenceFromRawValue(std::string_view raw) noexcept;

// Reading never fails: anything that is not a known raw value (another
// text, a number, null) reads as `none`.
template <>
struct JSONCoding<TodoRecurrence> {
    [[nodiscard]] static TodoRecurrence decode(const JSONValue& json);
    [[nodiscard]] static JSONValue encode(TodoRecurrence recurrence);
};

}  // namespace vevu
