/*
 * Finds paragraph bounds and answers attribute questions over a range, keeping no state between
 * calls. The paragraph and terminator reads are each written once as a template, which a string
 * view enters directly and an AttributedText enters through a thin adapter. The attribute
 * questions walk the runs with forEachRun, whose visitor returns false to stop as soon as the
 * answer is settled. The two conditional writers ask such a question first and leave the text
 * untouched when nothing would change.
 */
#include "richtext/editor/TextScan.hpp"

#include "richtext/ParagraphRange.hpp"

namespace vevu::editing {

namespace {

// An AttributedText's units with the size() and operator[] of a string.
struct UnitsOf {
    // Held by reference, so the adapter must not outlive the text; the callers below build it for
    // a single call.
    const AttributedText& text;
    [[nodiscard]] std::size_t size() const { return text.length(); }
    [[nodiscard]] char16_t operator[](std::size_t index) const { return text.unit(index); }
};

template <typename Units>
ParagraphSpan spanIn(const Units& text, std::size_t position) {
    const std::size_t at = std::min(position, text.size());
    // In "ab\n", position 3 is the empty paragraph {3, 0}, while position 2 still belongs to "ab".
    // Testing `at > 0` first keeps an empty text from being read at -1.
    if (at > 0 && at == text.size() && isParagraphTerminator(text[at - 1])) return {{at, 0}, 0};
    const TextRange whole = paragraphRangeOf(text, TextRange{at, 0});
    std::size_t length = whole.length;
    while (length > 0 && isParagraphTerminator(text[whole.location + length - 1])) --length;
    return {{whole.location, length}, whole.length - length};
}

template <typename Units>
std::size_t terminatorIn(const Units& text, std::size_t position) {
    if (position >= text.size() || !isParagraphTerminator(text[position])) return 0;
    // "\r\n" counts as 2 only when asked at its '\r'; asked at the '\n' it gives 1.
    return text[position] == u'\r' && position + 1 < text.size() && text[position + 1] == u'\n' ? 2 : 1;
}

}  // namespace

ParagraphSpan paragraphSpan(std::u16string_view text, std::size_t position) { return spanIn(text, position); }

ParagraphSpan paragraphSpan(const AttributedText& text, std::size_t position) {
    return spanIn(UnitsOf{text}, position);
}

std::size_t terminatorLength(std::u16string_view text, std::size_t position) { return terminatorIn(text, position); }

std::size_t terminatorLength(const AttributedText& text, std::size_t position) {
    return terminatorIn(UnitsOf{text}, position);
}

bool anyCarries(const AttributedText& text, AttributeKey key, TextRange range) {
    // Stays false for an empty range, which has no runs to visit.
    bool found = false;
    forEachRun(text, range, [&](TextRange, const Attributes& attributes) {
        found = attributes.has(key);
        return !found;
    });
    return found;
}

bool everyCarries(const AttributedText& text, AttributeKey key, TextRange range) {
    // An empty range leaves this true.
    bool all = true;
    forEachRun(text, range, [&](TextRange, const Attributes& attributes) {
        all = attributes.has(key);
        return all;
    });
    return all;
}

bool allCarry(const AttributedText& text, AttributeKey key, const AttributeValue& value, TextRange range) {
    bool all = true;
    forEachRun(text, range, [&](TextRange, const Attributes& attributes) {
        const auto& held = attributes.get(key);
        // A run without the key counts as a mismatch, and is tested before the value is
        // dereferenced.
        all = held && *held == value;
        return all;
    });
    return all;
}

std::vector<TextRange> stretchesCarrying(const AttributedText& text, AttributeKey key, TextRange range) {
    std::vector<TextRange> stretches;
    forEachRun(text, range, [&](TextRange run, const Attributes& attributes) {
        if (!attributes.has(key)) return true;
        // Runs may split where some other attribute changes, so touching ones are joined: {0, 2}
        // and {2, 3} become {0, 5}.
        if (!stretches.empty() && stretches.back().end() == run.location) {
            stretches.back().length += run.length;
        } else {
            stretches.push_back(run);
        }
        return true;
    });
    return stretches;
}

void removeWherePresent(AttributedText& text, AttributeKey key, TextRange range) {
    if (anyCarries(text, key, range)) text.removeAttribute(key, range);
}

void setWhereDifferent(AttributedText& text, AttributeKey key, const AttributeValue& value, TextRange range) {
    if (!allCarry(text, key, value, range)) text.addAttribute(key, value, range);
}

std::vector<TextRange> rangesOf(const std::vector<std::size_t>& positions) {
    std::vector<TextRange> ranges;
    for (const std::size_t position : positions) {
        // Positions 3, 4, 7 give {3, 2} and {7, 1}. A repeated position would start a second,
        // overlapping range.
        if (!ranges.empty() && ranges.back().end() == position) {
            ++ranges.back().length;
        } else {
            ranges.push_back({position, 1});
        }
    }
    return ranges;
}

}  // namespace vevu::editing
