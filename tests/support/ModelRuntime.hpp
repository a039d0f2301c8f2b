// The app model's runtime for tests: a main executor the test pumps, a fake
// clock, and the runtime over both with a pool of two threads. The thread
// that runs the test plays the main thread.
//
//     fixtures::ModelRuntime rt;
//     auto handle = async::spawn(rt.runtime, model.refresh());
//     rt.drain();                      // every turn that is ready
//     rt.advance(60);                  // a minute on the clock, waking sleepers on the way
//     const bool synced = rt.run(model.syncNow());   // until it ends, its pool work included
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>

#include "Vevu/model/runtime/Runtime.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "support/FakeClock.hpp"

namespace vevu::fixtures {

class ModelRuntime {
public:
    exec::ManualExecutor main;
    FakeClock clock;

private:
    // After the executor and the clock: its tasks go before what they use.
    std::unique_ptr<async::Runtime> owned_ = std::make_unique<async::Runtime>(main.port(), clock, 2);

public:
    async::Runtime& runtime = *owned_;

    // Ends the runtime before these parts go: the tasks still waiting are
    // destroyed and their work on the pool stopped. An owner whose model
    // goes first calls it before the model goes, since that work may still
    // be using the model (a pull waiting on the service, say).
    void stop() noexcept { owned_.reset(); }

    // Runs turns until none is ready, those posted meanwhile included.
    // Throws std::runtime_error when turns keep coming (a task that never
    // stops posting).
    void drain() {
        for (int round = 0; round < 100'000; ++round) {
            if (main.runPending() == 0) return;
        }
        throw std::runtime_error("the main executor never ran empty");
    }

    // Moves the clock on by `seconds`: to each wake-up on the way, running
    // the turns it brings, so that sleeps begun meanwhile wake in time too.
    void advance(double seconds) {
        const auto target =
            clock.continuousNow() + std::chrono::round<MonotonicTime::duration>(std::chrono::duration<double>(seconds));
        drain();
        while (const auto next = clock.nextWake()) {
            if (*next > target) break;
            clock.advanceTo(*next);
            drain();
        }
        clock.advanceTo(target);
        drain();
    }

    // Runs turns, waiting for what the pool posts, until the handle's task
    // has ended; false when it has not within the timeout.
    template <class T>
    [[nodiscard]] bool runUntilDone(const async::TaskHandle<T>& handle,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return main.runUntil([&] { return handle.done(); }, timeout);
    }

    // Spawns the task and runs it to its end; gives its value or throws its
    // failure. The test fails when it does not end within the timeout.
    template <class T>
    T run(async::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const async::TaskHandle<T> handle = async::spawn(runtime, std::move(task));
        if (!runUntilDone(handle, timeout)) throw std::runtime_error("the task did not end in time");
        return handle.get();
    }
};

}  // namespace vevu::fixtures
