// Finding the mention under the composer's cursor and splicing a choice in.
// Offsets are UTF-16 code units throughout, as the text field counts them.
#include <algorithm>

#include "catalog/MentionCatalog.hpp"
#include "people/CharacterClasses.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::MentionCatalog {

namespace {

// Each test looks at one code unit on its own: half of a surrogate pair is
// neither part of a query, nor white space, nor a trigger, so a character
// outside the Basic Multilingual Plane ends the scan.
bool isQueryUnit(char16_t unit) { return isMentionQueryCharacter(unit); }
bool isWhiteSpaceUnit(char16_t unit) { return text::isUnicodeWhiteSpace(unit); }

bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// True when the offset falls between the two halves of a surrogate pair.
bool splitsPair(std::u16string_view text, std::size_t offset) {
    return offset > 0 && offset < text.size() && isLowSurrogate(text[offset]) && !isLowSurrogate(text[offset - 1]) &&
           text[offset - 1] >= 0xD800 && text[offset - 1] <= 0xDBFF;
}

std::optional<ComposerTokenKind> triggerKind(char16_t unit) {
    switch (unit) {
        case u'#': return ComposerTokenKind::tag;
        case u'@': return ComposerTokenKind::person;
        case u'/': return ComposerTokenKind::brain;
        default: return std::nullopt;
    }
}

std::size_t clampOffset(std::int64_t offset, std::size_t low, std::size_t high) {
    if (offset <= static_cast<std::int64_t>(low)) return low;
    const auto unsignedOffset = static_cast<std::uint64_t>(offset);
    return unsignedOffset >= high ? high : static_cast<std::size_t>(unsignedOffset);
}

}  // namespace

std::optional<ComposerToken> token(std::u16string_view text, std::int64_t utf16Cursor) {
    const std::size_t n = clampOffset(utf16Cursor, 0, text.size());
    if (n == 0) return std::nullopt;
    std::size_t i = n;  // one past the unit being looked at
    while (i > 0) {
        const char16_t unit = text[i - 1];
        const bool separator = unit == u'/' && i - 1 > 0 && !isWhiteSpaceUnit(text[i - 2]);
        if (!isQueryUnit(unit) && !separator) break;
        --i;
    }
    if (i == 0) return std::nullopt;  // ran past the start: no trigger
    const std::size_t at = i - 1;
    const std::optional<ComposerTokenKind> kind = triggerKind(text[at]);
    if (!kind) return std::nullopt;
    if (at > 0 && !isWhiteSpaceUnit(text[at - 1])) return std::nullopt;
    return ComposerToken{
        .kind = *kind,
        .start = static_cast<std::int64_t>(at),
        .end = static_cast<std::int64_t>(n),
        .query = text::toUtf8(text.substr(at + 1, n - at - 1)),
    };
}

std::optional<ComposerToken> token(std::string_view text, std::int64_t utf16Cursor) {
    return token(std::u16string_view(text::toUtf16(text)), utf16Cursor);
}

Insertion insert(std::string_view value, const ComposerToken& token, std::string_view slug) {
    const std::u16string text = text::toUtf16(value);
    std::size_t s = clampOffset(token.start, 0, text.size());
    std::size_t e = clampOffset(token.end, s, text.size());
    // A range end inside a surrogate pair would tear the character in two;
    // keep the whole character outside the replaced range instead.
    if (splitsPair(text, s)) ++s;
    if (splitsPair(text, e)) --e;
    e = std::max(e, s);
    const std::u16string_view before = std::u16string_view(text).substr(0, s);
    const std::u16string_view after = std::u16string_view(text).substr(e);
    std::u16string head(before);
    head += text::toUtf16(rawValue(token.kind));
    head += text::toUtf16(slug);
    if (after.empty() || (after.front() != u' ' && after.front() != u'\n')) head += u' ';
    const auto cursor = static_cast<std::int64_t>(head.size());
    head += after;
    return Insertion{text::toUtf8(head), cursor};
}

}  // namespace vevu::MentionCatalog
