#include "people/TextMatch.hpp"

#include "platform/text/Case.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

namespace {

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Whether a character boundary lies at the byte offset of NFC text. Between
// two ASCII characters (other than CR LF) there always is one, which spares
// the break iterator for most names.
bool isBoundary(std::string_view text, std::size_t pos) {
    if (pos == 0 || pos >= text.size()) return true;
    const char before = text[pos - 1];
    const char at = text[pos];
    if (isAscii(before) && isAscii(at)) return !(before == '\r' && at == '\n');
    const std::u16string utf16 = text::toUtf16(text);
    return text::isGraphemeBoundary(utf16, text::utf16Length(text.substr(0, pos)));
}

}  // namespace

std::string lowerNfc(std::string_view text) { return text::nfc(text::lowercased(text)); }

bool hasCharacterPrefix(std::string_view text, std::string_view prefix) {
    const std::string a = text::nfc(text);
    const std::string b = text::nfc(prefix);
    if (b.size() > a.size() || a.compare(0, b.size(), b) != 0) return false;
    return isBoundary(a, b.size());
}

bool containsCharacters(std::string_view text, std::string_view needle) {
    const std::string a = text::nfc(text);
    const std::string b = text::nfc(needle);
    if (b.empty()) return false;
    for (std::size_t at = a.find(b); at != std::string::npos; at = a.find(b, at + 1)) {
        if (isBoundary(a, at) && isBoundary(a, at + b.size())) return true;
    }
    return false;
}

}  // namespace vevu
