// The live view of a running voice recording outside the app (a system live
// activity where the platform has one): what it shows, and how its buttons
// reach the recording code. Linux has no such surface; these values and the
// process-wide hand-off are here for the hosts that do.
#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "capture/VoiceBudget.hpp"
#include "model/JSONValue.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu {

// How long the live view's timer may run: 4 hours, in ms.
inline constexpr double kVoiceTimerSpanMs = 14'400'000.0;

struct TimestampRange {
    double lowerBound = 0;  // ms since 1970, both ends included
    double upperBound = 0;
    bool operator==(const TimestampRange&) const = default;
};

struct VoiceActivityContent {
    // When the recording would have started had it never paused: now less
    // the elapsed time, ms since 1970.
    double startedAt = 0;
    double elapsed = 0;  // seconds recorded
    bool isPaused = false;
    std::string totalLabel;  // VoiceBudget::totalLabel
    bool stoppedAtLimit = false;

    VoiceActivityContent() = default;
    VoiceActivityContent(const VoiceBudget& budget, bool isPaused, bool stoppedAtLimit, double now);

    // From startedAt to four hours later.
    [[nodiscard]] TimestampRange timerRange() const noexcept;
    // Where a stopped timer stands: startedAt plus elapsed, while paused or
    // stopped at the limit; absent while recording.
    [[nodiscard]] std::optional<double> pauseTime() const noexcept;
    // "Stopped at the 30 MB limit", "Paused" or "Recording".
    [[nodiscard]] std::string statusLabel() const;
    // The stop notice alone, or the status, ", " and the total label.
    [[nodiscard]] std::string detailLabel() const;
    // "stop.fill", "pause.fill" or "mic.fill".
    [[nodiscard]] std::string_view symbolName() const noexcept;

    // Exactly "startedAt" (ms since 1970), "elapsed", "isPaused",
    // "totalLabel", "stoppedAtLimit", all required on reading. Throws
    // JSONDecodeError.
    [[nodiscard]] static VoiceActivityContent fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;

    // Every field; doubles numerically, the label by canonical equivalence.
    friend bool operator==(const VoiceActivityContent& a, const VoiceActivityContent& b);
};

enum class VoiceActivityCommand { togglePause, stop };
enum class VoiceStartOutcome { recording, needsApp };

// The two process-wide hooks through which the live view's buttons reach the
// recording code. Both are empty until the host app sets them; they may be
// set, cleared and used from any thread.
namespace VoiceActivityControl {

using Handler = std::function<void(VoiceActivityCommand)>;
// Asynchronous: starts a recording and calls `done` once with the outcome,
// on whatever thread it likes.
using Starter = std::function<void(std::function<void(VoiceStartOutcome)> done)>;
// Runs a task on the main thread, now or later.
using MainExecutor = exec::MainExecutor;

void setHandler(Handler handler);
void setStarter(Starter starter);

// Calls the handler with the command on the caller's thread; nothing when no
// handler is set.
void send(VoiceActivityCommand command);

// Moves to the main thread through `main`, then gives `needsApp` when no
// starter is set, else runs the starter and hands on its outcome. `done` is
// called once (a starter that reports twice is heard the first time).
void start(const MainExecutor& main, std::function<void(VoiceStartOutcome)> done);
// The same, as a future.
[[nodiscard]] std::future<VoiceStartOutcome> start(const MainExecutor& main);

}  // namespace VoiceActivityControl

}  // namespace vevu

template <>
struct std::hash<vevu::VoiceActivityContent> {
    [[nodiscard]] std::size_t operator()(const vevu::VoiceActivityContent& content) const noexcept;
};
