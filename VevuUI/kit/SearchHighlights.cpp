/*
 * Turns the matches of a search into text highlights. Matching runs on UTF-16 units, the units
 * QString counts in, so a range's location and length carry over unchanged.
 */
#include "kit/SearchHighlights.hpp"

#include <limits>

#include "platform/text/FoldedSearch.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

std::vector<TextHighlight> searchHighlights(const QString& text, std::string_view needle) {
    if (needle.empty()) return {};
    // A view on the string's own units, without a copy; it is valid while `text` is unchanged.
    const std::u16string_view haystack(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<std::size_t>(text.size()));
    std::vector<TextHighlight> highlights;
    constexpr auto maxOffset = static_cast<std::size_t>(std::numeric_limits<int>::max());
    // Stopping at the first range too far out relies on ranges in ascending order.
    for (const text::Utf16Range& range : text::rangesIgnoringCaseAndDiacritics(haystack, text::toUtf16(needle))) {
        // A label counts in int; a range past that could not be drawn anyway.
        if (range.end() > maxOffset) break;
        highlights.push_back(
            {static_cast<int>(range.location), static_cast<int>(range.length), ColorRole::accentText, QFont::Bold});
    }
    return highlights;
}

}  // namespace vevu
