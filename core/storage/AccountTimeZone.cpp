/*
 * Picks the device's time zone for an account that has none, or gives nothing.
 */
#include "storage/AccountTimeZone.hpp"

#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::AccountTimeZone {

std::optional<std::string> seedZone(const std::optional<std::string>& stored, std::string_view device) {
    if (stored && !text::isBlank(*stored, text::TrimSet::spacesAndLineEnds)) return std::nullopt;
    std::string zone = text::trimSpacesAndLineEnds(device);
    // Measured after trimming and in graphemes, not bytes: 80 pass, 81 do not.
    if (zone.empty() || text::graphemeCount(zone) > maxZoneCharacters) return std::nullopt;
    return zone;
}

}  // namespace vevu::AccountTimeZone
