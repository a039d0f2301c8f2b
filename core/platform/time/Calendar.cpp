#include "platform/time/Calendar.hpp"

#include <utility>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>

#include "platform/time/detail/HostZone.hpp"
#include "platform/time/detail/IcuBridge.hpp"
#include "platform/time/detail/LruCache.hpp"

namespace vevu::time {

struct Calendar::Settings {
    std::string zoneId;
    int firstWeekday = 1;
    std::string localeId;
    std::string cacheKey;  // the three above, for the per-thread ICU calendars
};

namespace {

using detail::LruCache;

// Distinct calendars one thread works with at once: the user's, UTC, a
// repeat calendar with another first weekday, and a few more in tests.
constexpr std::size_t kCalendarsPerThread = 8;

constexpr double kMsPerSecond = 1000.0;
constexpr double kMsPerMinute = 60.0 * kMsPerSecond;
constexpr double kMsPerHour = 60.0 * kMsPerMinute;

// Years `date()` accepts before asking ICU; the range check on the result
// decides the rest.
constexpr int kMaxYear = 276'000;

std::optional<double> checked(double ms) {
    if (!inSupportedRange(ms)) return std::nullopt;
    return ms;
}

std::unique_ptr<icu::GregorianCalendar> makeWorkingCalendar(const Calendar::Settings& settings) {
    auto zone = detail::knownZone(settings.zoneId);
    auto locale = detail::readLocale(settings.localeId);
    if (!zone || !locale) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), *locale, status);
    if (U_FAILURE(status)) return nullptr;
    calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(settings.firstWeekday));
    // Lenient, so that the skipped-time rule below applies (a strict ICU
    // calendar rejects a skipped time instead); impossible dates are caught
    // by reading the fields back.
    calendar->setLenient(true);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

// This thread's ICU calendar for the settings. ICU calendars keep the state
// of the last computation, so one is never shared between threads.
icu::Calendar* workingCalendar(const Calendar::Settings& settings) {
    thread_local LruCache<icu::GregorianCalendar> cache(kCalendarsPerThread);
    return cache.findOrMake(settings.cacheKey, [&] { return makeWorkingCalendar(settings); });
}

// The working calendar positioned on the instant, or null.
icu::Calendar* placedAt(const Calendar::Settings& settings, double ms) {
    if (!inSupportedRange(ms)) return nullptr;
    icu::Calendar* calendar = workingCalendar(settings);
    if (!calendar) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(ms, status);
    return U_SUCCESS(status) ? calendar : nullptr;
}

std::optional<int> field(icu::Calendar& calendar, UCalendarDateFields which) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t value = calendar.get(which, status);
    if (U_FAILURE(status)) return std::nullopt;
    return value;
}

std::optional<double> timeOf(icu::Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    const double ms = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return checked(ms);
}

// The local day number (Julian day) of the instant: what "same day" and
// "days between" compare.
std::optional<std::int64_t> localDayNumber(const Calendar::Settings& settings, double ms) {
    icu::Calendar* calendar = placedAt(settings, ms);
    if (!calendar) return std::nullopt;
    auto day = field(*calendar, UCAL_JULIAN_DAY);
    if (!day) return std::nullopt;
    return *day;
}

// Days, months and years through ICU's add(), which keeps the wall clock and
// clamps to the end of a month. `count` is already within int32.
std::optional<double> addCalendarField(const Calendar::Settings& settings, UCalendarDateFields which,
                                       std::int64_t count, double ms) {
    icu::Calendar* calendar = placedAt(settings, ms);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(which, static_cast<int32_t>(count), status);
    if (U_FAILURE(status)) return std::nullopt;
    return timeOf(*calendar);
}

std::optional<double> addElapsed(double unitMs, std::int64_t count, double ms) {
    if (!inSupportedRange(ms)) return std::nullopt;
    // Exact in double for every count that can stay in range; larger counts
    // fail the range check below without any integer overflow.
    return checked(ms + static_cast<double>(count) * unitMs);
}

bool isHourMinuteSecond(int hour, int minute, int second) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::shared_ptr<const Calendar::Settings> makeSettings(std::string_view zoneId, int firstWeekday,
                                                       std::string_view localeId) {
    if (firstWeekday < 1 || firstWeekday > 7) throw CalendarError(CalendarErrorCase::invalidFirstWeekday);
    auto zone = detail::knownZone(zoneId);
    if (!zone) throw CalendarError(CalendarErrorCase::unknownTimeZone);
    auto locale = detail::readLocale(localeId);
    if (!locale) throw CalendarError(CalendarErrorCase::invalidLocale);

    auto settings = std::make_shared<Calendar::Settings>();
    settings->zoneId = std::string(zoneId);
    settings->firstWeekday = firstWeekday;
    settings->localeId = locale->getName();
    settings->cacheKey = settings->zoneId + '\n' + std::to_string(firstWeekday) + '\n' + settings->localeId;
    return settings;
}

}  // namespace

Calendar::Calendar(std::shared_ptr<const Settings> settings) noexcept : settings_(std::move(settings)) {}

Calendar::Calendar(std::string_view zoneId, int firstWeekday, std::string_view localeId)
    : settings_(makeSettings(zoneId, firstWeekday, localeId)) {}

std::optional<Calendar> Calendar::make(std::string_view zoneId, int firstWeekday, std::string_view localeId) noexcept {
    try {
        return Calendar(zoneId, firstWeekday, localeId);
    } catch (...) {
        return std::nullopt;
    }
}

namespace {

// The calendar of the process's zone and locale, made from scratch: the
// locale tells the first weekday; a zone ICU cannot name falls back to UTC.
Calendar makeCurrent(const icu::UnicodeString& zoneId, const icu::Locale& locale) {
    int firstWeekday = 1;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> localeCalendar(icu::Calendar::createInstance(locale, status));
    if (U_SUCCESS(status) && localeCalendar) {
        const int fromLocale = localeCalendar->getFirstDayOfWeek(status);
        if (U_SUCCESS(status) && fromLocale >= 1 && fromLocale <= 7) firstWeekday = fromLocale;
    }

    if (auto calendar = Calendar::make(detail::toUtf8(zoneId), firstWeekday, locale.getName())) return *calendar;
    if (auto calendar = Calendar::make("UTC", firstWeekday, locale.getName())) return *calendar;
    return Calendar::utc();
}

// The last current calendar this thread made, with the zone and locale it
// was made of. Making one costs microseconds (finding the zone's rules, the
// locale's week); reading what ICU's defaults are now costs a fraction of
// that, and the app asks at every local request.
struct KeptCurrent {
    icu::UnicodeString zoneId;
    std::string localeName;
    Calendar calendar;
};

}  // namespace

Calendar Calendar::current() {
    detail::followHostZone();
    icu::UnicodeString zoneId;
    if (const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault()); zone) zone->getID(zoneId);
    const icu::Locale& locale = icu::Locale::getDefault();

    thread_local std::optional<KeptCurrent> kept;
    if (!kept || kept->zoneId != zoneId || kept->localeName != locale.getName()) {
        kept.emplace(KeptCurrent{zoneId, locale.getName(), makeCurrent(zoneId, locale)});
    }
    return kept->calendar;
}

Calendar Calendar::utc() {
    static const Calendar instance("UTC", 1, "en_US");
    return instance;
}

const std::string& Calendar::zoneId() const noexcept { return settings_->zoneId; }
int Calendar::firstWeekday() const noexcept { return settings_->firstWeekday; }
const std::string& Calendar::localeId() const noexcept { return settings_->localeId; }

Calendar Calendar::withZone(std::string_view zoneId) const { return Calendar(zoneId, firstWeekday(), localeId()); }
Calendar Calendar::withFirstWeekday(int weekday) const { return Calendar(zoneId(), weekday, localeId()); }
Calendar Calendar::withLocale(std::string_view locale) const { return Calendar(zoneId(), firstWeekday(), locale); }

bool Calendar::operator==(const Calendar& other) const noexcept {
    return settings_ == other.settings_ || settings_->cacheKey == other.settings_->cacheKey;
}

std::optional<DateComponents> Calendar::components(double ms) const {
    icu::Calendar* calendar = placedAt(*settings_, ms);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    DateComponents parts;
    parts.era = calendar->get(UCAL_ERA, status);
    parts.year = calendar->get(UCAL_YEAR, status);
    parts.month = calendar->get(UCAL_MONTH, status) + 1;
    parts.day = calendar->get(UCAL_DATE, status);
    parts.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    parts.minute = calendar->get(UCAL_MINUTE, status);
    parts.second = calendar->get(UCAL_SECOND, status);
    parts.millisecond = calendar->get(UCAL_MILLISECOND, status);
    parts.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status)) return std::nullopt;
    return parts;
}

std::optional<int> Calendar::weekday(double ms) const {
    icu::Calendar* calendar = placedAt(*settings_, ms);
    if (!calendar) return std::nullopt;
    return field(*calendar, UCAL_DAY_OF_WEEK);
}

std::optional<double> Calendar::startOfDay(double ms) const { return settingTime(ms, 0, 0, 0); }

std::optional<double> Calendar::startOfWeek(double ms) const {
    auto day = weekday(ms);
    if (!day) return std::nullopt;
    const int back = (*day - firstWeekday() + 7) % 7;
    auto sameTimeThatDay = addingDays(-back, ms);
    if (!sameTimeThatDay) return std::nullopt;
    return startOfDay(*sameTimeThatDay);
}

std::optional<std::int64_t> Calendar::dayNumber(double ms) const { return localDayNumber(*settings_, ms); }

std::optional<std::int64_t> Calendar::daysBetween(double from, double to) const {
    auto first = localDayNumber(*settings_, from);
    auto second = localDayNumber(*settings_, to);
    if (!first || !second) return std::nullopt;
    return *second - *first;
}

bool Calendar::isSameDay(double a, double b) const {
    auto first = localDayNumber(*settings_, a);
    return first && first == localDayNumber(*settings_, b);
}

std::optional<double> Calendar::adding(CalendarUnit unit, std::int64_t count, double ms) const {
    switch (unit) {
        case CalendarUnit::second: return addElapsed(kMsPerSecond, count, ms);
        case CalendarUnit::minute: return addElapsed(kMsPerMinute, count, ms);
        case CalendarUnit::hour: return addElapsed(kMsPerHour, count, ms);
        case CalendarUnit::day:
            if (count < -kMaxDayCount || count > kMaxDayCount) return std::nullopt;
            return addCalendarField(*settings_, UCAL_DATE, count, ms);
        case CalendarUnit::week:
            if (count < -kMaxDayCount / 7 || count > kMaxDayCount / 7) return std::nullopt;
            return addCalendarField(*settings_, UCAL_DATE, count * 7, ms);
        case CalendarUnit::month:
            if (count < -kMaxMonthCount || count > kMaxMonthCount) return std::nullopt;
            return addCalendarField(*settings_, UCAL_MONTH, count, ms);
        case CalendarUnit::year:
            if (count < -kMaxYearCount || count > kMaxYearCount) return std::nullopt;
            return addCalendarField(*settings_, UCAL_YEAR, count, ms);
    }
    return std::nullopt;
}

std::optional<double> Calendar::addingSeconds(std::int64_t n, double ms) const {
    return adding(CalendarUnit::second, n, ms);
}
std::optional<double> Calendar::addingMinutes(std::int64_t n, double ms) const {
    return adding(CalendarUnit::minute, n, ms);
}
std::optional<double> Calendar::addingHours(std::int64_t n, double ms) const {
    return adding(CalendarUnit::hour, n, ms);
}
std::optional<double> Calendar::addingDays(std::int64_t n, double ms) const { return adding(CalendarUnit::day, n, ms); }
std::optional<double> Calendar::addingWeeks(std::int64_t n, double ms) const {
    return adding(CalendarUnit::week, n, ms);
}
std::optional<double> Calendar::addingMonths(std::int64_t n, double ms) const {
    return adding(CalendarUnit::month, n, ms);
}
std::optional<double> Calendar::addingYears(std::int64_t n, double ms) const {
    return adding(CalendarUnit::year, n, ms);
}

std::optional<double> Calendar::settingTime(double ms, int hour, int minute, int second) const {
    if (!isHourMinuteSecond(hour, minute, second)) return std::nullopt;
    icu::Calendar* calendar = placedAt(*settings_, ms);
    if (!calendar) return std::nullopt;
    // The day fields stay as read from `ms`; the newer time fields win.
    calendar->set(UCAL_HOUR_OF_DAY, hour);
    calendar->set(UCAL_MINUTE, minute);
    calendar->set(UCAL_SECOND, second);
    calendar->set(UCAL_MILLISECOND, 0);
    return timeOf(*calendar);
}

std::optional<double> Calendar::date(int year, int month, int day, int hour, int minute, int second) const {
    if (year < 1 || year > kMaxYear || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    if (!isHourMinuteSecond(hour, minute, second)) return std::nullopt;
    icu::Calendar* calendar = workingCalendar(*settings_);
    if (!calendar) return std::nullopt;
    calendar->clear();
    calendar->set(UCAL_ERA, icu::GregorianCalendar::AD);
    calendar->set(year, month - 1, day, hour, minute, second);
    auto ms = timeOf(*calendar);
    if (!ms) return std::nullopt;
    // A lenient calendar rolls Feb 30 into March; reading the date back
    // shows whether the date existed.
    auto back = components(*ms);
    if (!back || back->era != icu::GregorianCalendar::AD || back->year != year || back->month != month ||
        back->day != day) {
        return std::nullopt;
    }
    return ms;
}

}  // namespace vevu::time
