#pragma once

// Reading helpers the editing engine shares: paragraph spans with their
// terminators, and attribute questions answered run by run rather than
// character by character, so a pass over a long note stays cheap.

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "richtext/AttributedText.hpp"
#include "richtext/RichMark.hpp"
#include "richtext/TextRange.hpp"

namespace vevu::editing {

// A paragraph without its terminator, and the terminator's length (0 for the
// last paragraph, 2 for "\r\n").
struct ParagraphSpan {
    TextRange range;
    std::size_t terminatorLength = 0;

    [[nodiscard]] std::size_t next() const { return range.end() + terminatorLength; }
    [[nodiscard]] TextRange withTerminator() const { return {range.location, range.length + terminatorLength}; }
};

// The paragraph holding `position` (clamped). A position at the end of a text
// that ends with a terminator is in the empty paragraph there.
[[nodiscard]] ParagraphSpan paragraphSpan(std::u16string_view text, std::size_t position);
// The same read unit by unit, leaving the text's storage as it is: the
// editing engine's way, so that a keystroke never closes the text's gap.
[[nodiscard]] ParagraphSpan paragraphSpan(const AttributedText& text, std::size_t position);

// The length of the terminator at `position`: 0 when there is none, 2 for
// "\r\n".
[[nodiscard]] std::size_t terminatorLength(std::u16string_view text, std::size_t position);
[[nodiscard]] std::size_t terminatorLength(const AttributedText& text, std::size_t position);

// The five mark keys, in RichMark::allCases order.
[[nodiscard]] inline const std::array<AttributeKey, 5>& markKeys() {
    static const std::array<AttributeKey, 5> keys = [] {
        std::array<AttributeKey, 5> found{};
        for (std::size_t i = 0; i < found.size(); ++i) found[i] = RichMark::allCases[i].key();
        return found;
    }();
    return keys;
}

// Calls visit(range, attributes) for each run of `range` (clamped), cut to it,
// until visit returns false.
template <typename Visit>
void forEachRun(const AttributedText& text, TextRange range, Visit visit) {
    const TextRange r = range.clamped(text.length());
    std::size_t position = r.location;
    while (position < r.end()) {
        const AttributeRun run = text.attributesAt(position);
        const std::size_t end = std::min(run.range.end(), r.end());
        if (!visit(TextRange{position, end - position}, *run.attributes)) return;
        position = end;
    }
}

// True when some character of `range` carries `key`.
[[nodiscard]] bool anyCarries(const AttributedText& text, AttributeKey key, TextRange range);
// True when every character of `range` carries `key`, whatever its value.
[[nodiscard]] bool everyCarries(const AttributedText& text, AttributeKey key, TextRange range);
// True when every character of `range` carries `key` with exactly `value`.
[[nodiscard]] bool allCarry(const AttributedText& text, AttributeKey key, const AttributeValue& value, TextRange range);
// The longest stretches of `range` whose characters carry `key`, in order.
[[nodiscard]] std::vector<TextRange> stretchesCarrying(const AttributedText& text, AttributeKey key, TextRange range);
// Removes `key` over `range`, touching the runs only when one carries it.
void removeWherePresent(AttributedText& text, AttributeKey key, TextRange range);
// Adds `key` with `value` over `range`, touching the runs only when one lacks it.
void setWhereDifferent(AttributedText& text, AttributeKey key, const AttributeValue& value, TextRange range);

// Consecutive positions (ascending) grouped into ranges.
[[nodiscard]] std::vector<TextRange> rangesOf(const std::vector<std::size_t>& positions);

}  // namespace vevu::editing
