#include "sync/RecordSyncEngine.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "identity/IdentityClientError.hpp"
#include "platform/http/HttpExchangeError.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu {

bool RecordSyncEngine::blobWaits(const std::string& id, const std::map<std::string, double>& failedAt, double now) {
    const auto found = failedAt.find(id);
    if (found == failedAt.end()) return false;
    return now - found->second < blobRetryAfter;
}

bool RecordSyncEngine::blobUploadEndsSync(const std::exception_ptr& error) noexcept {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const RecordSyncCancelled&) {
        return true;
    } catch (const http::HttpExchangeError& exchange) {
        return exchange.kind() == http::HttpExchangeError::Kind::cancelled;
    } catch (const IdentityClientError& identity) {
        return identity.kind() == IdentityClientError::Kind::rateLimited ||
               identity.kind() == IdentityClientError::Kind::unauthorized;
    } catch (...) {
        return false;
    }
}

std::optional<double> RecordSyncEngine::rateLimitWait(const IdentityClientError& error) noexcept {
    if (error.kind() != IdentityClientError::Kind::rateLimited) return std::nullopt;
    const double wait = error.retryAfter();
    // A NaN fails the test, so an unreadable wait is final.
    if (!(wait <= longestWait)) return std::nullopt;
    return std::max(shortestRetrySleep, wait);
}

void sleepUnlessStopped(double seconds, std::stop_token stop) {
    // A day bounds the wait, so the conversion below stays in range whatever
    // the caller passes (a NaN fails the test and returns at once).
    constexpr double longest = 86'400;
    if (stop.stop_requested()) throw RecordSyncCancelled();
    if (!(seconds > 0)) return;
    const auto wait = std::chrono::duration<double>(seconds < longest ? seconds : longest);
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // Nothing notifies: the wait ends when its time is up or the token asks
    // to stop.
    (void)woken.wait_for(lock, stop, std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait),
                         [] { return false; });
    if (stop.stop_requested()) throw RecordSyncCancelled();
}

}  // namespace vevu
