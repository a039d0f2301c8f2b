#include "model/RichText.hpp"

#include <vector>

#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::RichText {

namespace {

constexpr std::size_t kMaxTitleLength = 80;
constexpr std::size_t kShortenedTitleLength = 77;

// Pieces between line feeds that stand alone (CR LF is one character and no
// break), empty pieces dropped.
std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool breakHere = i == text.size() || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'));
        if (!breakHere) continue;
        if (i > start) lines.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return lines;
}

}  // namespace

std::string title(std::string_view from) {
    for (const std::string_view line : nonEmptyLines(from)) {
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
