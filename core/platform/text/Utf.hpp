// Conversions between the UTF-8 strings that values hold and the UTF-16 text
// that editor positions, ranges and regular expressions count in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vevu::text {

// UTF-8 to UTF-16. Ill-formed sequences become U+FFFD (one per maximal
// ill-formed subpart), so the result is always well-formed.
[[nodiscard]] std::u16string toUtf16(std::string_view utf8);

// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
[[nodiscard]] std::string toUtf8(std::u16string_view utf16);

// Unicode scalars to UTF-8 and back. Surrogate code points and values above
// U+10FFFF become U+FFFD on the way to UTF-8.
[[nodiscard]] std::u32string toUtf32(std::string_view utf8);
[[nodiscard]] std::u32string toUtf32(std::u16string_view utf16);
[[nodiscard]] std::string toUtf8(std::u32string_view scalars);

// Number of UTF-16 code units toUtf16(utf8) would hold, without building it.
[[nodiscard]] std::size_t utf16Length(std::string_view utf8);

// True when the bytes are well-formed UTF-8.
[[nodiscard]] bool isValidUtf8(std::string_view bytes);

// Orders UTF-8 texts as their UTF-16 forms compare code unit by code unit
// (a prefix first), without converting them: the order of lists that other
// clients sort by UTF-16 units. It differs from byte order only where a
// character above U+FFFF meets one in U+E000-U+FFFF: the surrogate pair
// sorts first. Negative, zero or positive as a sorts before, with or after
// b. Ill-formed bytes still get a strict total order.
[[nodiscard]] int compareUtf16Order(std::string_view a, std::string_view b) noexcept;
[[nodiscard]] inline bool utf16Less(std::string_view a, std::string_view b) noexcept {
    return compareUtf16Order(a, b) < 0;
}

// Number of Unicode scalars in the UTF-16 range [begin, end). A surrogate pair
// counts once; an unpaired surrogate counts as one scalar (it reads as U+FFFD).
// The bounds are clamped to the text and end is raised to begin. A range that
// starts on a low surrogate counts that unit alone; one that ends between a
// pair counts the high surrogate alone.
[[nodiscard]] std::size_t scalarCount(std::u16string_view utf16, std::size_t begin, std::size_t end);
[[nodiscard]] std::size_t scalarCount(std::u16string_view utf16);

// Number of Unicode scalars in UTF-8 text (each ill-formed subpart counts one).
[[nodiscard]] std::size_t scalarCount(std::string_view utf8);

// UTF-16 offset of the scalar with the given index; the text's length when
// the index is at or past the end.
[[nodiscard]] std::size_t utf16OffsetOfScalar(std::u16string_view utf16, std::size_t scalarIndex);

// Decodes the scalar starting at UTF-16 offset `index` (U+FFFD for an unpaired
// surrogate) and its length in code units (1 or 2). Throws std::out_of_range
// when index is not below the length.
struct DecodedScalar {
    char32_t scalar;
    std::size_t units;
};
[[nodiscard]] DecodedScalar scalarAt(std::u16string_view utf16, std::size_t index);

}  // namespace vevu::text
