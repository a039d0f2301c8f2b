#include "people/PrefixKey.hpp"

#include <cstddef>
#include <vector>

#include "model/TextEquality.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::PeopleRules::detail {

namespace {

// Whether some hyphen is followed by a character that might join it; after
// an ASCII character a boundary always follows a hyphen, and most slugs have
// no other, so the break iterator is rarely needed.
bool mayHaveJoinedHyphen(std::u16string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'-' && text[i + 1] >= 0x80) return true;
    }
    return false;
}

// For each UTF-16 offset of the text (and its end), whether a character
// starts there.
std::vector<bool> characterStarts(std::u16string_view text) {
    std::vector<bool> starts(text.size() + 1, false);
    for (const std::size_t boundary : text::graphemeBoundaries(text)) starts[boundary] = true;
    return starts;
}

}  // namespace

std::string prefixKey(std::string_view text) {
    // ASCII is in NFC already, and a hyphen followed by ASCII always ends a
    // character: most slugs are their own key.
    if (isAsciiText(text) && text.find('\0') == std::string_view::npos) return std::string(text);
    const std::u16string units = text::toUtf16(text::nfc(text));
    const std::vector<bool> starts = mayHaveJoinedHyphen(units) ? characterStarts(units) : std::vector<bool>{};
    std::u16string key;
    key.reserve(units.size() + 4);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit == u'\0') {
            key.append(2, u'\0');
        } else if (unit == u'-' && !starts.empty() && !starts[i + 1]) {
            key.push_back(u'\0');
            key.push_back(u'-');
        } else {
            key.push_back(unit);
        }
    }
    return text::toUtf8(key);
}

}  // namespace vevu::PeopleRules::detail
