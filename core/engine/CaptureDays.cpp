/*
 * Holds the small rules for captures on when a dated item falls due, which text may date a
 * thought, and which sources read later awaits.
 */
#include "engine/CaptureDays.hpp"

#include <algorithm>
#include <cmath>

#include "platform/text/Trim.hpp"

namespace vevu::CaptureEngine {

int usableHour(int hour) noexcept { return hour >= 0 && hour <= 23 ? hour : defaultHour; }

double dueOnDay(double ms, int hour, const time::Calendar& calendar) {
    // An hour such as 24 falls back to defaultHour. If the calendar cannot set the time, the given
    // moment is kept; either way fractions of a millisecond are dropped.
    return std::trunc(calendar.settingTime(ms, usableHour(hour), 0, 0).value_or(ms));
}

// Two non-blank lines are enough to decide, so the scan stops there. "Lunch\n\nnotes" gives
// "Lunch", while "\nLunch\n" has one such line and comes back whole.
std::string thoughtDateText(std::string_view text) {
    std::string_view first;
    int nonBlank = 0;
    std::size_t start = 0;
    while (nonBlank < 2 && start <= text.size()) {
        // Without a further line break, the minimum ends the line at the end of the text, and
        // `start` then passes the size and stops the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (!text::isBlank(line, text::TrimSet::spaces) && nonBlank++ == 0) first = line;
        start = end + 1;
    }
    return std::string(nonBlank >= 2 ? first : text);
}

bool readsLaterAwaits(NoteSource source) noexcept {
    // With no default label, compilers can warn when a new source has not been given an answer
    // here.
    switch (source) {
        case NoteSource::sms:
        case NoteSource::email:
        case NoteSource::api: return false;
        case NoteSource::web:
        case NoteSource::extensionSource:
        case NoteSource::mobile:
        case NoteSource::pocket:
        case NoteSource::mcp: break;
    }
    return true;
}

}  // namespace vevu::CaptureEngine
