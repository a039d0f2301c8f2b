/*
 * Finds a date phrase in a text and reports the day it names and where it stands. findDate walks
 * an ordered table that pairs patterns with handlers; a handler gets the match, `now` and the
 * calendar in a RuleInput and returns a ParsedDate, or nullopt to leave the text to the later
 * rules. Phrases counted from `now` keep its time of day, except "tonight", while written calendar
 * dates go through calendarDate and come back at midnight. The kind set here tells
 * WhenParser::parse how to move a date that has passed.
 */
#include "parsing/WhenDateRules.hpp"

#include <array>
#include <cstdint>

#include "parsing/CharacterBoundaries.hpp"
#include "parsing/DecimalText.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/StaticRegex.hpp"

namespace vevu::WhenParser::detail {

namespace {

using text::Regex;
using text::RegexMatch;
using text::RegexOption;

constexpr std::array<std::u16string_view, 12> kMonths = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                         u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
// Index i is weekday number i + 1 (1 = Sunday).
constexpr std::array<std::u16string_view, 7> kWeekdays = {u"sunday",   u"monday", u"tuesday", u"wednesday",
                                                          u"thursday", u"friday", u"saturday"};
// Abbreviations that are also common English words ("we sat", "the sun").
constexpr std::array<std::u16string_view, 3> kAmbiguousAbbreviations = {u"wed", u"sat", u"sun"};

// Holds references and a view, not copies, so it must not outlive the findDate call that builds
// it.
struct RuleInput {
    std::u16string_view text;
    const RegexMatch& match;
    double now;
    const time::Calendar& calendar;

    std::u16string group(std::size_t index) const { return match.groupText(text, index); }
    std::u16string lowerGroup(std::size_t index) const { return text::lowercased(std::u16string_view(group(index))); }
    // A group read as a number; text that does not read counts as 0.
    std::int64_t number(std::size_t index) const {
        // A month or day that becomes 0 here is turned down by the range check in calendarDate.
        return parsing::detail::readDigits(std::u16string_view(group(index))).value_or(0);
    }
};

using Handler = std::optional<ParsedDate> (*)(const RuleInput&);

// Leaves the kind empty, which makes WhenParser::parse move a past result on by one day.
ParsedDate relative(double date, bool timeSet = false) { return ParsedDate{date, timeSet, std::nullopt}; }

// A year, month and day that must name a real day; its 00:00.
std::optional<ParsedDate> calendarDate(std::int64_t year, std::int64_t month, std::int64_t day, CalendarKind kind,
                                       const time::Calendar& calendar) {
    // Checked before the casts below, so month and day are sure to fit an int.
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const std::optional<int> y = parsing::detail::toInt(year);
    if (!y) return std::nullopt;
    const int m = static_cast<int>(month);
    const int d = static_cast<int>(day);
    const std::optional<double> midnight = calendar.date(*y, m, d);
    if (!midnight) return std::nullopt;
    // Reading the instant back catches days a month lacks: should the calendar roll 30 February
    // over into March, the month no longer matches and the date is rejected.
    const std::optional<time::DateComponents> back = calendar.components(*midnight);
    if (!back || back->era != 1 || back->year != *y || back->month != m || back->day != d) return std::nullopt;
    return ParsedDate{*midnight, false, kind};
}

std::optional<std::int64_t> yearOf(double now, const time::Calendar& calendar) {
    const std::optional<time::DateComponents> parts = calendar.components(now);
    if (!parts) return std::nullopt;
    return parts->year;
}

// The first day after today that falls on the weekday: 1 to 7 days ahead,
// whatever prefix word came with it.
std::optional<ParsedDate> nextWeekday(std::u16string_view name, double now, const time::Calendar& calendar) {
    std::size_t index = kWeekdays.size();
    for (std::size_t i = 0; i < kWeekdays.size(); ++i) {
        if (kWeekdays[i] == name) index = i;
    }
    const std::optional<int> today = calendar.weekday(now);
    if (index == kWeekdays.size() || !today) return std::nullopt;
    const int target = static_cast<int>(index) + 1;
    // Adding 7 keeps the left side of % positive, as the difference can be as low as -6. From
    // Wednesday (4) to Monday (2) this gives (2 - 4 + 7) % 7 = 5 days; from Wednesday to Wednesday
    // it gives 0, which becomes 7 below.
    int ahead = (target - *today + 7) % 7;
    if (ahead == 0) ahead = 7;
    return relative(calendar.addingDays(ahead, now).value_or(now));
}

std::optional<ParsedDate> todayOrTonight(const RuleInput& in) {
    // `timeSet` keeps WhenParser::parse from putting its default hour over 19:00; a time phrase
    // found elsewhere in the text still replaces it. Plain "today" leaves the flag false and gets
    // the default hour.
    if (in.lowerGroup(1) == u"tonight") return relative(in.calendar.settingTime(in.now, 19, 0).value_or(in.now), true);
    return relative(in.now);
}

std::optional<ParsedDate> tomorrow(const RuleInput& in) {
    return relative(in.calendar.addingDays(1, in.now).value_or(in.now));
}

std::optional<ParsedDate> nextWeekOrMonth(const RuleInput& in) {
    if (in.lowerGroup(1) == u"month") return relative(in.calendar.addingMonths(1, in.now).value_or(in.now));
    return relative(in.calendar.addingDays(7, in.now).value_or(in.now));
}

std::optional<ParsedDate> monthAndDay(const RuleInput& in) {
    const std::u16string name = in.lowerGroup(1);
    std::int64_t month = 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        // The first three letters tell all twelve months apart, so "sep", "sept" and "september"
        // all reach index 8 and give month 9.
        if (std::u16string_view(name).substr(0, 3) == kMonths[i]) month = static_cast<std::int64_t>(i) + 1;
    }
    if (month == 0) return std::nullopt;
    // A written year fixes the date; without one the current year is only assumed, and the md kind
    // lets a past date move to the next year. For "june 3-5, 2026" the day is 3, though the match
    // covers the whole phrase.
    if (!in.group(3).empty()) return calendarDate(in.number(3), month, in.number(2), CalendarKind::year, in.calendar);
    const std::optional<std::int64_t> year = yearOf(in.now, in.calendar);
    if (!year) return std::nullopt;
    return calendarDate(*year, month, in.number(2), CalendarKind::md, in.calendar);
}

std::optional<ParsedDate> weekdayName(const RuleInput& in) {
    return nextWeekday(in.lowerGroup(1), in.now, in.calendar);
}

// Nothing but mentions, tags, one closing mark and white space may follow an
// ambiguous abbreviation. Every run is taken whole (what follows it can never
// be white space), so a long blank run is not retried in pieces.
const text::StaticRegex ambiguousTail(R"(^(?:\s++[#@]\S++)*+\s*+(?:[.!?]\s*+)?$)");
// ... and it must not follow an article, a pronoun or an auxiliary.
const text::StaticRegex ambiguousLead(
    R"(\b(?:the|a|an|in|of|i|we|you|they|he|she|it|was|were|had|have|has|just|get|got)\s*$)",
    RegexOption::caseInsensitive);

bool isAmbiguous(std::u16string_view abbreviation) {
    for (const std::u16string_view word : kAmbiguousAbbreviations) {
        if (word == abbreviation) return true;
    }
    return false;
}

std::optional<ParsedDate> weekdayAbbreviation(const RuleInput& in) {
    const std::u16string abbreviation = in.lowerGroup(2);
    // A prefix such as "on" or "next" already marks the word as a day, so only a bare "wed", "sat"
    // or "sun" has to pass both context checks. "lunch sat #food" passes; "sat down" fails on what
    // follows, "we sat" on what comes before.
    if (in.group(1).empty() && isAmbiguous(abbreviation)) {
        const text::Utf16Range range = in.match.range();
        if (!ambiguousTail.matches(in.text.substr(range.end()))) return std::nullopt;
        if (ambiguousLead.matches(in.text.substr(0, range.location))) return std::nullopt;
    }
    // Two letters are enough to tell the seven names apart, so "tue" and "tues", or "thu", "thur"
    // and "thurs", need no table of their own.
    const std::u16string_view start = std::u16string_view(abbreviation).substr(0, 2);
    for (const std::u16string_view name : kWeekdays) {
        if (name.starts_with(start)) return nextWeekday(name, in.now, in.calendar);
    }
    return std::nullopt;
}

// This rule has to stay ahead of numericDate, whose pattern would find "03-04" inside "2026-03-04"
// and lose the year.
std::optional<ParsedDate> isoDate(const RuleInput& in) {
    return calendarDate(in.number(1), in.number(2), in.number(3), CalendarKind::year, in.calendar);
}

// Month first; a year of one or two digits is in this century.
std::optional<ParsedDate> numericDate(const RuleInput& in) {
    if (!in.group(3).empty()) {
        std::int64_t year = in.number(3);
        // "3/4/26" becomes 4 March 2026.
        if (year < 100) year += 2000;
        return calendarDate(year, in.number(1), in.number(2), CalendarKind::year, in.calendar);
    }
    const std::optional<std::int64_t> year = yearOf(in.now, in.calendar);
    if (!year) return std::nullopt;
    return calendarDate(*year, in.number(1), in.number(2), CalendarKind::md, in.calendar);
}

// The handler reads capture groups by number, so a group added to or removed from the pattern
// changes what it sees; edit the two together.
struct Rule {
    text::StaticRegex pattern;
    Handler handler;
};

constexpr RegexOption ci = RegexOption::caseInsensitive;

// Tried in this order; the first rule whose match yields a date wins.
const std::array<Rule, 8> rules = {
    Rule{text::StaticRegex(R"(\b(today|tonight)\b)", ci), todayOrTonight},
    Rule{text::StaticRegex(R"(\btomorrow\b)", ci), tomorrow},
    Rule{text::StaticRegex(R"(\bnext\s+(week|month)\b)", ci), nextWeekOrMonth},
    Rule{
        text::StaticRegex(R"(\b(?:by\s+|on\s+)?(jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?)"
                          R"(|aug(?:ust)?|sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)\.?\s+(\d{1,2}))"
                          R"((?:st|nd|rd|th)?(?:(?:\s*[-\u2013\u2014]\s*\d{1,2}(?:st|nd|rd|th)?)?,?\s+(20\d{2}))?\b)",
                          ci),
        monthAndDay},
    Rule{text::StaticRegex(
             R"(\b(?:on\s+|next\s+|this\s+)?(sunday|monday|tuesday|wednesday|thursday|friday|saturday)\b)", ci),
         weekdayName},
    Rule{text::StaticRegex(R"((?<![\w'’])(?:(on|next|this|by)\s+)?(mon|tues?|wed|thu(?:rs?)?|fri|sat|sun)\b\.?)", ci),
         weekdayAbbreviation},
    Rule{text::StaticRegex(R"(\b(?:on\s+)?(\d{4})-(\d{1,2})-(\d{1,2})\b)", ci), isoDate},
    Rule{text::StaticRegex(R"(\b(?:on\s+)?(\d{1,2})[/\-](\d{1,2})(?:[/\-](\d{2,4}))?\b)", ci), numericDate},
};

}  // namespace

std::optional<DateMatch> findDate(std::u16string_view text, double now, const time::Calendar& calendar) {
    for (const Rule& rule : rules) {
        const std::optional<RegexMatch> match = parsing::detail::firstCharacterMatch(rule.pattern, text);
        if (!match) continue;
        // A handler that declines does not end the search: in "we sat on 2026-05-01" the
        // abbreviation rule turns "sat" down and isoDate then reads 1 May 2026. The range returned
        // is the whole match, so a leading "on" is cut from the text along with the date.
        if (const std::optional<ParsedDate> date = rule.handler(RuleInput{text, *match, now, calendar})) {
            return DateMatch{*date, match->range()};
        }
    }
    return std::nullopt;
}

}  // namespace vevu::WhenParser::detail
