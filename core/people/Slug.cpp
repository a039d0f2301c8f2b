#include "people/Slug.hpp"

#include "people/CharacterClasses.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

std::string slugify(std::string_view text) {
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
