#pragma once

// Internal to the time layer (included by its .cpp files only): reading the
// text settings of a calendar or formatter as ICU objects. Public headers of
// the layer never include ICU.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace vevu::time::detail {

// A locale from either an ICU id ("de_DE") or a BCP 47 tag ("de-DE");
// nullopt when ICU cannot read it.
[[nodiscard]] std::optional<icu::Locale> readLocale(std::string_view localeId);

// The zone with that id, or nullopt when the zone data does not know it
// (ICU itself would quietly answer with a zone that behaves like GMT).
[[nodiscard]] std::unique_ptr<icu::TimeZone> knownZone(std::string_view zoneId);

// The zone with that id, or ICU's unknown zone (GMT) when there is none:
// formatting always has some zone to show.
[[nodiscard]] std::unique_ptr<icu::TimeZone> zoneOrUnknown(std::string_view zoneId);

[[nodiscard]] icu::UnicodeString toIcu(std::string_view text);
[[nodiscard]] std::string toUtf8(const icu::UnicodeString& text);

}  // namespace vevu::time::detail
