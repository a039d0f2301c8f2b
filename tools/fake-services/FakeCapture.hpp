// Every request that reaches the service's own paths (not the control
// interface), as it arrived, for tests to read back through
// GET /_fake/requests. Only the newest kCapacity are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "FakeMessages.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

class FakeCapture {
public:
    static constexpr std::size_t kCapacity = 10000;

    // Numbers the request (its sequence) and keeps a copy when capturing is
    // on. `switchId` is the switch that acted on it, 0 for none.
    void record(FakeRequest& request, std::uint64_t switchId);

    // The kept requests with a sequence above `after`, oldest first:
    // {"requests": [{"sequence", "connection", "method", "path", "query"
    // (absent without "?"), "headers": [[name, value], ...], "body" (text)
    // or "bodyBase64" (bytes that are not UTF-8), "switch" (when one acted)}]}
    [[nodiscard]] JSONValue list(std::uint64_t after) const;

    void clear();
    // Off: requests are still numbered but not kept (for benchmarks).
    void setEnabled(bool enabled);

private:
    struct Entry {
        FakeRequest request;
        std::uint64_t switchId;
    };

    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    std::uint64_t nextSequence_ = 1;
    bool enabled_ = true;
};

}  // namespace vevu::fake
