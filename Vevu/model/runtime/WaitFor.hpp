// waitFor(task, atMost): a wait for a spawned task that never lasts longer
// than a bound. The listener flush at quit waits so for its own task, at
// most 8 seconds.
//
//     co_await async::waitFor(runtime, flush, 8);
//
// The caller resumes once, on the main thread, on whichever comes first:
// the end of the task (racer A) or the bound on the continuous clock (racer
// B, a sleep). Both racers are spawned tasks, not the caller's children;
// neither is cancelled when the other wins, and the loser finds nothing to
// resume (ResumeOnce). The waited task is never cancelled, and its failure
// does not reach the caller: the caller cannot tell which racer won.
// A bound of 0 returns at racer B's first turn; a finished task at racer
// A's. Two waits on one task are independent.
#pragma once

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/model/runtime/TaskHandle.hpp"

namespace vevu::async {

[[nodiscard]] Task<> waitFor(Runtime& runtime, TaskHandle<> task, double atMostSeconds);

}  // namespace vevu::async
