// The listener's hand-off in memory: it records each run ("run bounded",
// "run unbounded") and, when a test sets `seconds`, takes that long on the
// model's clock before it ends.
#pragma once

#include <string>
#include <vector>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/ports/ListenerHandOff.hpp"

namespace vevu::fixtures {

class FakeListenerHandOff final : public ListenerHandOff {
public:
    explicit FakeListenerHandOff(Clock& clock) : clock_(clock) {}

    async::Task<> run(bool boundedWait) override {
        runs.push_back(boundedWait ? "run bounded" : "run unbounded");
        if (seconds > 0) co_await clock_.sleep(seconds);
        ++finished;
    }

    std::vector<std::string> runs;
    int finished = 0;
    double seconds = 0;

private:
    Clock& clock_;
};

}  // namespace vevu::fixtures
