// Milliseconds since 1970 as the date and time a QDateTimeEdit can show.
#pragma once

#include <QDateTime>

namespace vevu {

// The dates a QDateTimeEdit shows at most: its default range, from
// 1752-09-14 to the last millisecond of 9999, in local time.
[[nodiscard]] QDateTime earliestShowableDateTime();
[[nodiscard]] QDateTime latestShowableDateTime();

// The local time shown for a stored date: the date itself (cut to whole
// milliseconds) within the showable range; the nearest end of the range
// for a date beyond it, infinities included; the start of 1970 for a date
// that is not a number.
[[nodiscard]] QDateTime showableDateTime(double ms);

// The format showing just the components, in the locale's short form with
// the year in four digits.
[[nodiscard]] QString shortDateFormat(const QLocale& locale);
[[nodiscard]] QString shortTimeFormat(const QLocale& locale);

}  // namespace vevu
