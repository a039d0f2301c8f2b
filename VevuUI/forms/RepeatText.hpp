// The repeat rule's words as the widgets show them.
#pragma once

#include <QString>

#include <array>
#include <string_view>

#include "kit/Utf8Text.hpp"

namespace vevu {

// The entry of a weekday list (labels or names) for a day number; empty for
// a number outside 0-6.
[[nodiscard]] inline QString dayText(const std::array<std::string_view, 7>& list, int day) {
    if (day < 0 || day >= static_cast<int>(list.size())) return {};
    return toQString(list[static_cast<std::size_t>(day)]);
}

}  // namespace vevu
