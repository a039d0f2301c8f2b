/*
 * Splits a text into lines, joins lines again, and marks which of them lie outside fenced blocks.
 * Splitting and joining are exact inverses, so callers can edit single lines and leave the rest
 * untouched.
 */
#include "parsing/TextLines.hpp"

#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::parsing::detail {

std::vector<std::u16string_view> splitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last line feed is a line even when empty: "" gives one line and "a\n"
    // gives "a" and "". Without it a closing line feed would be lost on joining.
    lines.push_back(text.substr(start));
    return lines;
}

namespace {

template <class Line>
std::u16string joinAny(const std::vector<Line>& lines) {
    std::u16string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out.push_back(u'\n');
        out.append(lines[i]);
    }
    return out;
}

}  // namespace

std::u16string joinLines(const std::vector<std::u16string_view>& lines) { return joinAny(lines); }
std::u16string joinLines(const std::vector<std::u16string>& lines) { return joinAny(lines); }

bool isFenceLine(std::u16string_view line) {
    // Only the leading side matters for "begins with"; skip it in place.
    std::size_t i = 0;
    while (i < line.size()) {
        const text::DecodedScalar scalar = text::scalarAt(line, i);
        if (!text::isSpaceOrTab(scalar.scalar)) break;
        i += scalar.units;
    }
    return line.substr(i).starts_with(u"```");
}

std::vector<bool> linesOutsideFences(const std::vector<std::u16string_view>& lines) {
    std::vector<bool> outside(lines.size(), false);
    bool inFence = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isFenceLine(lines[i])) {
            // Opening and closing fences look alike, so each one flips the state and keeps its own
            // flag false. A fence left open runs to the end of the text.
            inFence = !inFence;
        } else {
            outside[i] = !inFence;
        }
    }
    return outside;
}

}  // namespace vevu::parsing::detail
