// Every test binary starts here: the process time zone and ICU's default
// locale and zone are pinned, so results never depend on the machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <unicode/locid.h>
#include <unicode/timezone.h>

int main(int argc, char** argv) {
    setenv("TZ", "America/New_York", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    tzset();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
