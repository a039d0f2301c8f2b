// The launch timing trace: marks (one instant, with a detail) and intervals
// (how long a step took) written as lines of the "boot" log, so that a slow
// launch, sign-in or unlock shows where its time went. Nothing reads the
// trace back and no step depends on it.
//
//     trace.bootMark("bootstrap start");
//     const auto record = trace.bootMeasure("load vault", [&] { return local.load(); });
//     const auto me = co_await trace.bootMeasureAsync("identity me", identityMe());
//
// Lines (all at the notice level):
//     "<label> at +<ms>ms <detail>"                  a mark (a blank after "ms" also when the detail is empty)
//     "<label> took <ms>ms, done at +<ms>ms"          an interval, when it ends
// Times are milliseconds cut toward zero: "+<ms>" counts from the start of
// the process, "took" from the start of the interval.
//
// The window: lines are written only while the wall clock is before
// bootTraceCutoff(), at first 120 seconds after the process started;
// reopenWindow() (a completed sign-in, the start of an unlocked session)
// moves it to 120 seconds from now, also long after launch. An interval is
// written when it ends inside a window, with its whole duration.
//
// Intervals keep no stack: each writes its line when its own step ends, so
// an inner interval's line comes before the outer one's. A body that fails
// still writes its line, and its error passes on unchanged.
//
// Labels are texts fixed when the program is built (BootLabel); a detail
// holds counts and flags only, never what the user wrote. Main thread only.
//
// The trace points of the app, in the order they occur within each method
// (some of these methods are still to be written; "async" marks
// bootMeasureAsync, "interval" bootMeasure):
//
//   "did finish launching"         mark      the app's start, its first step
//   "bootstrap start"              mark      AppModel::bootstrap, at its start
//   "load vault"                   interval  bootstrap: LocalVaultStore::load(), the record
//   "identity me"                  async     bootstrap, after signedIn is set: IdentityClient::me()
//   "first pull"                   async     bootstrap: serialVaultWrite(syncVaultNow(true)), its Boolean
//   "bootstrapped"                 mark      bootstrap, at each of its ends; detail
//                                            "notes=N todos=N attachments=N signedIn=true|false"
//                                            (rows of remoteSnapshot; attachments 0 without a list)
//   "sign-in start"                mark      completeSignIn, right after reopenWindow()
//   "sign-in pull"                 async     completeSignIn: as "first pull"
//   "signed in"                    mark      completeSignIn, right after persistVault()
//   "unlocked start"               mark      startUnlockedSession, right after reopenWindow()
//   "load shared brains"           interval  startUnlockedSession, after loadCatalog(): loadSharedBrains()
//   "pending push"                 async     startUnlockedSession, only while needsPush:
//                                            serialVaultWrite(pendingPush())
//   "drain listener queue"         async     startUnlockedSession: drainListenerQueue()
//   "reminder completions"         async     startUnlockedSession: applyReminderCompletions()
//   "unlocked done"                mark      traceUnlockedDone(), at the end of startUnlockedSession;
//                                            detail "notes=N todos=N" (entries of notes and todos)
//   "cloud refresh start"          mark      cloudRefreshCycle, at its start
//   "shared brains poll"           async     cloudRefreshCycle: pullSharedBrains()
//   "mailbox pull"                 async     cloudRefreshCycle: pullMailbox(allowTokenRepair: true)
//   "cloud refresh done"           mark      cloudRefreshCycle, at each of its ends
//   "record pull"                  async     syncRecords: pullRecords(keepAfter, fromZero)
//   "adopt pull"                   interval  syncRecords: applyPullResult(result)
//   "legacy snapshot fetch"        async     syncVaultNow: IdentityClient::fetchSnapshot({}, true)
//   "Touch ID unwrap"              async     unlock with the device key: the key store's unwrap, off main
//   "passphrase unlock (PBKDF2)"   async     unlock(passphrase): Vault::unlockWithTypedPassphrase, off main
//   "keychain wrap"                interval  saving the device-key unlock: the key store's wrap
//   "persist vault"                interval  persistVault(): writeVaultFile()
//   "load catalog (decrypt)"       interval  loadCatalog(): decryptCatalog()
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/Task.hpp"

namespace vevu {

// A label of the trace: a string literal, so that no data becomes one.
class BootLabel {
public:
    template <std::size_t N>
    consteval BootLabel(const char (&text)[N]) : text_(text, N - 1) {}  // NOLINT: literals convert on purpose
    [[nodiscard]] constexpr std::string_view text() const noexcept { return text_; }

private:
    std::string_view text_;
};

// An interval in progress: when it began, and whether it has ended.
struct BootInterval {
    double startMillis = 0;
    bool open = true;
};

class BootTrace {
public:
    static constexpr double windowMillis = 120'000;

    // The trace of this process: it started when the kernel says
    // (readProcessStartMillis), or, when that cannot be read, at the first
    // trace call.
    explicit BootTrace(const Clock& clock);
    // A trace whose process started at `processStartMillis`; none stands for
    // a start that could not be read (the first trace call then counts).
    BootTrace(const Clock& clock, std::optional<double> processStartMillis);

    void bootMark(BootLabel label, std::string_view detail = {});

    // Runs `body` inside the interval `label` and gives its value; what it
    // throws passes on after the line.
    template <class Body>
    auto bootMeasure(BootLabel label, Body&& body) -> std::invoke_result_t<Body&> {
        static_assert(!std::is_reference_v<std::invoke_result_t<Body&>>, "the body gives a value");
        BootInterval interval = beginInterval();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
                body();
                bootIntervalEnd(label, interval);
            } else {
                auto value = body();
                bootIntervalEnd(label, interval);
                return value;
            }
        } catch (...) {
            bootIntervalEnd(label, interval);
            throw;
        }
    }

    // Awaits `body` inside the interval `label`; begins and ends on the main
    // thread while the body may wait on anything. The trace must outlive it.
    template <class T>
    async::Task<T> bootMeasureAsync(BootLabel label, async::Task<T> body) {
        BootInterval interval = beginInterval();
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(body);
                bootIntervalEnd(label, interval);
                co_return;
            } else {
                T value = co_await std::move(body);
                bootIntervalEnd(label, interval);
                co_return value;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        bootIntervalEnd(label, interval);
        std::rethrow_exception(failure);
    }

    // Ends an interval and, inside the window, writes its line. Ending one a
    // second time writes the line again.
    void bootIntervalEnd(BootLabel label, BootInterval& interval) noexcept;

    // Milliseconds since the process started, cut toward zero.
    [[nodiscard]] std::int64_t bootElapsedMilliseconds();

    // The end of the window, in milliseconds since 1970.
    [[nodiscard]] double bootTraceCutoff();
    // Opens the window again for 120 seconds from now.
    void reopenWindow();

private:
    [[nodiscard]] BootInterval beginInterval() const { return {clock_.nowMillis(), true}; }
    [[nodiscard]] bool windowOpen();
    // The process start, fixed at the first call when it was not known.
    [[nodiscard]] double processStart();

    const Clock& clock_;
    std::optional<double> processStart_;
    std::optional<double> cutoff_;
};

}  // namespace vevu
