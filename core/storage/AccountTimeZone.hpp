// Whether the signed-in account's time zone should be filled in from this
// computer's, and with which value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vevu::AccountTimeZone {

// Longest zone identifier offered, in characters.
inline constexpr std::size_t maxZoneCharacters = 80;

// Nothing when the account already has a zone (`stored` not blank);
// otherwise the device zone trimmed of blanks and line breaks, when that is
// not empty and at most maxZoneCharacters long. The identifier is not
// checked against the known zones.
[[nodiscard]] std::optional<std::string> seedZone(const std::optional<std::string>& stored, std::string_view device);

}  // namespace vevu::AccountTimeZone
