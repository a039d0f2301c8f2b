// The rules behind the recent-thoughts list: which thoughts are listed and in
// what order, how long the list is, the one-line preview and the short age
// label ("just now", "5m ago", "Mar 5").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::RecentVevus {

inline constexpr std::int64_t fullCount = 10;
inline constexpr std::int64_t shortCount = 5;

// 5 when `limit` is 5; any other value means 10.
[[nodiscard]] std::int64_t normalize(std::int64_t limit) noexcept;

// The live thoughts (not archived, not habit entries) newest first; equal
// times put the greater id first. At most normalize(limit) of them.
[[nodiscard]] std::vector<Note> list(const std::vector<Note>& notes, std::int64_t limit);

// The text without a leading copy of its own title, cut to `limit`
// characters (the last three of which make room for "…").
[[nodiscard]] std::string preview(std::string_view title, std::string_view plainText,
                                  std::optional<std::int64_t> limit = std::nullopt);

// "just now", "45s ago", "5m ago", "3h ago", "2d ago", or from a week on the
// date as the locale writes month and day ("Mar 5") in the calendar's zone.
// Each unit is rounded (halves away from zero) from the rounded one before.
[[nodiscard]] std::string relativeTime(double time, double now, std::string_view locale,
                                       const time::Calendar& calendar);

}  // namespace vevu::RecentVevus
