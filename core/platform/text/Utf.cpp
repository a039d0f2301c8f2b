#include "platform/text/Utf.hpp"

#include <algorithm>
#include <stdexcept>

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "platform/text/detail/IcuSupport.hpp"

namespace vevu::text {

using detail::checkedLength;

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// A permutation of byte values under which byte order of well-formed UTF-8
// is UTF-16 order: the lead bytes of U+E000-U+FFFF (0xEE, 0xEF) move after
// the lead bytes of four-byte sequences (0xF0-0xF4), whose UTF-16 forms
// begin with surrogates (0xD800-0xDBFF). Lead and continuation bytes never
// meet at the first difference of two well-formed texts, and a permutation
// keeps the order total for any bytes.
constexpr unsigned char utf16OrderByte(unsigned char byte) noexcept {
    if (byte == 0xEE || byte == 0xEF) return static_cast<unsigned char>(byte + 5);  // 0xF3, 0xF4
    if (byte >= 0xF0 && byte <= 0xF4) return static_cast<unsigned char>(byte - 2);  // 0xEE-0xF2
    return byte;
}

// Walks UTF-8 scalar by scalar, ill-formed subparts reading as U+FFFD.
template <typename Visit>
void forEachScalar(std::string_view utf8, Visit visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t length = checkedLength(utf8.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        visit(c);
    }
}

// The same over UTF-16, unpaired surrogates reading as U+FFFD.
template <typename Visit>
void forEachScalar(std::u16string_view utf16, Visit visit) {
    for (std::size_t i = 0; i < utf16.size();) {
        const DecodedScalar decoded = scalarAt(utf16, i);
        visit(static_cast<UChar32>(decoded.scalar));
        i += decoded.units;
    }
}

void appendUtf8(std::string& out, UChar32 c) {
    uint8_t buffer[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buffer, n, static_cast<uint32_t>(c));  // a scalar: never negative
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
    // UTF-16 never needs more units than UTF-8 has bytes.
    std::u16string out(utf8.size(), u'\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), checkedLength(out.size()), &written, utf8.data(), checkedLength(utf8.size()),
                         kReplacement, nullptr, &status);
    if (U_FAILURE(status)) {
        // Only reachable on allocation-free overflow, which the sizing rules
        // out; fall back to the scalar walk so the result is still complete.
        std::u16string slow;
        forEachScalar(utf8, [&](UChar32 c) {
            UChar units[2];
            int32_t n = 0;
            U16_APPEND_UNSAFE(units, n, c);
            slow.append(units, units + n);
        });
        return slow;
    }
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::string toUtf8(std::u16string_view utf16) {
    // An ASCII lead, the whole text more often than not, is copied unit for
    // byte; the rest is converted scalar by scalar.
    std::size_t ascii = 0;
    while (ascii < utf16.size() && utf16[ascii] < 0x80) ++ascii;
    std::string out(ascii, '\0');
    for (std::size_t i = 0; i < ascii; ++i) out[i] = static_cast<char>(utf16[i]);
    if (ascii == utf16.size()) return out;
    out.reserve(utf16.size() + utf16.size() / 2);
    forEachScalar(utf16.substr(ascii), [&](UChar32 c) { appendUtf8(out, c); });
    return out;
}

std::u32string toUtf32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    forEachScalar(utf8, [&](UChar32 c) { out.push_back(static_cast<char32_t>(c)); });
    return out;
}

std::u32string toUtf32(std::u16string_view utf16) {
    std::u32string out;
    out.reserve(utf16.size());
    forEachScalar(utf16, [&](UChar32 c) { out.push_back(static_cast<char32_t>(c)); });
    return out;
}

std::string toUtf8(std::u32string_view scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (char32_t c : scalars) {
        const bool valid = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        appendUtf8(out, valid ? static_cast<UChar32>(c) : kReplacement);
    }
    return out;
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    forEachScalar(utf8, [&](UChar32 c) { units += U16_LENGTH(c); });
    return units;
}

int compareUtf16Order(std::string_view a, std::string_view b) noexcept {
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (mismatch.first == a.end()) return mismatch.second == b.end() ? 0 : -1;
    if (mismatch.second == b.end()) return 1;
    const unsigned char x = utf16OrderByte(static_cast<unsigned char>(*mismatch.first));
    const unsigned char y = utf16OrderByte(static_cast<unsigned char>(*mismatch.second));
    return x < y ? -1 : 1;
}

bool isValidUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t length = checkedLength(bytes.size());
    int32_t i = 0;
    while (i < length) {
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

std::size_t scalarCount(std::u16string_view utf16, std::size_t begin, std::size_t end) {
    end = std::min(end, utf16.size());
    begin = std::min(begin, end);
    std::size_t count = 0;
    std::size_t i = begin;
    while (i < end) {
        const bool pair = U16_IS_LEAD(utf16[i]) && i + 1 < end && U16_IS_TRAIL(utf16[i + 1]);
        i += pair ? 2 : 1;
        ++count;
    }
    return count;
}

std::size_t scalarCount(std::u16string_view utf16) { return scalarCount(utf16, 0, utf16.size()); }

std::size_t scalarCount(std::string_view utf8) {
    std::size_t count = 0;
    forEachScalar(utf8, [&](UChar32) { ++count; });
    return count;
}

std::size_t utf16OffsetOfScalar(std::u16string_view utf16, std::size_t scalarIndex) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < scalarIndex && i < utf16.size(); ++n) {
        i += scalarAt(utf16, i).units;
    }
    return i;
}

DecodedScalar scalarAt(std::u16string_view utf16, std::size_t index) {
    if (index >= utf16.size()) throw std::out_of_range("scalarAt: index past the text");
    const char16_t unit = utf16[index];
    if (U16_IS_LEAD(unit) && index + 1 < utf16.size() && U16_IS_TRAIL(utf16[index + 1])) {
        return {static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, utf16[index + 1])), 2};
    }
    if (U16_IS_SURROGATE(unit)) return {static_cast<char32_t>(kReplacement), 1};
    return {static_cast<char32_t>(unit), 1};
}

}  // namespace vevu::text
