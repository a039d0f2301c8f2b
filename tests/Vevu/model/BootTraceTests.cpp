// The launch timing trace: its two line formats, the window and its
// re-opening, nesting, failing bodies, truncation, and where the process
// start comes from.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/trace/BootTrace.hpp"
#include "Vevu/model/trace/ProcessStart.hpp"
#include "platform/time/Clock.hpp"
#include "support/LogCapture.hpp"
#include "support/ModelRuntime.hpp"

namespace vevu {
namespace {

using async::Task;

// Tests drive the trace with the runtime's fake clock and compare whole lines, so each expected
// number follows from the 1234.9 ms head start plus the advances made in the test.
class BootTraceTest : public ::testing::Test {
protected:
    // The trace lines written so far, without the log's prefix.
    std::vector<std::string> lines() const {
        // Lines that do not begin with exactly this prefix are skipped, so other log output cannot
        // disturb the comparisons.
        constexpr std::string_view prefix = "app.vevu [boot] notice: ";
        std::vector<std::string> found;
        std::istringstream text(log.text());
        for (std::string line; std::getline(text, line);) {
            if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
        }
        return found;
    }

    // The declaration order matters: the trace is built from rt.clock, so rt must come before it,
    // and it is destroyed before both rt and the log.
    fixtures::LogCapture log;
    fixtures::ModelRuntime rt;
    // The process started 1234.9 ms before the clock's first reading.
    BootTrace trace{rt.clock, rt.clock.nowMillis() - 1234.9};
};

TEST_F(BootTraceTest, AMarkWritesItsLabelTheElapsedTimeAndItsDetail) {
    trace.bootMark("bootstrap start");
    trace.bootMark("bootstrapped", "notes=3 todos=1 attachments=0 signedIn=true");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "bootstrap start at +1234ms ",  // the blank stays without a detail
                           "bootstrapped at +1234ms notes=3 todos=1 attachments=0 signedIn=true",
                       }));
}

// The first body runs 0.9 ms, giving 0ms and 1235.8 cut to 1235. The second runs 12.7 ms, giving
// 12ms and 1248.5 cut to 1248. Rounding would give 1, 1236, 13 and 1249 instead.
TEST_F(BootTraceTest, DurationsAndElapsedTimesAreCutTowardZero) {
    trace.bootMeasure("persist vault", [&] { rt.clock.advance(0.0009); });
    trace.bootMeasure("load catalog (decrypt)", [&] { rt.clock.advance(0.0127); });
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "persist vault took 0ms, done at +1235ms",
                           "load catalog (decrypt) took 12ms, done at +1248ms",
                       }));
}

// A line is written when its interval ends, so the inner one comes first. The outer 30 ms include
// the inner 20 ms, and the body's value comes back through both calls: 7, then 7 + 1.
TEST_F(BootTraceTest, AnInnerIntervalWritesItsLineBeforeTheOuterOne) {
    const int value = trace.bootMeasure("first pull", [&] {
        rt.clock.advance(0.010);
        const int inner = trace.bootMeasure("record pull", [&] {
            rt.clock.advance(0.020);
            return 7;
        });
        trace.bootMark("between");
        return inner + 1;
    });
    EXPECT_EQ(value, 8);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "record pull took 20ms, done at +1264ms",
                           "between at +1264ms ",
                           "first pull took 30ms, done at +1264ms",
                       }));
}

struct LoadFailure : std::runtime_error {
    LoadFailure() : std::runtime_error("the vault did not load") {}
};

TEST_F(BootTraceTest, AFailingBodyWritesItsLineAndPassesItsErrorOn) {
    // The body needs its int return type spelled out, since a lambda that only throws would be
    // deduced as void and test the other kind of body.
    EXPECT_THROW(trace.bootMeasure("load vault",
                                   [&]() -> int {
                                       rt.clock.advance(0.005);
                                       throw LoadFailure();
                                   }),
                 LoadFailure);
    EXPECT_EQ(lines(), (std::vector<std::string>{"load vault took 5ms, done at +1239ms"}));
}

TEST_F(BootTraceTest, AnAsyncIntervalTimesItsBodyAcrossWaitsAndPassesItsErrorOn) {
    // Both lambdas are named locals because a coroutine made from a lambda reaches its captures
    // through the closure, which has to outlive the waits.
    const auto body = [this]() -> Task<int> {
        co_await rt.clock.sleep(2);
        co_return 4;
    };
    const auto failing = [this]() -> Task<int> {
        co_await rt.clock.sleep(1);
        throw LoadFailure();
    };
    const async::TaskHandle<int> good = async::spawn(rt.runtime, trace.bootMeasureAsync("identity me", body()));
    const async::TaskHandle<int> bad = async::spawn(rt.runtime, trace.bootMeasureAsync("first pull", failing()));
    // One advance ends both sleeps. The failing body is done after 1 s and so writes first,
    // although it was spawned second: 1234.9 + 1000 gives 2234, and the other gives 3234.
    rt.advance(2);
    EXPECT_EQ(good.get(), 4);
    EXPECT_THROW(bad.get(), LoadFailure);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "first pull took 1000ms, done at +2234ms",
                           "identity me took 2000ms, done at +3234ms",
                       }));
}

TEST_F(BootTraceTest, NothingIsWrittenAfterTheWindowClosed) {
    // The window ends 120 s after the process started, which was 1.2349 s
    // before the clock's first reading: half a millisecond before its end.
    rt.clock.advance(120 - 1.2349 - 0.0005);
    trace.bootMark("inside");
    BootInterval interval{rt.clock.nowMillis()};
    // This moves the elapsed time from 119999.5 to 120000.5 ms, past the cutoff. An interval is
    // judged by when it ends, so one that began inside the window leaves no line either.
    rt.clock.advance(0.001);
    trace.bootMark("after the cutoff");
    trace.bootIntervalEnd("began inside, ended after", interval);
    EXPECT_EQ(lines(), (std::vector<std::string>{"inside at +119999ms "}));
}

// Reopening moves only the cutoff, not the zero point: after 600 s the times read 1234.9 + 600000,
// cut to 601234. The mark made before the reopening stays lost.
TEST_F(BootTraceTest, AReopenedWindowWritesTheTimeFromProcessStart) {
    BootInterval longStep{rt.clock.nowMillis()};
    rt.clock.advance(600);
    trace.bootMark("before");
    trace.reopenWindow();
    EXPECT_DOUBLE_EQ(trace.bootTraceCutoff(), rt.clock.nowMillis() + 120'000);
    trace.bootMark("sign-in start");
    // The interval began before the window was reopened, yet it is written with its full 600000 ms
    // because it ends inside the new window.
    trace.bootIntervalEnd("pending push", longStep);
    EXPECT_FALSE(longStep.open);
    // The clock now stands exactly on the new cutoff, which already counts as outside.
    rt.clock.advance(120);
    trace.bootMark("after");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "sign-in start at +601234ms ",
                           "pending push took 600000ms, done at +601234ms",
                       }));
}

// The 5 s before the first mark are not counted: that mark sets the zero point and reads +0ms, and
// 1.5 s later the elapsed time is 1500.
TEST(BootTraceStart, WithoutAKnownStartTimesCountFromTheFirstTraceCall) {
    fixtures::LogCapture log;
    fixtures::FakeClock clock;
    BootTrace trace(clock, std::nullopt);
    clock.advance(5);
    trace.bootMark("did finish launching");
    clock.advance(1.5);
    EXPECT_EQ(trace.bootElapsedMilliseconds(), 1500);
    EXPECT_TRUE(log.contains("did finish launching at +0ms \n"));
}

TEST(BootTraceStart, TheKernelGivesAStartBeforeNow) {
    const auto start = readProcessStartMillis();
    ASSERT_TRUE(start);
    const double now = time::nowMs();
    // The boot time is whole seconds, cut: the start may read a little early.
    EXPECT_LE(*start, now);
    // The lower bound only catches a wrong unit or a wrong field; it assumes the test process has
    // been running for less than an hour.
    EXPECT_GT(*start, now - 3'600'000);
}

// The start is the boot time plus the ticks divided by ticks per second, in milliseconds:
// 1700000000 s + 12345 / 100 s gives 1700000123450, and with 250 ticks per second 49.38 s are
// added instead. Input that cannot be read gives no value rather than a partial one.
TEST(ProcessStart, ReadsTheStartFromTheTwoProcFiles) {
    const std::string systemStat = "cpu  1 2 3\nbtime 1700000000\nprocesses 99\n";
    // 52 fields; the start time is the 22nd: 12345 ticks.
    const std::string tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 12345 20 21 22 23 24 25 26 27 28 29 30\n";
    // The name in the second case holds blanks and closing parentheses, so fields can only be
    // counted from the last closing parenthesis. A start of -5 is refused like text.
    const struct {
        std::string name;
        std::string selfStat;
        std::string systemStat;
        // Ticks per second, the divisor of the start time; zero has to be refused before the
        // division.
        long ticks;
        std::optional<double> start;
    } cases[] = {
        {"plain", "4242 (vevu)" + tail, systemStat, 100, 1'700'000'123'450.0},
        {"a name with blanks and parentheses", "4242 (a b) (c))" + tail, systemStat, 100, 1'700'000'123'450.0},
        {"other ticks", "4242 (vevu)" + tail, systemStat, 250, 1'700'000'049'380.0},
        {"no boot time", "4242 (vevu)" + tail, "cpu 1\nprocesses 9\n", 100, std::nullopt},
        {"a boot time that is no number", "4242 (vevu)" + tail, "btime soon\n", 100, std::nullopt},
        {"no closing parenthesis", "4242 vevu" + tail, systemStat, 100, std::nullopt},
        {"too few fields", "4242 (vevu) S 1 2 3\n", systemStat, 100, std::nullopt},
        {"a start that is no number", "4242 (vevu) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 -5 20\n", systemStat,
         100, std::nullopt},
        {"no ticks per second", "4242 (vevu)" + tail, systemStat, 0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(processStartMillis(c.selfStat, c.systemStat, c.ticks), c.start) << c.name;
}

}  // namespace
}  // namespace vevu
