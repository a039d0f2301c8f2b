/*
 * Turns instants into localized text through ICU formatters. Functions that take an instant reject
 * one out of range, then look up a formatter in a per-thread cache by locale, zone and skeleton or
 * styles, and return its output as UTF-8. Overloads taking a Calendar only unpack its locale and
 * zone. Failures travel inside as nullopt or a null pointer and come out as an empty string. The
 * looked-up pointers belong to the calling thread's caches, so they must not be stored or handed
 * to another thread.
 */
#include "platform/time/DateFormat.hpp"

#include <memory>
#include <optional>

#include <unicode/datefmt.h>
#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/fieldpos.h>
#include <unicode/smpdtfmt.h>

#include "platform/time/detail/IcuBridge.hpp"
#include "platform/time/detail/LruCache.hpp"

namespace vevu::time {

namespace {

using detail::LruCache;

// Formatters one thread keeps: a screen uses a handful of (locale, zone,
// style) combinations, so a small cache holds all of them.
constexpr std::size_t kDateFormattersPerThread = 32;
constexpr std::size_t kGeneratorsPerThread = 4;

// Formatting follows the Gregorian calendar whatever calendar the locale
// would choose, as the arithmetic does.
std::optional<icu::Locale> gregorianLocale(std::string_view localeId) {
    auto locale = detail::readLocale(localeId);
    if (!locale) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Replaces any calendar the id asks for or the locale implies: th_TH would otherwise count
    // Buddhist years and write 2568 for 2025.
    locale->setKeywordValue("calendar", "gregorian", status);
    if (U_FAILURE(status)) return std::nullopt;
    return locale;
}

// The kind letter keeps skeleton and style entries apart in the cache they share, where a skeleton
// and a pair of style digits could otherwise read alike. The '\x1f' separators stop neighbouring
// fields from running together. A long date in en_US and UTC has the fields "en_US", "UTC" and
// "30" after the letter 's'.
std::string cacheKey(char kind, std::string_view localeId, std::string_view zoneId, std::string_view spec) {
    std::string key;
    key.reserve(localeId.size() + zoneId.size() + spec.size() + 4);
    key.push_back(kind);
    key.append(localeId).push_back('\x1f');
    key.append(zoneId).push_back('\x1f');
    key.append(spec);
    return key;
}

// Building a pattern generator loads the locale's whole date data: kept per
// thread and locale.
icu::DateTimePatternGenerator* patternGenerator(std::string_view localeId) {
    // The key is the id as passed, so "de-DE" and "de_DE" take two of the four places.
    thread_local LruCache<icu::DateTimePatternGenerator> cache(kGeneratorsPerThread);
    return cache.findOrMake(localeId, [&]() -> std::unique_ptr<icu::DateTimePatternGenerator> {
        auto locale = gregorianLocale(localeId);
        if (!locale) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(*locale, status));
        if (U_FAILURE(status)) return nullptr;
        return generator;
    });
}

std::optional<icu::UnicodeString> bestPattern(std::string_view skeleton, std::string_view localeId) {
    icu::DateTimePatternGenerator* generator = patternGenerator(localeId);
    if (!generator) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern = generator->getBestPattern(detail::toIcu(skeleton), status);
    if (U_FAILURE(status)) return std::nullopt;
    return pattern;
}

// Mapped case by case because the numberings differ: FormatStyle runs from none at 0 up to full at
// 4, while ICU has none at -1 and runs from full at 0 to short at 3. A plain cast would pick the
// wrong style.
icu::DateFormat::EStyle icuStyle(FormatStyle style) {
    switch (style) {
        case FormatStyle::none: return icu::DateFormat::kNone;
        case FormatStyle::shortStyle: return icu::DateFormat::kShort;
        case FormatStyle::mediumStyle: return icu::DateFormat::kMedium;
        case FormatStyle::longStyle: return icu::DateFormat::kLong;
        case FormatStyle::fullStyle: return icu::DateFormat::kFull;
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when an enumerator is left out.
    return icu::DateFormat::kNone;
}

using FormatterCache = LruCache<icu::DateFormat>;

FormatterCache& formatterCache() {
    thread_local FormatterCache cache(kDateFormattersPerThread);
    return cache;
}

icu::DateFormat* skeletonFormatter(std::string_view skeleton, std::string_view localeId, std::string_view zoneId) {
    const std::string key = cacheKey('k', localeId, zoneId, skeleton);
    return formatterCache().findOrMake(key, [&]() -> std::unique_ptr<icu::DateFormat> {
        auto locale = gregorianLocale(localeId);
        // This looks in the generator cache, not in the formatter cache whose findOrMake is
        // running, so the nested lookup does not re-enter that one.
        auto pattern = bestPattern(skeleton, localeId);
        if (!locale || !pattern) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::SimpleDateFormat>(*pattern, *locale, status);
        if (U_FAILURE(status)) return nullptr;
        // The formatter takes ownership, hence release(). Without this call it would write times
        // in ICU's default zone.
        formatter->adoptTimeZone(detail::zoneOrUnknown(zoneId).release());
        return formatter;
    });
}

icu::DateFormat* styleFormatter(FormatStyle dateStyle, FormatStyle timeStyle, std::string_view localeId,
                                std::string_view zoneId) {
    // Each style becomes one digit, '0' for none to '4' for full: a long date alone is "30", a
    // short time alone "01". The closing '\0' is needed because the array turns into a string_view
    // by looking for its terminator.
    const char styles[] = {static_cast<char>('0' + static_cast<int>(dateStyle)),
                           static_cast<char>('0' + static_cast<int>(timeStyle)), '\0'};
    const std::string key = cacheKey('s', localeId, zoneId, styles);
    return formatterCache().findOrMake(key, [&]() -> std::unique_ptr<icu::DateFormat> {
        auto locale = gregorianLocale(localeId);
        if (!locale) return nullptr;
        std::unique_ptr<icu::DateFormat> formatter(
            icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), *locale));
        if (!formatter) return nullptr;
        formatter->adoptTimeZone(detail::zoneOrUnknown(zoneId).release());
        return formatter;
    });
}

// These need a cache of their own because DateIntervalFormat does not derive from DateFormat. ICU
// gets the skeleton itself rather than one finished pattern, since the pattern depends on the
// largest field in which the two ends differ.
icu::DateIntervalFormat* intervalFormatter(std::string_view skeleton, std::string_view localeId,
                                           std::string_view zoneId) {
    thread_local LruCache<icu::DateIntervalFormat> cache(kGeneratorsPerThread);
    const std::string key = cacheKey('i', localeId, zoneId, skeleton);
    return cache.findOrMake(key, [&]() -> std::unique_ptr<icu::DateIntervalFormat> {
        auto locale = gregorianLocale(localeId);
        if (!locale) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateIntervalFormat> formatter(
            icu::DateIntervalFormat::createInstance(detail::toIcu(skeleton), *locale, status));
        if (U_FAILURE(status) || !formatter) return nullptr;
        formatter->adoptTimeZone(detail::zoneOrUnknown(zoneId).release());
        return formatter;
    });
}

std::string format(const icu::DateFormat* formatter, double ms) {
    if (!formatter) return {};
    icu::UnicodeString text;
    formatter->format(ms, text);
    return detail::toUtf8(text);
}

}  // namespace

std::string patternForSkeleton(std::string_view skeleton, std::string_view localeId) {
    auto pattern = bestPattern(skeleton, localeId);
    return pattern ? detail::toUtf8(*pattern) : std::string();
}

std::string formatSkeleton(double ms, std::string_view skeleton, std::string_view localeId, std::string_view zoneId) {
    // Checked before the lookup, so an unusable instant neither builds a formatter nor takes a
    // place in the cache.
    if (!inSupportedRange(ms)) return {};
    return format(skeletonFormatter(skeleton, localeId, zoneId), ms);
}

// A calendar keeps its locale id in ICU form, so calendars made with "de-DE" and "de_DE" share one
// cached formatter here.
std::string formatSkeleton(double ms, std::string_view skeleton, const Calendar& calendar) {
    return formatSkeleton(ms, skeleton, calendar.localeId(), calendar.zoneId());
}

std::string formatStyles(double ms, FormatStyle dateStyle, FormatStyle timeStyle, std::string_view localeId,
                         std::string_view zoneId) {
    if (!inSupportedRange(ms)) return {};
    // With both halves left out there is nothing to write, so no formatter is looked up.
    if (dateStyle == FormatStyle::none && timeStyle == FormatStyle::none) return {};
    return format(styleFormatter(dateStyle, timeStyle, localeId, zoneId), ms);
}

std::string formatStyles(double ms, FormatStyle dateStyle, FormatStyle timeStyle, const Calendar& calendar) {
    return formatStyles(ms, dateStyle, timeStyle, calendar.localeId(), calendar.zoneId());
}

std::string longDate(double ms, std::string_view localeId, std::string_view zoneId) {
    return formatStyles(ms, FormatStyle::longStyle, FormatStyle::none, localeId, zoneId);
}

std::string longDate(double ms, const Calendar& calendar) {
    return longDate(ms, calendar.localeId(), calendar.zoneId());
}

std::string shortTime(double ms, std::string_view localeId, std::string_view zoneId) {
    return formatStyles(ms, FormatStyle::none, FormatStyle::shortStyle, localeId, zoneId);
}

std::string shortTime(double ms, const Calendar& calendar) {
    return shortTime(ms, calendar.localeId(), calendar.zoneId());
}

std::string formatInterval(double fromMs, double toMs, std::string_view skeleton, std::string_view localeId,
                           std::string_view zoneId) {
    if (!inSupportedRange(fromMs) || !inSupportedRange(toMs)) return {};
    const icu::DateIntervalFormat* formatter = intervalFormatter(skeleton, localeId, zoneId);
    if (!formatter) return {};
    const icu::DateInterval interval(fromMs, toMs);
    icu::UnicodeString text;
    // ICU's format call requires a position argument; DONT_CARE says that no field's place in the
    // text is wanted.
    icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
    UErrorCode status = U_ZERO_ERROR;
    formatter->format(&interval, text, position, status);
    if (U_FAILURE(status)) return {};
    return detail::toUtf8(text);
}

std::string formatInterval(double fromMs, double toMs, std::string_view skeleton, const Calendar& calendar) {
    return formatInterval(fromMs, toMs, skeleton, calendar.localeId(), calendar.zoneId());
}

}  // namespace vevu::time
