#include "model/RichText.hpp"

#include "platform/text/Graphemes.hpp"
#include "platform/text/Split.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::RichText {

namespace {

constexpr std::size_t kMaxTitleLength = 80;
constexpr std::size_t kShortenedTitleLength = 77;

}  // namespace

std::string title(std::string_view from) {
    for (const std::string_view line : text::nonEmptyLines(from)) {
        if (text::isBlank(line, text::TrimSet::spaces)) continue;
        // Only the first line with text is looked at, even when its trim
        // leaves nothing (a line of spaces and a lone carriage return).
        const std::string trimmed = text::trimSpacesAndLineEnds(line);
        if (trimmed.empty()) return std::string(untitled);
        if (text::graphemeCount(trimmed) <= kMaxTitleLength) return trimmed;
        return text::trimSpaces(text::graphemePrefix(trimmed, kShortenedTitleLength)) + "\u2026";
    }
    return std::string(untitled);
}

}  // namespace vevu::RichText
