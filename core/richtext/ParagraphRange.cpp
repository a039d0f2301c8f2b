#include "richtext/ParagraphRange.hpp"

namespace vevu {
namespace {

bool isCarriageReturnLineFeed(std::u16string_view text, std::size_t at) {
    return at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
}

std::size_t paragraphStart(std::u16string_view text, std::size_t position) {
    // The line feed of a CR LF pair belongs to the paragraph the pair ends.
    if (position > 0 && isCarriageReturnLineFeed(text, position - 1)) --position;
    while (position > 0 && !isParagraphTerminator(text[position - 1])) --position;
    return position;
}

// Just after the terminator at or after `position`, or the end of the text.
std::size_t paragraphEnd(std::u16string_view text, std::size_t position) {
    while (position < text.size() && !isParagraphTerminator(text[position])) ++position;
    if (position == text.size()) return position;
    return position + (isCarriageReturnLineFeed(text, position) ? 2 : 1);
}

}  // namespace

TextRange paragraphRange(std::u16string_view text, TextRange range) {
    const TextRange r = range.clamped(text.size());
    const std::size_t start = paragraphStart(text, r.location);
    const std::size_t end = paragraphEnd(text, r.empty() ? r.location : r.end() - 1);
    return {start, end - start};
}

}  // namespace vevu
