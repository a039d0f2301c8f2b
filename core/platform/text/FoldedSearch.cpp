#include "platform/text/FoldedSearch.hpp"

#include <cstddef>
#include <limits>
#include <string>

#include "platform/text/Fold.hpp"
#include "platform/text/Graphemes.hpp"

namespace vevu::text {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The haystack folded character by character. Each folded unit that begins
// a character's folding knows where that character begins in the original,
// and each that ends one knows where it ends; the others hold kNone.
struct FoldedText {
    std::u16string units;
    std::vector<std::size_t> originalStart;
    std::vector<std::size_t> originalEnd;
};

void appendCharacter(FoldedText& folded, std::u16string_view character, std::size_t begin, std::size_t end) {
    const std::size_t first = folded.units.size();
    const char16_t only = character.front();
    if (character.size() == 1 && only < 0x80) {
        // Most text is ASCII: its fold is its lower case, without ICU.
        folded.units.push_back(only >= u'A' && only <= u'Z' ? static_cast<char16_t>(only - u'A' + u'a') : only);
    } else {
        folded.units += foldCaseAndDiacritics(character);
    }
    const std::size_t last = folded.units.size();
    // A character that folds to nothing (a lone mark) joins whatever match
    // surrounds it and cannot start or end one.
    if (first == last) return;
    folded.originalStart.resize(last, kNone);
    folded.originalEnd.resize(last, kNone);
    folded.originalStart[first] = begin;
    folded.originalEnd[last - 1] = end;
}

FoldedText foldByCharacter(std::u16string_view text) {
    FoldedText folded;
    folded.units.reserve(text.size());
    forEachGrapheme(text, [&](std::size_t begin, std::size_t end) {
        appendCharacter(folded, text.substr(begin, end - begin), begin, end);
        return true;
    });
    return folded;
}

// For each prefix of the needle, the length of its longest proper prefix
// that is also its suffix (Knuth-Morris-Pratt), so the scan never steps back.
std::vector<std::size_t> borderLengths(std::u16string_view needle) {
    std::vector<std::size_t> borders(needle.size(), 0);
    std::size_t length = 0;
    for (std::size_t i = 1; i < needle.size(); ++i) {
        while (length > 0 && needle[i] != needle[length]) length = borders[length - 1];
        if (needle[i] == needle[length]) ++length;
        borders[i] = length;
    }
    return borders;
}

}  // namespace

std::vector<Utf16Range> rangesIgnoringCaseAndDiacritics(std::u16string_view haystack, std::u16string_view needle) {
    const std::u16string pattern = foldCaseAndDiacritics(needle);
    if (pattern.empty() || haystack.empty()) return {};
    const FoldedText folded = foldByCharacter(haystack);
    const std::vector<std::size_t> borders = borderLengths(pattern);

    std::vector<Utf16Range> ranges;
    std::size_t matched = 0;
    std::size_t nextFree = 0;  // matches start at or after the end of the last one
    for (std::size_t i = 0; i < folded.units.size(); ++i) {
        while (matched > 0 && folded.units[i] != pattern[matched]) matched = borders[matched - 1];
        if (folded.units[i] == pattern[matched]) ++matched;
        if (matched < pattern.size()) continue;
        const std::size_t start = i + 1 - pattern.size();
        const std::size_t begin = folded.originalStart[start];
        const std::size_t end = folded.originalEnd[i];
        if (start >= nextFree && begin != kNone && end != kNone) {
            ranges.push_back({begin, end - begin});
            nextFree = i + 1;
        }
        matched = borders[matched - 1];
    }
    return ranges;
}

}  // namespace vevu::text
