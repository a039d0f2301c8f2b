/*
 * Works like numbered tickets: take() hands out rising numbers, and a turn may run once `serving`
 * equals its own.
 */
#include "Vevu/model/vault/FileTurns.hpp"

namespace vevu {

FileTurns::Turn FileTurns::take() {
    const std::lock_guard lock(line_->lock);
    return Turn(line_, line_->next++);
}

FileTurns::Turn::~Turn() {
    if (!line_) return;  // moved from
    {
        const std::lock_guard lock(line_->lock);
        // With `serving` at 0, turn 1 ending first is only noted; when turn 0 ends, `serving`
        // passes 1 and stops at 2.
        if (number_ != line_->serving) {
            line_->endedEarly.insert(number_);
            return;
        }
        ++line_->serving;
        while (line_->endedEarly.erase(line_->serving) != 0) ++line_->serving;
    }
    line_->moved.notify_all();
}

void FileTurns::Turn::wait() const {
    std::unique_lock lock(line_->lock);
    line_->moved.wait(lock, [this] { return line_->serving == number_; });
}

bool FileTurns::Turn::ready() const {
    const std::lock_guard lock(line_->lock);
    return line_->serving == number_;
}

}  // namespace vevu
