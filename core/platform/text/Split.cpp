/*
 * Splits text into lines, picks out its first word and joins parts with a separator. The line
 * splitter works on bytes and returns views into the caller's text, which must outlive them; the
 * other two return strings of their own.
 */
#include "platform/text/Split.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "platform/text/Trim.hpp"

namespace vevu::text {

std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The end of the text counts as a break, so a last line without "\n" is kept. A "\n" after
        // "\r" is no break: "a\r\nb\nc" gives "a\r\nb" and "c".
        const bool breakHere = i == text.size() || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
        if (!breakHere) continue;
        if (i > start) lines.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return lines;
}

std::optional<std::string> firstWord(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    int32_t at = 0;
    std::optional<int32_t> begin;
    while (at < length) {
        const int32_t here = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        // An ill-formed sequence (c < 0) is part of a word.
        const bool white = c >= 0 && isUnicodeWhiteSpace(static_cast<char32_t>(c));
        if (!white && !begin) begin = here;
        // For "  hi there", begin is 2 and the next white space is at 4, giving "hi".
        if (white && begin)
            return std::string(text.substr(static_cast<std::size_t>(*begin), static_cast<std::size_t>(here - *begin)));
    }
    if (!begin) return std::nullopt;
    // No white space followed the word, so it runs to the end.
    return std::string(text.substr(static_cast<std::size_t>(*begin)));
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += parts[i];
    }
    return joined;
}

}  // namespace vevu::text
