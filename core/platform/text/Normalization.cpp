/*
 * Converts text to NFC or NFD through ICU and compares texts by canonical equivalence. The nfc and
 * nfd overloads pick one of ICU's shared normalisers and pass it to normalize8 or normalize16,
 * which copy text that is already normalised and convert the rest. Equality falls back on nfc, so
 * a failure there reaches its caller as a std::runtime_error.
 */
#include "platform/text/Normalization.hpp"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include <stdexcept>

#include "platform/text/Utf.hpp"
#include "platform/text/detail/IcuSupport.hpp"

namespace vevu::text {

namespace {

const icu::Normalizer2& nfcInstance() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || instance == nullptr) throw std::runtime_error("ICU NFC data missing");
    return *instance;
}

const icu::Normalizer2& nfdInstance() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || instance == nullptr) throw std::runtime_error("ICU NFD data missing");
    return *instance;
}

std::string normalize8(const icu::Normalizer2& form, std::string_view utf8) {
    std::string repaired;
    // `repaired` is declared before the view so that it outlives any view into it.
    const std::string_view input = detail::wellFormed(utf8, repaired);
    const std::int32_t length = detail::checkedLength(input.size());
    UErrorCode status = U_ZERO_ERROR;
    if (form.isNormalizedUTF8(icu::StringPiece(input.data(), length), status) && U_SUCCESS(status)) {
        return std::string(input);
    }
    // ICU calls do nothing when handed a failed status, so an error from the quick check must be
    // cleared before normalising.
    status = U_ZERO_ERROR;
    std::string out;
    icu::StringByteSink<std::string> sink(&out, length);
    form.normalizeUTF8(0, icu::StringPiece(input.data(), length), sink, nullptr, status);
    if (U_FAILURE(status)) throw std::runtime_error("Unicode normalisation failed");
    return out;
}

std::u16string normalize16(const icu::Normalizer2& form, std::u16string_view utf16) {
    const icu::UnicodeString source = detail::alias(utf16);
    UErrorCode status = U_ZERO_ERROR;
    // The span stops where ICU cannot be sure from a quick look, so text that is in fact
    // normalised may still take the slower path below.
    const int32_t normalEnd = form.spanQuickCheckYes(source, status);
    if (U_SUCCESS(status) && normalEnd == source.length()) return std::u16string(utf16);
    status = U_ZERO_ERROR;
    const icu::UnicodeString result = form.normalize(source, status);
    if (U_FAILURE(status)) throw std::runtime_error("Unicode normalisation failed");
    return detail::toU16(result);
}

}  // namespace

std::string nfc(std::string_view utf8) { return normalize8(nfcInstance(), utf8); }
std::string nfd(std::string_view utf8) { return normalize8(nfdInstance(), utf8); }
std::u16string nfc(std::u16string_view utf16) { return normalize16(nfcInstance(), utf16); }
std::u16string nfd(std::u16string_view utf16) { return normalize16(nfdInstance(), utf16); }

bool isNfc(std::string_view utf8) {
    // Ill-formed bytes are not NFC: normalising replaces them.
    if (!isValidUtf8(utf8)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const bool normalized =
        nfcInstance().isNormalizedUTF8(icu::StringPiece(utf8.data(), detail::checkedLength(utf8.size())), status);
    return U_SUCCESS(status) && normalized;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Two different texts that are both already composed cannot become equal.
    if (isNfc(a) && isNfc(b)) return false;
    // "é" as C3 A9 and as 65 CC 81 differ in bytes and the second is not NFC, so both are composed
    // here to C3 A9 and compare equal.
    return nfc(a) == nfc(b);
}

bool canonicallyEqual(std::u16string_view a, std::u16string_view b) {
    if (a == b) return true;
    return nfc(a) == nfc(b);
}

}  // namespace vevu::text
