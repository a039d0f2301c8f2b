// The listener's queue in memory: it gives the captures a test put into it
// and records each call in order ("reload", "captures").
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/ports/ListenerQueue.hpp"

namespace vevu::fixtures {

class FakeListenerQueue final : public ListenerQueue {
public:
    void reload() override { calls.emplace_back("reload"); }
    [[nodiscard]] std::vector<LocalCapture> captures() const override {
        calls.emplace_back("captures");
        return queued;
    }

    std::vector<LocalCapture> queued;
    mutable std::vector<std::string> calls;
};

}  // namespace vevu::fixtures
