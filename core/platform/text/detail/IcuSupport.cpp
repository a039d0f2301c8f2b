/*
 * Narrows lengths to ICU's int32_t with a check and passes text between std strings and ICU.
 */
#include "platform/text/detail/IcuSupport.hpp"

#include <limits>
#include <stdexcept>

#include "platform/text/Utf.hpp"

namespace vevu::text::detail {

int32_t checkedLength(std::size_t length) {
    // A length of 2,147,483,647 still passes; one more throws.
    if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("text too long for Unicode processing");
    }
    return static_cast<int32_t>(length);
}

icu::UnicodeString alias(std::u16string_view text) {
    // The aliasing constructor never writes through the pointer.
    return icu::UnicodeString(false, icu::ConstChar16Ptr(text.data()), checkedLength(text.size()));
}

std::u16string toU16(const icu::UnicodeString& text) {
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::string_view wellFormed(std::string_view utf8, std::string& storage) {
    if (isValidUtf8(utf8)) return utf8;
    // The round trip does the repair: toUtf16 turns ill-formed parts into U+FFFD. The returned
    // view then holds only while `storage` lives unchanged.
    storage = toUtf8(toUtf16(utf8));
    return storage;
}

}  // namespace vevu::text::detail
