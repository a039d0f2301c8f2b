/*
 * Cuts a UTF-16 text into line views, trims single lines, and joins "\r\n" pairs in place. The
 * views point into the caller's text, so joinCarriageReturns has to run before splitLines on the
 * same string: it moves units and shrinks the text.
 */
#include "richtext/MarkdownLines.hpp"

#include <algorithm>

#include "platform/text/Trim.hpp"

namespace vevu::RichMarkdown {

MarkdownLines splitLines(std::u16string_view text) {
    MarkdownLines lines;
    // One line per "\n" plus the last one, so the list never regrows.
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')) + 1);
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void joinCarriageReturns(std::u16string& text) {
    // `kept` is the write position and never passes `i`. For "a\r\nb" it starts at 1, "\n" lands
    // at 1 and "b" at 2, and the size becomes 3. A lone "\r" stays.
    std::size_t kept = text.find(u'\r');
    if (kept == std::u16string::npos) return;
    for (std::size_t i = kept; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        text[kept++] = text[i];
    }
    text.resize(kept);
}

std::u16string trimmedLine(std::u16string_view line) { return std::u16string(trimmedLineView(line)); }

// Every space and the tab are single units outside the surrogates, so the
// line is trimmed unit by unit.
std::u16string_view trimmedLineView(std::u16string_view line) {
    const auto isSpace = [](char16_t unit) { return text::isSpaceOrTab(unit); };
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && isSpace(line[begin])) ++begin;
    while (end > begin && isSpace(line[end - 1])) --end;
    return line.substr(begin, end - begin);
}

}  // namespace vevu::RichMarkdown
