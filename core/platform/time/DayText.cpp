#include "platform/time/DayText.hpp"

#include <memory>

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include "platform/time/Calendar.hpp"
#include "platform/time/detail/IcuBridge.hpp"

namespace vevu::time {

namespace {

// The one day format. ICU formatters are not safe to share between threads
// while parsing, so each thread keeps its own, made on first use.
icu::SimpleDateFormat* dayFormat() {
    thread_local const std::unique_ptr<icu::SimpleDateFormat> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale posix("en_US_POSIX");
        auto made = std::make_unique<icu::SimpleDateFormat>(detail::toIcu("yyyy-MM-dd"), posix, status);
        if (U_FAILURE(status)) return std::unique_ptr<icu::SimpleDateFormat>();
        auto calendar = std::make_unique<icu::GregorianCalendar>(*icu::TimeZone::getGMT(), posix, status);
        if (U_FAILURE(status)) return std::unique_ptr<icu::SimpleDateFormat>();
        made->adoptCalendar(calendar.release());
        made->setLenient(false);
        // Not lenient about blanks or partial matches either.
        made->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, false, status);
        made->setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, false, status);
        made->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
        if (U_FAILURE(status)) return std::unique_ptr<icu::SimpleDateFormat>();
        return made;
    }();
    return format.get();
}

// Longer than any year the calendar reaches (a few million) with its
// month and day.
constexpr std::size_t kLongestDayText = 32;

}  // namespace

std::optional<CalendarDay> readDayText(std::string_view text) {
    // ICU's number reading skips blanks before the year whatever the
    // attributes say; a day text always starts with its year's first digit.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // Nor is a day ever longer than a few digits of year, month and day, and
    // ICU reads a long run of digits in time that grows with its square.
    if (text.size() > kLongestDayText) return std::nullopt;
    icu::SimpleDateFormat* format = dayFormat();
    if (format == nullptr) return std::nullopt;
    const icu::UnicodeString whole = detail::toIcu(text);
    icu::ParsePosition position(0);
    const UDate instant = format->parse(whole, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != whole.length()) return std::nullopt;
    // Read back in the format's own calendar, so the day is the one written.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
    calendar->setTime(instant, status);
    const int32_t era = calendar->get(UCAL_ERA, status);
    CalendarDay day{calendar->get(UCAL_YEAR, status), calendar->get(UCAL_MONTH, status) + 1,
                    calendar->get(UCAL_DATE, status)};
    if (U_FAILURE(status) || era != icu::GregorianCalendar::AD) return std::nullopt;
    return day;
}

std::string dayText(CalendarDay day) {
    icu::SimpleDateFormat* format = dayFormat();
    if (format == nullptr) return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
    calendar->clear();
    calendar->setLenient(false);
    calendar->set(day.year, day.month - 1, day.day);
    const UDate instant = calendar->getTime(status);
    if (U_FAILURE(status)) return {};
    return utcDayText(instant);
}

std::string utcDayText(double ms) {
    if (!inSupportedRange(ms)) return {};
    icu::SimpleDateFormat* format = dayFormat();
    if (format == nullptr) return {};
    icu::UnicodeString written;
    format->format(ms, written);
    return detail::toUtf8(written);
}

}  // namespace vevu::time
