/*
 * Encodes UTF-8 text character by character and decodes it byte by byte. The encoder copies a kept
 * character whole and passes the bytes of any other to appendPercentEncoded. Both directions give
 * no result for ill-formed UTF-8: the encoder checks its input, the decoder its output.
 */
#include "platform/text/PercentEncoding.hpp"

#include <unicode/utf8.h>

#include "platform/text/CharacterProperties.hpp"
#include "platform/text/Utf.hpp"
#include "platform/text/detail/IcuSupport.hpp"

namespace vevu::text {
namespace {

std::optional<int> hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

// Letters, marks and numbers; the ASCII ones without a property look-up, as
// ids and names are mostly ASCII.
bool isLetterMarkOrNumber(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
    return isLetter(c) || isMark(c) || isNumber(c);
}

}  // namespace

void appendPercentEncoded(std::string& out, std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (const char byte : bytes) {
        // A plain char may be signed, and a negative value would index outside the digit table.
        // Byte 0xE2 gives 14 and 2, hence "%E2".
        const auto value = static_cast<unsigned char>(byte);
        out.push_back('%');
        out.push_back(digits[value >> 4]);
        out.push_back(digits[value & 0x0F]);
    }
}

std::optional<std::string> percentEncodeKeepingAlphanumerics(std::string_view utf8, std::string_view alsoKept) {
    if (!isValidUtf8(utf8)) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t length = detail::checkedLength(utf8.size());
    std::string out;
    out.reserve(utf8.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        // U8_NEXT moves `i` past the whole character, so [start, i) are its bytes.
        U8_NEXT(bytes, i, length, c);
        const auto character = utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        const auto scalar = static_cast<char32_t>(c);  // well-formed: never negative
        // The ASCII test must come before the cast to char: U+202D would otherwise be cut to 0x2D
        // and pass for "-".
        const bool kept =
            isLetterMarkOrNumber(scalar) || (c < 0x80 && alsoKept.find(static_cast<char>(c)) != std::string_view::npos);
        if (kept) {
            out.append(character);
        } else {
            appendPercentEncoded(out, character);
        }
    }
    return out;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            out.push_back(text[at]);
            continue;
        }
        // An escape needs three characters from `at` on, so "%4" at the end is refused.
        if (text.size() - at < 3) return std::nullopt;
        const std::optional<int> high = hexValue(text[at + 1]);
        const std::optional<int> low = hexValue(text[at + 2]);
        if (!high || !low) return std::nullopt;
        out.push_back(static_cast<char>(static_cast<unsigned char>(*high * 16 + *low)));
        // Skips the two digits; the loop's own increment skips the "%".
        at += 2;
    }
    // Checked only at the end, because one character may be spread over several escapes, as in
    // "%E2%80%99".
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace vevu::text
