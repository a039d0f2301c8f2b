/*
 * Turns a time in milliseconds into a local date and time within fixed bounds, and supplies the
 * locale's short formats for showing it. Input outside the bounds is moved to the nearer one
 * instead of being refused.
 */
#include "forms/DateTimeEditRange.hpp"

#include <QLocale>

#include <algorithm>
#include <cmath>

#include "model/NumberConversion.hpp"

namespace vevu {

namespace {

// NaN counts as 0, the start of 1970. A number with no 64-bit whole value goes to the bound on its
// side, so 1e300 gives the highest.
[[nodiscard]] qint64 wholeMilliseconds(double ms, qint64 lowest, qint64 highest) {
    if (std::isnan(ms)) return std::clamp<qint64>(0, lowest, highest);
    const std::optional<std::int64_t> whole = int64TowardZero(ms);
    if (!whole) return ms < 0 ? lowest : highest;
    return std::clamp<qint64>(*whole, lowest, highest);
}

}  // namespace

QDateTime earliestShowableDateTime() { return {QDate(1752, 9, 14), QTime(0, 0)}; }

QDateTime latestShowableDateTime() { return {QDate(9999, 12, 31), QTime(23, 59, 59, 999)}; }

QDateTime showableDateTime(double ms) {
    // The bounds are local times, so their milliseconds depend on the time zone and are worked out
    // on each call.
    const qint64 lowest = earliestShowableDateTime().toMSecsSinceEpoch();
    const qint64 highest = latestShowableDateTime().toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(wholeMilliseconds(ms, lowest, highest));
}

QString shortDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year would read 1950 as 2050 when typed back.
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString shortTimeFormat(const QLocale& locale) { return locale.timeFormat(QLocale::ShortFormat); }

}  // namespace vevu
