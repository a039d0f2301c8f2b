#include "platform/text/Case.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/text/Normalization.hpp"
#include "platform/text/detail/IcuSupport.hpp"

namespace vevu::text {

namespace {

// "" is ICU's root locale: the Unicode default mappings, whatever the
// process or ICU default locale is.
constexpr const char* kRoot = "";

enum class Mapping { lower, upper, fold };

// ASCII maps byte by byte under every mapping (folding an ASCII letter is
// lower-casing it), so the many ASCII texts that get cased (keys, header
// names, methods) skip the trip through ICU.
std::optional<std::string> mapAscii(std::string_view utf8, Mapping mapping) {
    std::string out(utf8);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        if (mapping == Mapping::upper) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string map8(std::string_view utf8, Mapping mapping) {
    if (auto ascii = mapAscii(utf8, mapping)) return std::move(*ascii);
    std::string repaired;
    const std::string_view input = detail::wellFormed(utf8, repaired);
    const icu::StringPiece source(input.data(), detail::checkedLength(input.size()));
    std::string out;
    icu::StringByteSink<std::string> sink(&out, source.length());
    UErrorCode status = U_ZERO_ERROR;
    switch (mapping) {
        case Mapping::lower: icu::CaseMap::utf8ToLower(kRoot, 0, source, sink, nullptr, status); break;
        case Mapping::upper: icu::CaseMap::utf8ToUpper(kRoot, 0, source, sink, nullptr, status); break;
        case Mapping::fold: icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, source, sink, nullptr, status); break;
    }
    if (U_FAILURE(status)) throw std::runtime_error("case mapping failed");
    return out;
}

std::u16string map16(std::u16string_view utf16, Mapping mapping) {
    icu::UnicodeString text(detail::alias(utf16));  // copied on first write
    switch (mapping) {
        case Mapping::lower: text.toLower(icu::Locale::getRoot()); break;
        case Mapping::upper: text.toUpper(icu::Locale::getRoot()); break;
        case Mapping::fold: text.foldCase(U_FOLD_CASE_DEFAULT); break;
    }
    if (text.isBogus()) throw std::runtime_error("case mapping failed");
    return detail::toU16(text);
}

}  // namespace

std::string lowercased(std::string_view utf8) { return map8(utf8, Mapping::lower); }
std::string uppercased(std::string_view utf8) { return map8(utf8, Mapping::upper); }
std::u16string lowercased(std::u16string_view utf16) { return map16(utf16, Mapping::lower); }
std::u16string uppercased(std::u16string_view utf16) { return map16(utf16, Mapping::upper); }
std::string caseFolded(std::string_view utf8) { return map8(utf8, Mapping::fold); }
std::u16string caseFolded(std::u16string_view utf16) { return map16(utf16, Mapping::fold); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Canonical caseless match: decompose before folding (a few characters
    // fold differently when composed), then compare by canonical equivalence
    // because folding can decompose (U+0130 folds to "i" + U+0307).
    return canonicallyEqual(caseFolded(nfd(a)), caseFolded(nfd(b)));
}

std::string caselessKey(std::string_view utf8) { return nfc(caseFolded(nfd(utf8))); }

}  // namespace vevu::text
