// One Calendar value and the formatting functions used from many threads at
// once: every thread must see exactly the single-threaded answers.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TimeTestSupport.hpp"
#include "platform/time/Calendar.hpp"
#include "platform/time/DateFormat.hpp"

namespace {

using namespace vevu::time;
using vevu::fixtures::utcMs;

TEST(Concurrency, SharedCalendarsAndFormattersGiveTheSameAnswersOnEveryThread) {
    const Calendar newYork("America/New_York");
    const Calendar berlin("Europe/Berlin", 2, "de_DE");
    const double start = utcMs(2026, 3, 1, 14);

    struct Expected {
        std::optional<double> nextDay;
        std::optional<double> startOfDay;
        std::string label;
    };
    // The answers are worked out on one thread before any other starts. Afterwards the vector is
    // only read, so the threads need no lock.
    std::vector<Expected> expected;
    for (int day = 0; day < 60; ++day) {
        const Calendar& calendar = day % 2 == 0 ? newYork : berlin;
        // Sixty days from 1 March reach 29 April, so the walk crosses New York's change on 8 March
        // and Berlin's on 29 March.
        const double at = *newYork.addingDays(day, start);
        expected.push_back({calendar.addingDays(1, at), calendar.startOfDay(at), formatSkeleton(at, "MMMd", calendar)});
    }

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop goes on changing it. Everything
        // else is captured by reference, which holds only because all threads are joined before
        // these locals go away.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < 60; ++i) {
                    const int day = (i + t * 7) % 60;  // threads walk the days out of step
                    const Calendar& calendar = day % 2 == 0 ? newYork : berlin;
                    const double at = *newYork.addingDays(day, start);
                    const Expected& want = expected[static_cast<std::size_t>(day)];
                    if (calendar.addingDays(1, at) != want.nextDay || calendar.startOfDay(at) != want.startOfDay ||
                        formatSkeleton(at, "MMMd", calendar) != want.label) {
                        // Threads only count, and the test asserts once at the end, so one fault
                        // does not print up to 9,600 failures (8 threads, 20 rounds, 60 days).
                        ++mismatches;
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
