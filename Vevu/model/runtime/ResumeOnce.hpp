// One suspended task and several racers that may each resume it: the first
// racer to call resume() resumes it, every later call finds nothing to do.
// The bounded wait (WaitFor.hpp) races the task it waits for against a
// sleep; a call off the main thread races its work against a cancellation.
//
//     auto once = std::make_shared<ResumeOnce>();
//     once->store([tree, handle] { resumeLater(tree, handle); });   // while suspending
//     ... racer A: once->resume();   racer B: once->resume();       // either thread
//
// A racer that must leave an outcome for the resumed task gives it as
// `first`: it runs only for the winner, before the resumption.
//
// Safe from any thread. The stored resumption only posts to the main
// executor, so it is called outside the lock and never resumes the task
// inside the racer's call.
#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace vevu::async {

class ResumeOnce {
public:
    // Stores how to resume the suspended task; called once, before any racer
    // may run.
    void store(std::function<void()> resumption);

    // Takes the stored resumption, if one is stored, and runs it; true when
    // this call did.
    bool resume() {
        return resume([] {});
    }
    template <class First>
    bool resume(First&& first) {
        std::function<void()> taken = take();
        if (!taken) return false;
        std::forward<First>(first)();
        taken();
        return true;
    }

    // Drops the stored resumption without running it (the task resumes by
    // other means, or not at all); true when one was stored.
    bool disarm() { return static_cast<bool>(take()); }

private:
    std::function<void()> take();

    std::mutex lock_;
    std::function<void()> resumption_;
};

}  // namespace vevu::async
