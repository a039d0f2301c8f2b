// Internal to WhenParser: the time-of-day phrase ("5pm", "at 5:30 p.m.",
// "at 17:30", "at 5").
#pragma once

#include <optional>
#include <string_view>

#include "platform/text/Regex.hpp"

namespace vevu::WhenParser::detail {

struct TimeMatch {
    int hour = 0;            // 0-23
    int minute = 0;          // 0-59
    text::Utf16Range range;  // the phrase to cut from the text
};

// The leftmost time phrase, when it names a real time of day. An hour
// without am/pm is on the 24-hour clock; 12am is 00:00 and 12pm 12:00.
[[nodiscard]] std::optional<TimeMatch> findTime(std::u16string_view text);

}  // namespace vevu::WhenParser::detail
