// A later launch of the app while it runs: `vevu vevu://capture` started
// as the desktop starts it for a link, against the running app of the same
// data set (the local services of a port offset of its own, on the
// offscreen platform, no session bus).
//
// exit_ms: from the exec of the later process (the vevu launcher, which
// loads no Qt) to its end (it hands its arguments to the running app over
// the instance socket, waits for the answer and ends). handled_ms: from the
// same exec to the running app's log line for the link, written when its
// delegate routes the link to the model. bare_ms: exec of /bin/true to its
// end, in the same rounds, taking turns at going first. full_app_exit_ms:
// the same later launch made by the full app (vevu-app, which hands over
// the same way but loads the app's libraries first), every tenth round.
// Medians and 99th percentiles of the rounds. Aim: handled under 100 ms.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/app/AppProcess.hpp"
#include "support/Timing.hpp"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* handledLine = "opening vevu://capture";

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Runs the program to its end; the time from its exec to its end.
SteadyClock::duration runToEnd(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const SteadyClock::time_point start = SteadyClock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    ::waitpid(pid, &status, 0);
    return SteadyClock::now() - start;
}

// The running app's output, read on a thread of its own: the time each
// handled-link line came.
class HandledLines {
public:
    explicit HandledLines(vevu::fixtures::AppProcess& app) : reader_([this, &app] { read(app); }) {}
    ~HandledLines() {
        stopping_ = true;
        reader_.join();
    }
    // The time of the next handled line after `since`, within the limit.
    std::optional<SteadyClock::time_point> next(SteadyClock::time_point since, SteadyClock::duration limit) {
        std::unique_lock lock(mutex_);
        std::optional<SteadyClock::time_point> found;
        arrived_.wait_for(lock, limit, [&] {
            const auto at = std::find_if(times_.begin(), times_.end(), [&](auto time) { return time >= since; });
            if (at != times_.end()) found = *at;
            return found.has_value();
        });
        return found;
    }

private:
    void read(vevu::fixtures::AppProcess& app) {
        while (!stopping_) {
            if (!app.waitForLine(handledLine, 200ms)) continue;
            const std::lock_guard lock(mutex_);
            times_.push_back(SteadyClock::now());
            arrived_.notify_all();
        }
    }

    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<SteadyClock::time_point> times_;
    std::thread reader_;
};

void BM_SecondLaunch(benchmark::State& state) {
    vevu::fixtures::AppProcessEnvironment environment;
    std::vector<std::string> first{VEVU_PROGRAM};
    for (const std::string& argument : environment.arguments()) first.push_back(argument);
    vevu::fixtures::AppProcess app(first);
    if (!app.waitForLine("did finish launching", 60s)) {
        state.SkipWithError("the first app did not start");
        return;
    }
    std::this_thread::sleep_for(1s);  // the launch's own work settles
    std::vector<std::string> second = first;
    second.emplace_back("vevu://capture");
    const std::vector<std::string> bare{"/bin/true"};
    std::vector<std::string> secondByTheFullApp = second;
    secondByTheFullApp.front() = VEVU_APP_PROGRAM;

    HandledLines handled(app);
    std::vector<double> exitMs;
    std::vector<double> handledMs;
    std::vector<double> bareMs;
    std::vector<double> fullAppExitMs;
    bool bareFirst = false;
    int round = 0;
    for (auto _ : state) {
        if (bareFirst) bareMs.push_back(vevu::bench::milliseconds(runToEnd(bare)));
        const SteadyClock::time_point start = SteadyClock::now();
        exitMs.push_back(vevu::bench::milliseconds(runToEnd(second)));
        const std::optional<SteadyClock::time_point> at = handled.next(start, 10s);
        if (!at) {
            state.SkipWithError("the running app did not handle the link");
            break;
        }
        handledMs.push_back(vevu::bench::milliseconds(*at - start));
        if (!bareFirst) bareMs.push_back(vevu::bench::milliseconds(runToEnd(bare)));
        bareFirst = !bareFirst;
        if (++round % 10 == 0) {
            const SteadyClock::time_point fullStart = SteadyClock::now();
            fullAppExitMs.push_back(vevu::bench::milliseconds(runToEnd(secondByTheFullApp)));
            if (!handled.next(fullStart, 10s)) {
                state.SkipWithError("the running app did not handle the full app's link");
                break;
            }
        }
    }
    state.counters["exit_ms"] = vevu::bench::median(exitMs);
    state.counters["exit_p99_ms"] = percentile(exitMs, 0.99);
    state.counters["handled_ms"] = vevu::bench::median(handledMs);
    state.counters["handled_p99_ms"] = percentile(handledMs, 0.99);
    state.counters["bare_ms"] = vevu::bench::median(bareMs);
    state.counters["bare_p99_ms"] = percentile(bareMs, 0.99);
    state.counters["full_app_exit_ms"] = vevu::bench::median(fullAppExitMs);
}
BENCHMARK(BM_SecondLaunch)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
