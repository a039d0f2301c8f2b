// Record times: double milliseconds since 1970-01-01 00:00 UTC, cut to whole
// milliseconds where they are made. No integer conversion is involved, so
// any double (NaN and infinities too) passes through without overflow.
#pragma once

#include <chrono>
#include <string>

namespace vevu::VevuTime {

// The instant's milliseconds since 1970, cut toward zero (1.9 ms -> 1,
// -1.5 ms -> -1).
[[nodiscard]] double nowMs(std::chrono::system_clock::time_point now);
// The same from seconds since 1970, as dates are often handed over.
[[nodiscard]] double nowMs(double secondsSince1970);

// Cut toward zero to whole milliseconds (2.999 -> 2, -2.999 -> -2); a whole
// number comes back as it is.
[[nodiscard]] double ms(double value);

// The identifier of the user's current locale for dates and numbers shown to
// the user (ICU's default locale, which the app sets from the system). Read
// on every call, so it follows a change of that setting. Thread-safe.
[[nodiscard]] std::string locale();

}  // namespace vevu::VevuTime
