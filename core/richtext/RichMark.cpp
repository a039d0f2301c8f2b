/*
 * Maps each mark to its document name and to its attribute key, and finds a mark by name. A new
 * mark needs an entry in the list and in both switches.
 */
#include "richtext/RichMark.hpp"

namespace vevu {

const std::array<RichMark, 5> RichMark::allCases = {bold, italic, underline, strike, code};

std::string_view RichMark::rawValue() const {
    switch (value_) {
        case bold: return "bold";
        case italic: return "italic";
        case underline: return "underline";
        case strike: return "strike";
        case code: return "code";
    }
    // Reached only by a value outside the enumerators.
    return "bold";
}

std::optional<RichMark> RichMark::fromRawValue(std::string_view raw) {
    // Searching through rawValue keeps the spellings in one place; "Bold" finds nothing.
    for (const RichMark mark : allCases) {
        if (mark.rawValue() == raw) return mark;
    }
    return std::nullopt;
}

AttributeKey RichMark::key() const {
    switch (value_) {
        case bold: return AttributeKey::vevuBold;
        case italic: return AttributeKey::vevuItalic;
        case underline: return AttributeKey::vevuUnderline;
        case strike: return AttributeKey::vevuStrike;
        case code: return AttributeKey::vevuCode;
    }
    return AttributeKey::vevuBold;
}

}  // namespace vevu
