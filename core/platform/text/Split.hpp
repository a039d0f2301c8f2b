// Texts cut into lines and words, and lists of texts put together.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu::text {

// The pieces between line feeds that stand alone, empty pieces dropped. CR LF
// is one character and no break, so its pieces stay whole ("a\r\nb" is one
// line).
[[nodiscard]] std::vector<std::string_view> nonEmptyLines(std::string_view text);

// The first run of characters between Unicode White_Space; none when the
// text holds nothing else.
[[nodiscard]] std::optional<std::string> firstWord(std::string_view text);

// The parts in order with the separator between each two; empty for none.
[[nodiscard]] std::string join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace vevu::text
