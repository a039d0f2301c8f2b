// Runs a list of jobs on the calling thread, with pool threads joining in
// while there are jobs left, and returns once every job has run. The caller
// takes jobs too, so it never waits for a job that sits queued behind a
// long call on the pool: it waits only for the jobs a helper has already
// begun.
//
//     std::vector<std::function<void()>> jobs = ...;   // each writes its own result slot
//     async::runSharedJobs(runtime.pool(), 3, std::move(jobs));
//
// Jobs start in list order (put the longest first). A job may read what the
// caller holds: nothing runs after the call returns. A helper that starts
// late finds no job left and ends without touching them. When a job throws,
// the others still run and the first failure is thrown to the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "Vevu/model/runtime/WorkPool.hpp"

namespace vevu::async {

// At most `helpers` pool threads join in (none: the caller runs every job).
void runSharedJobs(WorkPool& pool, std::size_t helpers, std::vector<std::function<void()>> jobs);

}  // namespace vevu::async
