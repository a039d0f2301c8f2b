/*
 * Turns ids and UTF-8 text into ICU objects the caller owns, and ICU text back into UTF-8. An id
 * that cannot be read gives an empty result; only zoneOrUnknown puts a fallback on top of
 * knownZone.
 */
#include "platform/time/detail/IcuBridge.hpp"

#include <algorithm>
#include <cstdint>

#include <unicode/stringpiece.h>
#include <unicode/ucal.h>

namespace vevu::time::detail {

std::optional<icu::Locale> readLocale(std::string_view localeId) {
    const std::string id(localeId);
    // The Locale constructor below reads a C string, so an embedded NUL would cut the id short and
    // yield a different locale.
    if (id.find('\0') != std::string::npos) return std::nullopt;
    icu::Locale locale;
    // A BCP 47 tag ("de-DE") has hyphens but no underscore or keyword part;
    // an ICU id may hold hyphens in its keyword values
    // ("ar_SA@calendar=islamic-umalqura"), which a tag reader refuses.
    const bool languageTag = id.find('-') != std::string::npos && id.find_first_of("_@") == std::string::npos;
    if (languageTag) {
        UErrorCode status = U_ZERO_ERROR;
        locale = icu::Locale::forLanguageTag(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())), status);
        if (U_FAILURE(status)) return std::nullopt;
    } else {
        locale = icu::Locale(id.c_str());
    }
    if (locale.isBogus()) return std::nullopt;
    return locale;
}

std::unique_ptr<icu::TimeZone> knownZone(std::string_view zoneId) {
    if (zoneId.empty() || zoneId.find('\0') != std::string_view::npos) return nullptr;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(zoneId)));
    if (!zone) return nullptr;
    icu::UnicodeString id;
    zone->getID(id);
    // ICU answers an unknown id with a zone that carries this id, so the id tells the two apart.
    // Asking for this id by name gives null too.
    if (id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID, -1, US_INV)) return nullptr;
    return zone;
}

std::unique_ptr<icu::TimeZone> zoneOrUnknown(std::string_view zoneId) {
    if (auto zone = knownZone(zoneId)) return zone;
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getUnknown().clone());
}

icu::UnicodeString toIcu(std::string_view text) {
    // StringPiece takes a 32-bit length, so longer text is cut at INT32_MAX bytes instead of
    // wrapping to a wrong length.
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX))));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace vevu::time::detail
