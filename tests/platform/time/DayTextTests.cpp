#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TimeTestSupport.hpp"
#include "platform/time/DayText.hpp"

namespace {

using namespace vevu::time;
using vevu::fixtures::utcMs;

TEST(DayText, ReadsOnlyWholeStrictDays) {
    struct Case {
        const char* text;
        std::optional<CalendarDay> day;
    };
    const Case cases[] = {
        {"1990-05-17", CalendarDay{1990, 5, 17}},
        {"2024-02-29", CalendarDay{2024, 2, 29}},
        {"0900-01-01", CalendarDay{900, 1, 1}},
        {"1990-13-01", std::nullopt},   // no 13th month, and no roll-over
        {"2023-02-29", std::nullopt},   // not a leap year
        {"1990-05-17 ", std::nullopt},  // text left over
        {" 1990-05-17", std::nullopt},
        {"05-17", std::nullopt},
        {"1990-05-17T00:00", std::nullopt},
        {"May 17, 1990", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readDayText(c.text), c.day) << c.text;
    }
    // A long run of digits, as another device might store, is no day.
    EXPECT_EQ(readDayText(std::string(100'000, '1')), std::nullopt);
    EXPECT_EQ(readDayText("1990-05-17" + std::string(100'000, '-')), std::nullopt);
}

TEST(DayText, WritesTheFormItReads) {
    EXPECT_EQ(dayText({1990, 5, 17}), "1990-05-17");
    EXPECT_EQ(dayText({2024, 12, 1}), "2024-12-01");
    EXPECT_EQ(dayText({2023, 2, 29}), "");
    EXPECT_EQ(dayText({1990, 13, 1}), "");
    EXPECT_EQ(readDayText(dayText({1, 1, 1})), (CalendarDay{1, 1, 1}));
}

TEST(DayText, TheUtcDayOfAnInstantWhateverTheLocalZone) {
    // 23:30 on 16 December in New York (the pinned zone) is already the 17th in UTC.
    EXPECT_EQ(utcDayText(utcMs(2025, 12, 17, 4, 30)), "2025-12-17");
    EXPECT_EQ(utcDayText(utcMs(2025, 12, 16, 23, 59)), "2025-12-16");
    EXPECT_EQ(utcDayText(1e300), "");
}

}  // namespace
