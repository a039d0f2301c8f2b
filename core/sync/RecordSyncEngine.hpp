// The record sync engine as a value: the service it talks to, its clock, its
// sleep and the app's build tag, with the limits every operation shares and
// the rules for waiting on failed blob uploads.
//
// The engine's operations are blocking calls that the app runs off its UI
// thread. Each takes a stop token: a stop ends the operation through a
// failing sleep (RecordSyncCancelled) or a cancelled service exchange
// (http::HttpExchangeError, cancelled).
#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <string>

#include "sync/RecordSyncServer.hpp"

namespace vevu {

struct RecordSyncEngine {
    // The clock in ms since 1970; the app passes whole milliseconds. Asked
    // afresh whenever the engine needs the time; safe to call from any
    // thread.
    using Clock = std::function<double()>;
    // Waits the given seconds; throws RecordSyncCancelled when the token asks
    // to stop. Safe to call from any thread.
    using Sleep = std::function<void(double seconds, std::stop_token stop)>;

    // At most this many records go into one pushed page.
    static constexpr std::size_t pageRecords = 50;
    // At most this many payload bytes go into one pushed page.
    static constexpr std::size_t pageBytes = 204'800;
    // A record larger than this is held back instead of sent.
    static constexpr std::size_t recordMaxBytes = 253'952;
    // The longest rate-limit wait, in seconds, that a call sits out in place
    // (after a sleep of at least half a second) before trying once more.
    static constexpr double longestWait = 5.0;
    // A blob whose last upload failed less than this long ago (ms) waits.
    static constexpr double blobRetryAfter = 60'000;

    std::shared_ptr<RecordSyncServer> server;
    Clock now;
    Sleep sleep;
    std::string build;  // the app's build tag

    // True while the blob's last failed upload is less than blobRetryAfter
    // old; a blob without a failure never waits.
    [[nodiscard]] static bool blobWaits(const std::string& id, const std::map<std::string, double>& failedAt,
                                        double now);

    // Whether an error ends a blob-upload pass instead of only marking its
    // blob as failed: a cancellation (a stopped sleep or a cancelled service
    // exchange), a rate limit of any wait, and a sign-in the service no
    // longer takes. Every other error lets the pass go on.
    [[nodiscard]] static bool blobUploadEndsSync(const std::exception_ptr& error) noexcept;
};

// A sleep for the engine: waits the given seconds, or less when the token
// asks to stop, and then throws RecordSyncCancelled. A wait that is not a
// positive number returns at once.
void sleepUnlessStopped(double seconds, std::stop_token stop);

}  // namespace vevu
