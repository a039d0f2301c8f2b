#include "model/TextEquality.hpp"

#include "platform/text/Normalization.hpp"

namespace vevu {

bool isAsciiText(std::string_view text) noexcept {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool textEqual(std::string_view a, std::string_view b) {
    // A sealed text shared between a typed row and the JSON it was read
    // from is one string: megabytes that need no comparing.
    if (a.data() == b.data() && a.size() == b.size()) return true;
    if (a == b) return true;
    // Two different ASCII texts are both in NFC already, so they differ.
    if (isAsciiText(a) && isAsciiText(b)) return false;
    return text::canonicallyEqual(a, b);
}

std::string canonicalText(std::string_view text) { return isAsciiText(text) ? std::string(text) : text::nfc(text); }

bool textEqual(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return !a && !b;
    return textEqual(*a, *b);
}

}  // namespace vevu
