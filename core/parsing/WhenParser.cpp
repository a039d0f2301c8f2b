#include "parsing/WhenParser.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "model/TextEquality.hpp"
#include "parsing/CharacterBoundaries.hpp"
#include "parsing/DecimalText.hpp"
#include "parsing/WhenDateRules.hpp"
#include "parsing/WhenTimeRule.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"
#include "platform/time/Clock.hpp"

namespace vevu {

bool ParsedWhen::operator==(const ParsedWhen& other) const {
    return at == other.at && textEqual(remainder, other.remainder) && dateOnly == other.dateOnly;
}

}  // namespace vevu

namespace vevu::WhenParser {

namespace {

using namespace WhenParser::detail;

// A phrase counts as past once it lies this far before `now`.
constexpr double kPastMs = 30'000;

const text::StaticRegex relativeOffset(R"(\bin\s+(\d+)\s+(minutes?|hours?|days?|weeks?)\b)",
                                       text::RegexOption::caseInsensitive);

std::u16string cut(std::u16string_view text, const text::Utf16Range& range) {
    std::u16string out(text.substr(0, range.location));
    out.append(text.substr(range.end()));
    return out;
}

const text::StaticRegex blankRuns(R"(\h{2,})");

const text::StaticRegex blankBeforePunctuation(R"(\h([,.!?]))");

const text::StaticRegex blankBeforeLineEnd(R"(\h(?=\v))");

// Runs of spaces and tabs collapsed, none before punctuation or a line end,
// trimmed; the trimmed input when nothing is left. Line breaks stay: a phrase
// ending one line must not join it to the next.
std::string remainderOf(std::u16string_view cutText, std::u16string_view input) {
    const std::u16string folded = blankRuns.replaceAll(cutText, u" ");
    const std::u16string cleaned = text::trimSpacesAndLineEnds(
        blankBeforeLineEnd.replaceAll(blankBeforePunctuation.replaceAll(folded, u"$1"), u""));
    return text::toUtf8(cleaned.empty() ? text::trimSpacesAndLineEnds(input) : cleaned);
}

// "in 2 hours": the offset alone, keeping the time of day of `now`.
std::optional<ParsedWhen> relativeInstant(std::u16string_view text, double now, const time::Calendar& calendar) {
    const std::optional<text::RegexMatch> match = parsing::detail::firstCharacterMatch(relativeOffset, text);
    if (!match) return std::nullopt;
    const std::int64_t count = parsing::detail::readDigits(std::u16string_view(match->groupText(text, 1))).value_or(0);
    const std::u16string unit = text::lowercased(std::u16string_view(match->groupText(text, 2)));
    std::optional<double> instant;
    if (unit.starts_with(u"minute")) {
        instant = calendar.addingMinutes(count, now);
    } else if (unit.starts_with(u"hour")) {
        instant = calendar.addingHours(count, now);
    } else if (unit.starts_with(u"week")) {
        // A week count whose days overflow keeps `now`, like a count that
        // does not read.
        if (count <= std::numeric_limits<std::int64_t>::max() / 7) instant = calendar.addingDays(count * 7, now);
    } else {
        instant = calendar.addingDays(count, now);
    }
    return ParsedWhen{time::truncateMs(instant.value_or(now)), remainderOf(cut(text, match->range()), text), false};
}

}  // namespace

std::optional<ParsedWhen> parse(std::string_view input, double now, int defaultHourOfDay,
                                const time::Calendar& calendar) {
    // A `now` the calendar cannot read names no day to count from.
    if (!std::isfinite(now) || !calendar.components(now)) return std::nullopt;
    const int hour = defaultHourOfDay >= 0 && defaultHourOfDay <= 23 ? defaultHourOfDay : defaultHour;
    const std::u16string text = text::toUtf16(input);

    if (std::optional<ParsedWhen> offset = relativeInstant(text, now, calendar)) return offset;

    std::u16string rest = text;
    std::optional<double> instant;
    bool timeSet = false;
    std::optional<CalendarKind> kind;
    if (const std::optional<DateMatch> date = findDate(rest, now, calendar)) {
        instant = date->date.date;
        timeSet = date->date.timeSet;
        kind = date->date.kind;
        rest = cut(rest, date->range);
    }
    if (const std::optional<TimeMatch> time = findTime(rest)) {
        const double day = instant.value_or(now);
        instant = calendar.settingTime(day, time->hour, time->minute).value_or(day);
        timeSet = true;
        rest = cut(rest, time->range);
    }
    if (!instant) return std::nullopt;

    // The default hour comes first, so a day named without a time is past
    // once its default hour has gone by ("today" read at 10:00 is tomorrow).
    if (!timeSet) *instant = calendar.settingTime(*instant, hour, 0).value_or(*instant);
    if (now - *instant >= kPastMs) {
        if (!kind) {
            *instant = calendar.addingDays(1, *instant).value_or(*instant);
        } else if (*kind == CalendarKind::md) {
            *instant = calendar.addingYears(1, *instant).value_or(*instant);
        }
    }
    return ParsedWhen{time::truncateMs(*instant), remainderOf(rest, text), !timeSet};
}

}  // namespace vevu::WhenParser
