// The pages of one read of the service's record log, fetched on a thread of
// their own a few pages ahead of the reader, so that fetching and decoding
// the next page overlaps with merging this one.
//
// The pages are fetched one after another, as a read without the thread
// would fetch them: "after" stays fixed, each request carries the cursor of
// the page before, every call goes through the engine's rate-limit retry,
// and the read ends at the page without a cursor, at a page that says
// "legacy", or with RecordSyncError endlessLog at a cursor the trail will
// not follow. The fetching thread uses the engine's server, clock and sleep
// while the pages are read; the reader must not call them meanwhile.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "model/VaultRecord.hpp"

namespace vevu {
struct RecordSyncEngine;
}

namespace vevu::detail {

class LogPages {
public:
    // Starts fetching the pages after `after`; `head` is the head the read
    // ends with when no page names one. A stop asked through `stop` ends the
    // fetching before its next call, or through a cancelled exchange.
    LogPages(const RecordSyncEngine& engine, std::int64_t after, std::int64_t head, std::stop_token stop);
    LogPages(const LogPages&) = delete;
    LogPages& operator=(const LogPages&) = delete;
    // Stops the fetching and waits for its thread.
    ~LogPages();

    // The records of the next page that had a records list, in log order;
    // none once the read has ended. Throws what fetching a page threw, once
    // the pages before it were handed out.
    [[nodiscard]] std::optional<std::vector<VaultRecord>> next();

    // After next() gave none: the head of the last page that named one, else
    // the head passed in; none when a page said "legacy".
    [[nodiscard]] std::optional<std::int64_t> head() const { return head_; }

private:
    // How many fetched pages may wait for the reader.
    static constexpr std::size_t kPagesAhead = 2;

    void fetch(const std::stop_token& stop);
    void fetchPages(const std::stop_token& stop);
    // Hands a page to the reader, waiting while kPagesAhead are waiting.
    // Throws RecordSyncCancelled when the fetching is to stop meanwhile.
    void hand(std::vector<VaultRecord> records, const std::stop_token& stop);

    const RecordSyncEngine& engine_;
    const std::int64_t after_;

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<std::vector<VaultRecord>> waiting_;
    bool ended_ = false;
    std::exception_ptr failure_;
    std::optional<std::int64_t> head_;

    // The fetching stops when the caller asks or this read goes.
    std::stop_source stopping_;
    std::optional<std::stop_callback<std::function<void()>>> forwardStop_;
    // Last, so that the thread starts once everything above is made.
    std::thread fetching_;
};

}  // namespace vevu::detail
