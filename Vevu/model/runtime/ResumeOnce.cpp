/*
 * Hands the stored resumption to one racer at most, under a lock.
 */
#include "Vevu/model/runtime/ResumeOnce.hpp"

namespace vevu::async {

void ResumeOnce::store(std::function<void()> resumption) {
    const std::lock_guard guard(lock_);
    resumption_ = std::move(resumption);
}

std::function<void()> ResumeOnce::take() {
    const std::lock_guard guard(lock_);
    // A merely moved-from std::function may stay callable; the null makes later takers find
    // nothing.
    return std::exchange(resumption_, nullptr);
}

}  // namespace vevu::async
