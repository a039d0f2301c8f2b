#include "platform/text/Fold.hpp"

#include "platform/text/Case.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Unaccented.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::text {

std::u16string foldCaseAndDiacritics(std::u16string_view utf16) {
    // Fold before decomposing: folding can itself produce combining marks
    // (U+0390 folds to iota with two marks), which must go as well.
    const std::u16string decomposed = nfd(caseFolded(utf16));
    // Recompose what is left so that, for example, Hangul syllables compare
    // as syllables and not as loose jamo.
    return nfc(withoutNonspacingMarks(decomposed));
}

std::string foldCaseAndDiacritics(std::string_view utf8) { return toUtf8(foldCaseAndDiacritics(toUtf16(utf8))); }

std::string fold(std::string_view utf8) { return foldCaseAndDiacritics(trim(utf8, TrimSet::spacesAndLineEnds)); }

bool containsIgnoringCaseAndDiacritics(std::string_view haystack, std::string_view needle) {
    const std::string foldedNeedle = foldCaseAndDiacritics(needle);
    if (foldedNeedle.empty()) return false;
    return foldCaseAndDiacritics(haystack).find(foldedNeedle) != std::string::npos;
}

}  // namespace vevu::text
