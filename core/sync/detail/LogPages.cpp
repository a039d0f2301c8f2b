/*
 * Fetches log pages on a worker thread into a bounded queue that next() empties on the reader's
 * side. One mutex and one condition variable serve both: the reader waits for a page or the end,
 * the worker for a free place. fetch() records the end and any exception under the lock, and
 * next() reports them once the queue is empty.
 */
#include "sync/detail/LogPages.hpp"

#include <utility>

#include "identity/LogPageTrail.hpp"
#include "sync/RecordSyncEngine.hpp"

namespace vevu::detail {

LogPages::LogPages(const RecordSyncEngine& engine, std::int64_t after, std::int64_t head, std::stop_token stop)
    : engine_(engine), after_(after), head_(head) {
    // If the caller's stop was already requested, the callback runs right here, so the thread
    // starts with its token stopped.
    forwardStop_.emplace(std::move(stop), [this] { stopping_.request_stop(); });
    fetching_ = std::thread([this, token = stopping_.get_token()] { fetch(token); });
}

LogPages::~LogPages() {
    // Must come before the join: the worker may be waiting for a free place that no reader will
    // make any more.
    stopping_.request_stop();
    fetching_.join();
}

std::optional<std::vector<VaultRecord>> LogPages::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !waiting_.empty() || ended_; });
    if (!waiting_.empty()) {
        std::vector<VaultRecord> records = std::move(waiting_.front());
        waiting_.pop_front();
        changed_.notify_all();
        return records;
    }
    // failure_ is not cleared, so calling next() again throws the same exception again.
    if (failure_) std::rethrow_exception(failure_);
    return std::nullopt;
}

void LogPages::fetch(const std::stop_token& stop) {
    std::exception_ptr failure;
    try {
        fetchPages(stop);
    } catch (...) {
        failure = std::current_exception();
    }
    const std::scoped_lock lock(mutex_);
    failure_ = std::move(failure);
    ended_ = true;
    changed_.notify_all();
}

void LogPages::fetchPages(const std::stop_token& stop) {
    LogPageTrail trail(engine_.pageLimit);
    std::optional<std::string> cursor;
    std::optional<std::int64_t> head = head_;
    do {
        VaultRecordPage page =
            engine_.retryingRateLimit([&] { return engine_.server->fetchRecordPage(after_, cursor, stop); }, stop);
        // Ends the read without handing over this page's records, and drops any head an earlier
        // page named.
        if (page.legacy == true) {
            head.reset();
            break;
        }
        if (page.records) hand(std::move(*page.records), stop);
        if (page.head) head = *page.head;
        // Checked after the hand-over, so the reader still gets this page's records before the
        // error.
        if (page.cursor && !trail.follows(*page.cursor)) throw RecordSyncError::endlessLog();
        cursor = std::move(page.cursor);
    } while (cursor);
    const std::scoped_lock lock(mutex_);
    head_ = head;
}

void LogPages::hand(std::vector<VaultRecord> records, const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    // With two pages waiting, the third blocks until next() takes one. The wait gives false only
    // when a stop finds the queue still full; a free place takes the page even after a stop.
    if (!changed_.wait(lock, stop, [&] { return waiting_.size() < kPagesAhead; })) throw RecordSyncCancelled();
    waiting_.push_back(std::move(records));
    changed_.notify_all();
}

}  // namespace vevu::detail
