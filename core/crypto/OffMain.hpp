// Moving slow work (key derivation: 600000 PBKDF2 rounds) off the caller's
// thread, typically the interface thread.
#pragma once

#include <functional>
#include <future>
#include <type_traits>
#include <utility>

namespace vevu::Vault {

// Runs the closure on a new thread of its own, detached from the caller's
// state, and hands back a future of its result; the future rethrows what the
// closure throws. The caller waits when it wants the value, and can poll
// (wait_for) instead of blocking. The closure must own what it uses: pass
// values, not references to the caller's locals.
//
// Like every future from std::async, the returned one waits for the thread
// when it is destroyed without having been read.
template <class Work>
[[nodiscard]] auto offMain(Work&& work) -> std::future<std::invoke_result_t<std::decay_t<Work>>> {
    return std::async(std::launch::async, std::forward<Work>(work));
}

}  // namespace vevu::Vault
