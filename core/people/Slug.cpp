#include "people/Slug.hpp"

#include "people/CharacterClasses.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {
namespace {

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The same walk for a name of ASCII only, the common case: no normalising
// or case tables needed, and the spaces that trimming would remove are
// separators, which are never written at either end anyway.
std::string asciiSlug(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSeparator = false;
    for (char c : text) {
        if (c == '\'') continue;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (pendingSeparator && !out.empty()) out.push_back('-');
            out.push_back(c);
            pendingSeparator = false;
        } else {
            pendingSeparator = true;
        }
    }
    return out;
}

}  // namespace

std::string slugify(std::string_view text) {
    if (isAscii(text)) return asciiSlug(text);
    // NFC before the walk: a decomposed accent would otherwise be its own
    // scalar, and the slug of "é" typed two ways would differ in bytes.
    const std::u32string scalars = text::toUtf32(text::nfc(text::lowercased(text::trimSpacesAndLineEnds(text))));
    std::u32string out;
    out.reserve(scalars.size());
    bool pendingSeparator = false;
    for (const char32_t c : scalars) {
        if (c == U'\'' || c == U'\u2019') continue;
        if (isSlugCharacter(c)) {
            if (pendingSeparator && !out.empty()) out.push_back(U'-');
            out.push_back(c);
            pendingSeparator = false;
        } else {
            pendingSeparator = true;
        }
    }
    // Dropping an apostrophe can bring a letter next to a mark that composes
    // with it, so the result is normalised once more.
    return text::nfc(text::toUtf8(out));
}

}  // namespace vevu
