#include "parsing/CharacterBoundaries.hpp"

#include <algorithm>

#include "platform/text/Graphemes.hpp"

namespace vevu::parsing::detail {

bool CharacterBoundaries::isBoundary(std::size_t index) {
    if (index == 0 || index == text_.size()) return true;
    if (index > text_.size()) return false;
    const char16_t before = text_[index - 1];
    const char16_t after = text_[index];
    if (before == u'\r' && after == u'\n') return true;
    // No ASCII character extends, prepends or joins, so two ASCII neighbours
    // always meet at a boundary (CR LF being taken as one above).
    if (before < 0x80 && after < 0x80) return true;
    if (!boundaries_) boundaries_ = text::graphemeBoundaries(text_);
    return std::binary_search(boundaries_->begin(), boundaries_->end(), index);
}

std::optional<text::RegexMatch> firstCharacterMatch(const text::Regex& pattern, std::u16string_view text) {
    std::optional<text::RegexMatch> match = pattern.firstMatch(text);
    if (!match) return std::nullopt;
    CharacterBoundaries boundaries(text);
    if (!boundaries.contains(match->range())) return std::nullopt;
    return match;
}

}  // namespace vevu::parsing::detail
