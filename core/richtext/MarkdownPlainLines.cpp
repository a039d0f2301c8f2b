/*
 * Reads the line patterns with one index that moves left to right and never steps back. The groups
 * returned are views into the line passed in, so its text must outlive them. Callers test
 * isPlainAsciiLine first, because the readers count only space and tab as white space.
 */
#include "richtext/MarkdownPlainLines.hpp"

namespace vevu::RichMarkdown {

namespace {

bool isSpace(char16_t c) { return c == u' ' || c == u'\t'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The end of the run of spaces and tabs starting at `from`.
std::size_t spacesEnd(std::u16string_view line, std::size_t from) {
    while (from < line.size() && isSpace(line[from])) ++from;
    return from;
}

}  // namespace

bool isPlainAsciiLine(std::u16string_view line) noexcept {
    for (const char16_t c : line) {
        if ((c < 0x20 || c > 0x7E) && c != u'\t') return false;
    }
    return true;
}

// ^([ \t]*)(?:([-*+])|(\d+)\.)\s+(\S.*)$
std::optional<ListLineGroups> plainListLine(std::u16string_view line) noexcept {
    ListLineGroups groups;
    std::size_t i = spacesEnd(line, 0);
    groups.indent = line.substr(0, i);
    if (i == line.size()) return std::nullopt;
    if (line[i] == u'-' || line[i] == u'*' || line[i] == u'+') {
        groups.bullet = line.substr(i, 1);
        ++i;
    } else if (isDigit(line[i])) {
        std::size_t end = i;
        while (end < line.size() && isDigit(line[end])) ++end;
        // With "12. x" the digits are "12" and reading goes on after the dot, at 3; "12) x" and a
        // bare "12" stop here.
        if (end == line.size() || line[end] != u'.') return std::nullopt;
        groups.digits = line.substr(i, end - i);
        i = end + 1;
    } else {
        return std::nullopt;
    }
    // At least one space, then a character that is none.
    const std::size_t text = spacesEnd(line, i);
    // "-x" fails the first test and "- " the second.
    if (text == i || text == line.size()) return std::nullopt;
    groups.text = line.substr(text);
    return groups;
}

// ^(#{1,6})\s+(\S.*)$
std::optional<HeadingGroups> plainHeading(std::u16string_view line) noexcept {
    std::size_t hashes = 0;
    while (hashes < line.size() && line[hashes] == u'#') ++hashes;
    // Seven hashes are no heading: after six of them the pattern wants white space and finds
    // another hash.
    if (hashes == 0 || hashes > 6) return std::nullopt;
    const std::size_t text = spacesEnd(line, hashes);
    if (text == hashes || text == line.size()) return std::nullopt;
    return HeadingGroups{line.substr(0, hashes), line.substr(text)};
}

// ^>\s?\S
bool plainQuoteLine(std::u16string_view line) noexcept {
    if (line.size() < 2 || line[0] != u'>') return false;
    if (!isSpace(line[1])) return true;
    // Only one blank may follow the marker, so ">  x" with two is refused.
    return line.size() >= 3 && !isSpace(line[2]);
}

// ^>\s? replaced by nothing.
std::u16string_view plainQuoteText(std::u16string_view line) noexcept {
    if (line.empty() || line[0] != u'>') return line;
    // One blank at most goes with the marker: ">  x" leaves " x".
    return line.substr(line.size() >= 2 && isSpace(line[1]) ? 2 : 1);
}

// ^\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)*\|?$
// A cell can hold no bar, so a bar ends a cell, and is the closing one when
// nothing follows it.
bool plainTableSeparator(std::u16string_view line) noexcept {
    std::size_t i = line.starts_with(u'|') ? 1 : 0;
    // One cell each turn. In "|---|:-:|" the first cell ends at the bar at 4, the second at the
    // bar at 8, and nothing follows, so the line matches.
    while (true) {
        i = spacesEnd(line, i);
        if (i < line.size() && line[i] == u':') ++i;
        const std::size_t dashes = i;
        while (i < line.size() && line[i] == u'-') ++i;
        // A cell needs at least one dash, which also refuses "||".
        if (i == dashes) return false;
        if (i < line.size() && line[i] == u':') ++i;
        i = spacesEnd(line, i);
        if (i == line.size()) return true;
        if (line[i] != u'|') return false;
        if (++i == line.size()) return true;
    }
}

}  // namespace vevu::RichMarkdown
