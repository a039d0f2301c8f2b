/*
 * Copies the groups of a pattern's first match, and offers cheap first-character tests that can
 * rule a line out before a pattern runs.
 */
#include "richtext/MarkdownPatterns.hpp"

namespace vevu::RichMarkdown {

std::optional<std::vector<std::u16string>> captures(const text::Regex& pattern, std::u16string_view text,
                                                    bool wholeMatchFirst) {
    const std::optional<text::RegexMatch> match = pattern.firstMatch(text);
    if (!match) return std::nullopt;
    std::vector<std::u16string> groups;
    groups.reserve(match->groups.size());
    // Group 0 is the whole match. A match without groups gives an empty list, which differs from
    // nullopt for no match.
    for (std::size_t g = wholeMatchFirst ? 0 : 1; g < match->groups.size(); ++g) {
        groups.push_back(match->groupText(text, g));
    }
    return groups;
}

namespace {

// "\d" is any decimal digit; outside ASCII the pattern decides.
bool mayBeDigit(char16_t c) { return (c >= u'0' && c <= u'9') || c >= 0x80; }

}  // namespace

// True only means "perhaps": "-x" passes as well as "- x".
bool mayMatchListLine(std::u16string_view line) {
    const std::size_t first = line.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos) return false;
    const char16_t c = line[first];
    return c == u'-' || c == u'*' || c == u'+' || mayBeDigit(c);
}

// Leading blanks are not skipped here, so " # a" gives false; the caller trims first.
bool mayMatchLineStart(std::u16string_view trimmedLine) {
    if (trimmedLine.empty()) return false;
    const char16_t c = trimmedLine.front();
    return c == u'#' || c == u'-' || c == u'*' || c == u'+' || c == u'>' || c == u'`' || mayBeDigit(c);
}

}  // namespace vevu::RichMarkdown
