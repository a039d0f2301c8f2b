#include "platform/text/Trim.hpp"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "platform/text/detail/IcuSupport.hpp"

namespace vevu::text {

bool isSpaceOrTab(char32_t c) {
    // The one ASCII space separator is U+0020: no property look-up there.
    if (c < 0x80) return c == U' ' || c == U'\t';
    return c <= 0x10FFFF && u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isLineEnd(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isSpaceOrLineEnd(char32_t c) { return isSpaceOrTab(c) || isLineEnd(c); }

bool isUnicodeWhiteSpace(char32_t c) { return c <= 0x10FFFF && u_isUWhiteSpace(static_cast<UChar32>(c)); }

namespace {

bool inSet(UChar32 c, TrimSet set) {
    // A negative value is an ill-formed UTF-8 sequence and a surrogate an
    // unpaired UTF-16 unit: neither is ever part of a set.
    if (c < 0 || U_IS_SURROGATE(static_cast<uint32_t>(c))) return false;
    const auto scalar = static_cast<char32_t>(c);
    return set == TrimSet::spaces ? isSpaceOrTab(scalar) : isSpaceOrLineEnd(scalar);
}

// The scalar at `i`, moving `i` past it.
UChar32 nextScalar(std::string_view s, int32_t& i, int32_t length) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, length, c);
    return c;
}
UChar32 nextScalar(std::u16string_view s, int32_t& i, int32_t length) {
    const char16_t unit = s[static_cast<std::size_t>(i++)];
    if (U16_IS_LEAD(unit) && i < length && U16_IS_TRAIL(s[static_cast<std::size_t>(i)])) {
        return U16_GET_SUPPLEMENTARY(unit, s[static_cast<std::size_t>(i++)]);
    }
    return unit;  // a scalar of one unit, or an unpaired surrogate
}

// The scalar before `i`, moving `i` back to its start, never below `start`.
UChar32 previousScalar(std::string_view s, int32_t start, int32_t& i) {
    UChar32 c;
    U8_PREV(reinterpret_cast<const uint8_t*>(s.data()), start, i, c);
    return c;
}
UChar32 previousScalar(std::u16string_view s, int32_t start, int32_t& i) {
    const char16_t unit = s[static_cast<std::size_t>(--i)];
    if (U16_IS_TRAIL(unit) && i > start && U16_IS_LEAD(s[static_cast<std::size_t>(i - 1)])) {
        return U16_GET_SUPPLEMENTARY(s[static_cast<std::size_t>(--i)], unit);
    }
    return unit;  // a scalar of one unit, or an unpaired surrogate
}

// Offset of the first scalar not in the set.
template <typename Char>
std::size_t leadingEnd(std::basic_string_view<Char> s, TrimSet set) {
    const int32_t length = detail::checkedLength(s.size());
    int32_t i = 0;
    while (i < length) {
        int32_t next = i;
        if (!inSet(nextScalar(s, next, length), set)) break;
        i = next;
    }
    return static_cast<std::size_t>(i);
}

// Offset just after the last scalar not in the set, never below `floor`.
template <typename Char>
std::size_t trailingStart(std::basic_string_view<Char> s, std::size_t floor, TrimSet set) {
    const auto start = static_cast<int32_t>(floor);
    int32_t i = detail::checkedLength(s.size());
    while (i > start) {
        int32_t previous = i;
        if (!inSet(previousScalar(s, start, previous), set)) break;
        i = previous;
    }
    return static_cast<std::size_t>(i);
}

template <typename Char>
std::basic_string<Char> slice(std::basic_string_view<Char> s, std::size_t begin, std::size_t end) {
    return std::basic_string<Char>(s.substr(begin, end - begin));
}

}  // namespace

std::string trim(std::string_view s, TrimSet set) {
    const std::size_t begin = leadingEnd(s, set);
    return slice(s, begin, trailingStart(s, begin, set));
}

std::string_view trimmedView(std::string_view s, TrimSet set) {
    const std::size_t begin = leadingEnd(s, set);
    return s.substr(begin, trailingStart(s, begin, set) - begin);
}

std::u16string trim(std::u16string_view s, TrimSet set) {
    const std::size_t begin = leadingEnd(s, set);
    return slice(s, begin, trailingStart(s, begin, set));
}

std::string trimStart(std::string_view s, TrimSet set) { return slice(s, leadingEnd(s, set), s.size()); }
std::string trimEnd(std::string_view s, TrimSet set) { return slice(s, 0, trailingStart(s, 0, set)); }
std::u16string trimStart(std::u16string_view s, TrimSet set) { return slice(s, leadingEnd(s, set), s.size()); }
std::u16string trimEnd(std::u16string_view s, TrimSet set) { return slice(s, 0, trailingStart(s, 0, set)); }

bool isBlank(std::string_view s, TrimSet set) { return leadingEnd(s, set) == s.size(); }

std::optional<std::string> trimmedOrNil(std::string_view s) {
    std::string trimmed = trimSpacesAndLineEnds(s);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

}  // namespace vevu::text
