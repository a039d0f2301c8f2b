/*
 * Checks the rules of the sync engine that need no service, by calling them directly. Tables of
 * cases cover when a blob may be uploaded again, which errors end a blob pass, and how sync errors
 * compare and read. The last tests run the stoppable sleep in real time, one of them with a second
 * thread that asks for the stop. No test depends on another, since each builds its own values.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "identity/IdentityClientError.hpp"
#include "platform/http/HttpExchangeError.hpp"
#include "support/ErrorFixtures.hpp"
#include "sync/RecordSyncEngine.hpp"
#include "sync/RecordSyncError.hpp"

namespace {

using vevu::IdentityClientError;
using vevu::RecordSyncCancelled;
using vevu::RecordSyncEngine;
using vevu::RecordSyncError;
using vevu::http::HttpExchangeError;

TEST(RecordSyncEngine, ABlobWaitsAMinuteAfterItsFailedUpload) {
    const std::map<std::string, double> failedAt = {{"att-1", 10'000}};
    struct Case {
        const char* id;
        // A pointer lets several cases share one map. It is dereferenced without a check, so it
        // must not be null, and both maps have to outlive the table.
        const std::map<std::string, double>* failed;
        double now;
        bool waits;
    };
    const std::map<std::string, double> none;
    // The wait runs from the failure at 10'000 up to, but not including, 10'000 +
    // `blobRetryAfter`. It belongs to one blob: att-2 is free to go while att-1 waits.
    const std::vector<Case> cases = {
        {"att-1", &none, 10'000, false},
        {"att-2", &failedAt, 10'000, false},
        {"att-1", &failedAt, 10'000, true},
        {"att-1", &failedAt, 10'000 + RecordSyncEngine::blobRetryAfter - 1, true},
        {"att-1", &failedAt, 10'000 + RecordSyncEngine::blobRetryAfter, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordSyncEngine::blobWaits(c.id, *c.failed, c.now), c.waits) << c.id << " " << c.now;
    }
}

TEST(RecordSyncEngine, OnlyCancellationRateLimitsAndLostSignInEndABlobPass) {
    struct Case {
        const char* name;
        // An exception pointer lets one column hold unrelated types, even a thrown int or nothing
        // at all.
        std::exception_ptr error;
        bool ends;
    };
    // A rate limit ends the pass whatever its length, 0.1 as much as 3600, whereas the push of a
    // record page sleeps a short one out. `HttpExchangeError` is judged by its kind: cancelled
    // ends the pass, timed out does not. The last two rows matter to any change here: 42 is no
    // `std::exception`, so it takes a catch-all, and rethrowing a null pointer is undefined, so
    // null has to be handled first.
    const std::vector<Case> cases = {
        {"stopped sleep", std::make_exception_ptr(RecordSyncCancelled()), true},
        {"cancelled exchange", std::make_exception_ptr(HttpExchangeError(HttpExchangeError::Kind::cancelled)), true},
        {"short rate limit", std::make_exception_ptr(IdentityClientError::rateLimited(0.1, "slow")), true},
        {"long rate limit", std::make_exception_ptr(IdentityClientError::rateLimited(3600, "slow")), true},
        {"unauthorized", std::make_exception_ptr(IdentityClientError::unauthorized()), true},
        {"transport", std::make_exception_ptr(IdentityClientError::transport()), false},
        {"conflict", std::make_exception_ptr(IdentityClientError::conflict()), false},
        {"server", std::make_exception_ptr(IdentityClientError::server("no")), false},
        {"too large", std::make_exception_ptr(IdentityClientError::tooLarge("big")), false},
        {"blob missing", std::make_exception_ptr(IdentityClientError::blobMissing({"a"}, "gone")), false},
        {"timed-out exchange", std::make_exception_ptr(HttpExchangeError(HttpExchangeError::Kind::timedOut)), false},
        {"other error", std::make_exception_ptr(std::runtime_error("other")), false},
        {"not an exception", std::make_exception_ptr(42), false},
        {"nothing", nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordSyncEngine::blobUploadEndsSync(c.error), c.ends) << c.name;
}

TEST(RecordSyncError, EachKindSaysTheSyncWillTryAgain) {
    struct Case {
        RecordSyncError error;
        RecordSyncError::Kind kind;
        const char* text;
    };
    const std::vector<Case> cases = {
        {RecordSyncError::keptConflicting(), RecordSyncError::Kind::keptConflicting,
         "Another device kept changing the vault. Vevu will try again."},
        {RecordSyncError::endlessLog(), RecordSyncError::Kind::endlessLog,
         "The service's list of changes did not come to an end. Vevu will try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.kind(), c.kind);
        EXPECT_EQ(c.error.errorDescription(), c.text);
        // Each error is compared with all of them, itself included, so equality has to hold within
        // a kind and fail across kinds.
        for (const Case& other : cases) {
            EXPECT_EQ(c.error == other.error, c.kind == other.kind);
        }
    }
    // Two errors made separately compare equal, so they must also hash alike to work as keys of an
    // unordered container.
    EXPECT_EQ(std::hash<RecordSyncError>{}(cases[0].error),
              std::hash<RecordSyncError>{}(RecordSyncError::keptConflicting()));
}

TEST(SleepUnlessStopped, AStopEndsTheWaitWithACancellation) {
    std::stop_source source;
    // The thread uses `source` by reference. The source is declared first and so destroyed last,
    // after the `jthread` has joined in its destructor.
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        source.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(
        vevu::fixtures::errorOf<RecordSyncCancelled>([&] { vevu::sleepUnlessStopped(60, source.get_token()); }));
    // The stop comes after about 50 ms of a 60 second wait. The bound of 30 seconds leaves room
    // for a slow machine and still fails if the whole wait is slept.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST(SleepUnlessStopped, WaitsOutAShortWaitAndIgnoresWaitsThatAreNoTime) {
    EXPECT_NO_THROW(vevu::sleepUnlessStopped(0.01, {}));
    EXPECT_NO_THROW(vevu::sleepUnlessStopped(-1, {}));
    // NaN is neither below nor above zero, so a guard written only as a test for values at or
    // below zero would let it through.
    EXPECT_NO_THROW(vevu::sleepUnlessStopped(std::numeric_limits<double>::quiet_NaN(), {}));
    std::stop_source stopped;
    stopped.request_stop();
    // Even a wait of no length must look at the token first: a stop already asked for ends it with
    // the cancellation instead of a normal return.
    EXPECT_TRUE(
        vevu::fixtures::errorOf<RecordSyncCancelled>([&] { vevu::sleepUnlessStopped(0, stopped.get_token()); }));
}

}  // namespace
