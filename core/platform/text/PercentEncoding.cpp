#include "platform/text/PercentEncoding.hpp"

#include <unicode/utf8.h>

#include "platform/text/CharacterProperties.hpp"
#include "platform/text/Utf.hpp"
#include "platform/text/detail/IcuSupport.hpp"

namespace vevu::text {

void appendPercentEncoded(std::string& out, std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (const char byte : bytes) {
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
        U8_NEXT(bytes, i, length, c);
        const auto character = utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        const auto scalar = static_cast<char32_t>(c);  // well-formed: never negative
        const bool kept = isLetter(scalar) || isMark(scalar) || isNumber(scalar) ||
                          (c < 0x80 && alsoKept.find(static_cast<char>(c)) != std::string_view::npos);
        if (kept) {
            out.append(character);
        } else {
            appendPercentEncoded(out, character);
        }
    }
    return out;
}

}  // namespace vevu::text
