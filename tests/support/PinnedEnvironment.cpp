/*
 * Pins the zone and locale twice, in the environment for the C library and in ICU's own defaults,
 * with tzset() applying the new TZ.
 */
#include "support/PinnedEnvironment.hpp"

#include <cstdlib>
#include <ctime>

#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace vevu::fixtures {

void pinZoneAndLocale() {
    setenv("TZ", "America/New_York", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    tzset();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York"));
}

}  // namespace vevu::fixtures
