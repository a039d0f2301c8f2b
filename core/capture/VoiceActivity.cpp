/*
 * Freezes a VoiceBudget and the recording's state into a content value that can be labelled,
 * turned into JSON and back, compared and hashed. Separately, one process-wide pair of hooks
 * carries button presses to the host: send runs the handler on the calling thread, while start
 * goes through the given executor, looks up the starter there and hands it a callback. The future
 * form of start wraps the callback form and relies on its rule that the first outcome wins.
 */
#include "capture/VoiceActivity.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "capture/VoiceLimits.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

// With 90 s recorded at now = 1,000,000, startedAt becomes 910,000, so a timer counting up from it
// shows 90 s at once, without the pauses.
VoiceActivityContent::VoiceActivityContent(const VoiceBudget& budget, bool paused, bool stoppedAtTheLimit, double now)
    : startedAt(now - budget.elapsed() * 1000.0),
      elapsed(budget.elapsed()),
      isPaused(paused),
      totalLabel(budget.totalLabel()),
      stoppedAtLimit(stoppedAtTheLimit) {}

TimestampRange VoiceActivityContent::timerRange() const noexcept {
    return TimestampRange{startedAt, startedAt + kVoiceTimerSpanMs};
}

std::optional<double> VoiceActivityContent::pauseTime() const noexcept {
    if (!isPaused && !stoppedAtLimit) return std::nullopt;
    // For content built from a budget this comes back to the `now` it was built with, up to
    // rounding.
    return startedAt + elapsed * 1000.0;
}

std::string VoiceActivityContent::statusLabel() const {
    // The limit is tested before the pause, here and in symbolName, so a recording that is both
    // reads as stopped.
    if (stoppedAtLimit) return VoiceLimits::stoppedLabel();
    return isPaused ? "Paused" : "Recording";
}

std::string VoiceActivityContent::detailLabel() const {
    if (stoppedAtLimit) return VoiceLimits::stoppedLabel();
    return statusLabel() + ", " + totalLabel;
}

std::string_view VoiceActivityContent::symbolName() const noexcept {
    if (stoppedAtLimit) return "stop.fill";
    return isPaused ? "pause.fill" : "mic.fill";
}

VoiceActivityContent VoiceActivityContent::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    VoiceActivityContent content;
    content.startedAt = in.required<double>("startedAt");
    content.elapsed = in.required<double>("elapsed");
    content.isPaused = in.required<bool>("isPaused");
    content.totalLabel = in.required<std::string>("totalLabel");
    content.stoppedAtLimit = in.required<bool>("stoppedAtLimit");
    return content;
}

JSONValue VoiceActivityContent::toJSON() const {
    return JSONObjectBuilder(5)
        .add("startedAt", startedAt)
        .add("elapsed", elapsed)
        .add("isPaused", isPaused)
        .add("totalLabel", totalLabel)
        .add("stoppedAtLimit", stoppedAtLimit)
        .build();
}

// Must stay in step with std::hash below: a field compared more loosely here than it is hashed
// there would break unordered containers.
bool operator==(const VoiceActivityContent& a, const VoiceActivityContent& b) {
    using rowfields::same;
    return same(a.startedAt, b.startedAt) && same(a.elapsed, b.elapsed) && a.isPaused == b.isPaused &&
           same(a.totalLabel, b.totalLabel) && a.stoppedAtLimit == b.stoppedAtLimit;
}

namespace VoiceActivityControl {
namespace {

// The hooks are copied out under the lock and called outside it, so a hook
// may replace itself or the other without dead-locking.
struct Hooks {
    std::mutex lock;
    Handler handler;
    Starter starter;
};

Hooks& hooks() {
    // Built on first use, which the language makes thread-safe, so hooks can be set even during
    // static initialization.
    static Hooks shared;
    return shared;
}

}  // namespace

void setHandler(Handler handler) {
    Hooks& h = hooks();
    const std::lock_guard guard(h.lock);
    h.handler = std::move(handler);
}

void setStarter(Starter starter) {
    Hooks& h = hooks();
    const std::lock_guard guard(h.lock);
    h.starter = std::move(starter);
}

void send(VoiceActivityCommand command) {
    Handler handler;
    {
        Hooks& h = hooks();
        const std::lock_guard guard(h.lock);
        // A handler replaced right after this copy still receives this one command, so what it
        // captures must stay valid that long.
        handler = h.handler;
    }
    if (handler) handler(command);
}

void start(const MainExecutor& main, std::function<void(VoiceStartOutcome)> done) {
    // Whoever reports first is heard; a starter that calls back twice, or
    // never, cannot make `done` run twice.
    auto reported = std::make_shared<std::atomic<bool>>(false);
    auto finish = [reported, done = std::move(done)](VoiceStartOutcome outcome) {
        // exchange returns the old value, so of several threads reporting at once exactly one sees
        // false and calls `done`. The flag is shared because each copy of `finish` must see it.
        if (!reported->exchange(true) && done) done(outcome);
    };
    main([finish]() {
        Starter starter;
        {
            Hooks& h = hooks();
            const std::lock_guard guard(h.lock);
            // Read when the task runs, not when start is called, so a starter set in between is
            // used.
            starter = h.starter;
        }
        if (!starter) {
            finish(VoiceStartOutcome::needsApp);
            return;
        }
        starter(finish);
    });
}

std::future<VoiceStartOutcome> start(const MainExecutor& main) {
    // std::function needs a copyable callable and std::promise can only be moved, hence the shared
    // pointer.
    auto promise = std::make_shared<std::promise<VoiceStartOutcome>>();
    std::future<VoiceStartOutcome> outcome = promise->get_future();
    // A second set_value would throw; the once-only guard in the other start prevents it. Waiting
    // for the future on the main thread can block forever when `main` queues the task for later.
    start(main, [promise](VoiceStartOutcome result) { promise->set_value(result); });
    return outcome;
}

}  // namespace VoiceActivityControl

}  // namespace vevu

std::size_t std::hash<vevu::VoiceActivityContent>::operator()(const vevu::VoiceActivityContent& c) const noexcept {
    // Equal contents hash alike: 0 and -0 are equal, and labels compare by
    // canonical equivalence.
    auto mix = [](std::size_t seed, std::size_t value) {
        return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    };
    const auto number = [](double d) { return std::hash<double>{}(d == 0 ? 0.0 : d); };
    std::size_t seed = number(c.startedAt);
    seed = mix(seed, number(c.elapsed));
    seed = mix(seed, std::hash<bool>{}(c.isPaused));
    seed = mix(seed, std::hash<std::string>{}(vevu::canonicalText(c.totalLabel)));
    seed = mix(seed, std::hash<bool>{}(c.stoppedAtLimit));
    return seed;
}
