#include "model/TodoRecurrence.hpp"

#include <array>
#include <utility>

namespace vevu {
namespace {

constexpr std::array<std::pair<TodoRecurrence, std::string_view>, 5> kRawValues{{
    {TodoRecurrence::none, "none"},
    {TodoRecurrence::daily, "daily"},
    {TodoRecurrence::weekly, "weekly"},
    {TodoRecurrence::monthly, "monthly"},
    {TodoRecurrence::custom, "custom"},
}};

}  // namespace

std::string_view rawValue(TodoRecurrence recurrence) noexcept {
    for (const auto& [candidate, raw] : kRawValues) {
        if (candidate == recurrence) return raw;
    }
    return "none";
}

std::optional<TodoRecurrence> todoRecurrenceFromRawValue(std::string_view raw) noexcept {
    for (const auto& [recurrence, candidate] : kRawValues) {
        if (candidate == raw) return recurrence;
    }
    return std::nullopt;
}

TodoRecurrence JSONCoding<TodoRecurrence>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    return raw ? todoRecurrenceFromRawValue(*raw).value_or(TodoRecurrence::none) : TodoRecurrence::none;
}

JSONValue JSONCoding<TodoRecurrence>::encode(TodoRecurrence recurrence) { return JSONValue(rawValue(recurrence)); }

}  // namespace vevu
