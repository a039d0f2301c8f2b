/*
 * Splits a text into code and the pieces around it, rewrites matches within a piece, and joins
 * everything again. codeSegments returns views, so its text must stay unchanged until joinSegments
 * has copied the code back. Both scans pass over a match that would cut a character.
 */
#include "parsing/CodeSegments.hpp"

#include "parsing/CharacterBoundaries.hpp"
#include "platform/text/StaticRegex.hpp"

namespace vevu::parsing::detail {

namespace {

// Three backticks up to the next three or the end of the text (shortest,
// across lines), else one backtick, a run without backticks or line feeds,
// and one backtick.
const text::StaticRegex codePattern(R"(```[\s\S]*?(?:```|$)|`[^`\n]+`)");

}  // namespace

CodeSegments codeSegments(std::u16string_view text) {
    CodeSegments segments;
    CharacterBoundaries boundaries(text);
    std::size_t outsideStart = 0;
    for (const text::RegexMatch& match : codePattern.allMatches(text)) {
        const text::Utf16Range range = match.range();
        if (!boundaries.contains(range)) continue;
        segments.outside.push_back(text.substr(outsideStart, range.location - outsideStart));
        segments.code.push_back(text.substr(range.location, range.length));
        outsideStart = range.end();
    }
    // Added even when empty, which keeps one more outside piece than code: "a `b`" gives "a " and
    // "" around "`b`".
    segments.outside.push_back(text.substr(outsideStart));
    return segments;
}

std::u16string joinSegments(const std::vector<std::u16string>& outside, const std::vector<std::u16string_view>& code) {
    std::u16string out;
    for (std::size_t i = 0; i < outside.size(); ++i) {
        out.append(outside[i]);
        if (i < code.size()) out.append(code[i]);
    }
    return out;
}

std::u16string replaceMatches(std::u16string_view piece, const text::Regex& pattern, const MatchReplacement& replace) {
    const std::vector<text::RegexMatch> matches = pattern.allMatches(piece);
    if (matches.empty()) return std::u16string(piece);
    CharacterBoundaries boundaries(piece);
    std::u16string out;
    out.reserve(piece.size());
    std::size_t copied = 0;
    std::vector<std::u16string> groups;
    for (const text::RegexMatch& match : matches) {
        const text::Utf16Range range = match.range();
        if (!boundaries.contains(range)) continue;
        groups.clear();
        for (std::size_t g = 0; g < match.groups.size(); ++g) groups.push_back(match.groupText(piece, g));
        // `copied` is the end of the last replaced match, so a skipped match is carried along with
        // the gap. In "x ~daily y" the repeat match covers offsets 1 to 8; "x", the kept blank and
        // the tail " y" give "x  y".
        out.append(piece.substr(copied, range.location - copied));
        out.append(replace(groups));
        copied = range.end();
    }
    out.append(piece.substr(copied));
    return out;
}

}  // namespace vevu::parsing::detail
