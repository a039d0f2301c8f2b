// Which of a thought's two pickers is meant: people or tags. The raw values
// "person" and "tag" are the kinds' names wherever they are written down.
#pragma once

#include <optional>
#include <string_view>

namespace vevu {

enum class ThoughtPickerKind { person, tag };

[[nodiscard]] std::string_view rawValue(ThoughtPickerKind kind);

// The kind of a raw value: exact and case-sensitive, so "Tag" is none.
[[nodiscard]] std::optional<ThoughtPickerKind> thoughtPickerKind(std::string_view raw);

}  // namespace vevu
