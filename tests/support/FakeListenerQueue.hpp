// The listener's queue in memory: it gives the captures a test put into it
// and records each call in order ("reload", "captures", "save", "remove").
// A save folds the entries it lacks back in, as the store does; every
// change counts as written at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Vevu/model/ports/ListenerQueue.hpp"
#include "inlets/ListenerState.hpp"
#include "inlets/LocalCaptureQueue.hpp"

namespace vevu::fixtures {

class FakeListenerQueue final : public ListenerQueue {
public:
    void reload() override { calls.emplace_back("reload"); }
    [[nodiscard]] std::vector<LocalCapture> captures() const override {
        calls.emplace_back("captures");
        return queued;
    }
    [[nodiscard]] const std::string& token() const override { return bearer; }
    void save(std::vector<LocalCapture> queue) override {
        calls.emplace_back("save");
        queued = ListenerState::merge(queue, queued);
    }
    void remove(std::string_view id) override {
        calls.emplace_back("remove");
        queued = LocalCaptureQueue::removing(id, queued);
    }
    void whenWritten(std::function<void()> done) override { done(); }

    std::vector<LocalCapture> queued;
    std::string bearer = "fake-listener-token";
    mutable std::vector<std::string> calls;
};

}  // namespace vevu::fixtures
