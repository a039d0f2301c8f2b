// Internal to WhenParser: the date rules, tried in a fixed order. Rule order,
// not position in the text, decides ("friday or tomorrow" is tomorrow).
#pragma once

#include <optional>
#include <string_view>

#include "platform/text/Regex.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::WhenParser::detail {

// How a date that lies in the past moves forward: a named year never moves,
// a month and day without a year moves a year, anything else a day.
enum class CalendarKind { year, md };

struct ParsedDate {
    double date = 0;                   // 00:00 for calendar dates, `now`'s time for relative ones, 19:00 for tonight
    bool timeSet = false;              // only tonight names its time
    std::optional<CalendarKind> kind;  // absent for relative phrases
};

struct DateMatch {
    ParsedDate date;
    text::Utf16Range range;  // the phrase to cut from the text
};

// The first rule whose match its handler accepts. Each rule looks at its
// leftmost match only; a rejected match leaves the later rules free.
[[nodiscard]] std::optional<DateMatch> findDate(std::u16string_view text, double now, const time::Calendar& calendar);

}  // namespace vevu::WhenParser::detail
