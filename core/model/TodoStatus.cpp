#include "model/TodoStatus.hpp"

#include <utility>

#include "model/NameTable.hpp"
#include "model/TextEquality.hpp"
#include "platform/text/Normalization.hpp"

namespace vevu {
namespace {

// `other` has no row because its text differs from object to object and is held in `raw_`.
constexpr auto kTodoStatusNames = nameTable<TodoStatus::Case>({
    {TodoStatus::Case::proposed, "proposed"},
    {TodoStatus::Case::open, "open"},
    {TodoStatus::Case::waiting, "waiting"},
    {TodoStatus::Case::done, "done"},
    {TodoStatus::Case::dismissed, "dismissed"},
});

std::string_view knownRawValue(TodoStatus::Case known) { return kTodoStatusNames.name(known).value_or(""); }

}  // namespace

TodoStatus::TodoStatus(Case known) : case_(known), raw_(knownRawValue(known)) {}

TodoStatus TodoStatus::other(std::string raw) { return TodoStatus(Case::other, std::move(raw)); }

TodoStatus TodoStatus::fromRawValue(std::string raw) {
    // The lookup comes before the move, since `raw` is still needed when no row matches.
    if (const std::optional<Case> known = kTodoStatusNames.value(raw)) return TodoStatus(*known);
    return other(std::move(raw));
}

bool operator==(const TodoStatus& a, const TodoStatus& b) { return textEqual(a.raw_, b.raw_); }

TodoStatus JSONCoding<TodoStatus>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    return raw ? TodoStatus::fromRawValue(*raw) : TodoStatus::open();
}

JSONValue JSONCoding<TodoStatus>::encode(const TodoStatus& status) { return JSONValue(status.rawValue()); }

}  // namespace vevu

std::size_t std::hash<vevu::TodoStatus>::operator()(const vevu::TodoStatus& status) const {
    // Canonically equivalent texts are equal, so hash one canonical form.
    const std::string& raw = status.rawValue();
    // ASCII text is already in its normal form, so skipping the normalisation gives the same hash.
    // Other text needs it: "é" as one code point or as "e" plus an accent must hash alike.
    if (vevu::isAsciiText(raw)) return std::hash<std::string>{}(raw);
    return std::hash<std::string>{}(vevu::text::nfc(raw));
}
