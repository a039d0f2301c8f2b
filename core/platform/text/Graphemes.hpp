// User-perceived characters (extended grapheme clusters). "Length" of a title
// or a name in the product means these: a family emoji joined with ZWJ is one,
// and so is "e" followed by a combining accent.
//
// Break iterators are costly to create, so each thread keeps its own; these
// functions are safe to call from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu::text {

[[nodiscard]] std::size_t graphemeCount(std::string_view utf8);
[[nodiscard]] std::size_t graphemeCount(std::u16string_view utf16);

// The first n characters (all of the text when it has fewer).
[[nodiscard]] std::string graphemePrefix(std::string_view utf8, std::size_t n);
[[nodiscard]] std::u16string graphemePrefix(std::u16string_view utf16, std::size_t n);

// The last n characters (all of the text when it has fewer).
[[nodiscard]] std::string graphemeSuffix(std::string_view utf8, std::size_t n);
[[nodiscard]] std::u16string graphemeSuffix(std::u16string_view utf16, std::size_t n);

// The first and the last character; empty for an empty text.
[[nodiscard]] std::string firstGrapheme(std::string_view utf8);
[[nodiscard]] std::string lastGrapheme(std::string_view utf8);

// True when a character starts or ends at this UTF-16 offset. 0 and the length
// are boundaries; offsets beyond the length are not.
[[nodiscard]] bool isGraphemeBoundary(std::u16string_view utf16, std::size_t index);

// Every boundary in order, from 0 to the text's length (just {0} when empty).
[[nodiscard]] std::vector<std::size_t> graphemeBoundaries(std::u16string_view utf16);

// The characters one by one.
[[nodiscard]] std::vector<std::string> graphemes(std::string_view utf8);

// Calls visit(begin, end) with the UTF-16 bounds of each character in order
// until it returns false.
void forEachGrapheme(std::u16string_view utf16, const std::function<bool(std::size_t begin, std::size_t end)>& visit);

}  // namespace vevu::text
