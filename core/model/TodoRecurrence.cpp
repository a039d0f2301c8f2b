/*
 * Maps the fixed repeat settings to their JSON names and back through one table, so both
 * directions agree.
 */
#include "model/TodoRecurrence.hpp"

#include "model/NameTable.hpp"

namespace vevu {
namespace {

constexpr auto kTodoRecurrenceNames = nameTable<TodoRecurrence>({
    {TodoRecurrence::none, "none"},
    {TodoRecurrence::daily, "daily"},
    {TodoRecurrence::weekly, "weekly"},
    {TodoRecurrence::monthly, "monthly"},
    {TodoRecurrence::custom, "custom"},
});

}  // namespace

std::string_view rawValue(TodoRecurrence recurrence) noexcept {
    // Reached for a value without a row in the table, such as one cast from an integer.
    return kTodoRecurrenceNames.name(recurrence).value_or("none");
}

std::optional<TodoRecurrence> todoRecurrenceFromRawValue(std::string_view raw) noexcept {
    return kTodoRecurrenceNames.value(raw);
}

// The unknown text is not kept: "yearly" reads as none and is written back as "none".
TodoRecurrence JSONCoding<TodoRecurrence>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    return raw ? todoRecurrenceFromRawValue(*raw).value_or(TodoRecurrence::none) : TodoRecurrence::none;
}

JSONValue JSONCoding<TodoRecurrence>::encode(TodoRecurrence recurrence) { return JSONValue(rawValue(recurrence)); }

}  // namespace vevu
