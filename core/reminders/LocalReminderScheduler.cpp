#include "reminders/LocalReminderScheduler.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/time/Clock.hpp"
#include "reminders/LocalReminderRequest.hpp"
#include "reminders/LocalReminderReset.hpp"
#include "reminders/LocalReminderSync.hpp"
#include "reminders/LocalReminderTiming.hpp"

namespace vevu {

struct LocalReminderScheduler::State {
    NotificationCenter& center;
    SettingsStore& defaults;
    exec::MainExecutor main;
    Clock now;
    CalendarSource calendar;
    // Unsigned, so that moving on can never overflow; only equality counts.
    std::uint64_t generation = 0;
    // The scheduler is gone: a run that has not started yet never reaches
    // the centre, which may be gone too.
    bool stopped = false;

    // Now in seconds, cut to whole milliseconds first.
    [[nodiscard]] double nowSeconds() const { return time::truncateMs(now()) / 1000; }

    [[nodiscard]] std::vector<std::string> armedList() const {
        return defaults.get<std::vector<std::string>>(LocalReminderReset::armedKey)
            .value_or(std::vector<std::string>{});
    }
};

namespace {

using State = LocalReminderScheduler::State;
using SyncOutcome = LocalReminderScheduler::SyncOutcome;
constexpr unsigned alertSoundBadge = authorizeAlert | authorizeSound | authorizeBadge;

// One sync: the steps of the reconciliation, each continued from the reply
// it waits for. Every reply is a task of its own on the main executor, so
// the run never nests.
class SyncRun : public std::enable_shared_from_this<SyncRun> {
public:
    SyncRun(std::shared_ptr<State> state, std::uint64_t token, std::vector<LocalReminder> plan,
            LocalReminderScheduler::SyncDone done)
        : state_(std::move(state)), token_(token), done_(std::move(done)) {
        planFrom(std::move(plan));
    }

    void start() {
        if (state_->stopped) return end(SyncOutcome::superseded);
        auto self = shared_from_this();
        state_->center.requestAuthorization(alertSoundBadge,
                                            [self](bool granted, const std::optional<NotificationError>& error) {
                                                self->authorized(granted && !error);
                                            });
    }

private:
    [[nodiscard]] bool current() const { return state_->generation == token_; }
    [[nodiscard]] bool planned(std::string_view requestId) const { return indexById_.contains(std::string(requestId)); }

    // The plan by request id, a later reminder replacing an earlier one in
    // its place.
    void planFrom(std::vector<LocalReminder> plan) {
        entries_.reserve(plan.size());
        for (LocalReminder& reminder : plan) {
            auto [found, added] = indexById_.try_emplace(reminder.requestId(), entries_.size());
            if (added) {
                entries_.push_back(std::move(reminder));
            } else {
                entries_[found->second] = std::move(reminder);
            }
        }
    }

    void authorized(bool granted) {
        if (!granted) return end(SyncOutcome::refused);
        if (!current()) return end(SyncOutcome::superseded);
        auto self = shared_from_this();
        state_->center.pendingRequests(
            [self](std::vector<NotificationRequest> pending) { self->reconcile(std::move(pending)); });
    }

    void reconcile(std::vector<NotificationRequest> pending) {
        if (!current()) return end(SyncOutcome::superseded);
        pending_ = std::move(pending);
        bool dropped = false;
        for (std::string& element : state_->armedList()) {
            if (!element.empty() && planned(armedIdPart(element))) {
                armed_.insert(std::move(element));
            } else {
                dropped = true;
            }
        }
        // The armed entries of reminders no longer planned go before their
        // requests can leave the centre's file: an entry left naming a
        // request that is pending nowhere would keep the reminder from ever
        // being armed again should it come back into the plan.
        if (dropped) {
            state_->defaults.set(LocalReminderReset::armedKey, std::vector<std::string>(armed_.begin(), armed_.end()));
        }
        removeStale();
        for (const NotificationRequest& request : pending_) pendingById_.try_emplace(request.identifier, &request);
        calendar_ = state_->calendar();
        resume();
    }

    // This app's pending requests that the plan no longer holds, in one call.
    void removeStale() {
        std::vector<std::string> stale;
        for (const NotificationRequest& request : pending_) {
            if (request.identifier.starts_with(LocalReminder::requestPrefix) && !planned(request.identifier)) {
                stale.push_back(request.identifier);
            }
        }
        if (!stale.empty()) state_->center.removePending(std::move(stale), {});
    }

    // Goes through the plan from `next_` until a reminder waits for its add
    // or the plan is done.
    void resume() {
        while (next_ < entries_.size()) {
            if (!current()) return end(SyncOutcome::superseded);
            if (arm(entries_[next_])) return;
            ++next_;
        }
        finish();
    }

    // Decides one reminder; true when it was handed to the centre and the
    // run waits for the answer.
    bool arm(const LocalReminder& reminder) {
        const std::string requestId = reminder.requestId();
        const auto found = pendingById_.find(requestId);
        const NotificationRequest* request = found == pendingById_.end() ? nullptr : found->second;
        const double fireAt = reminder.fireAt / 1000;
        if (request) {
            const auto exact = storedFireAt(*request);
            const auto pendingAt = exact ? exact : calendarFireAt(*request, *calendar_);
            if (!pendingAt || LocalReminderSync::pendingMatches(fireAt, pendingAt, exact.has_value())) {
                if (presentedAsPlanned(*request, reminder)) {
                    armed_.insert(reminder.armSignature());
                    return false;
                }
                return replace(reminder, requestId);
            }
        }
        if (armed_.contains(reminder.armSignature()) || armed_.contains(requestId)) return false;
        if (!LocalReminderSync::shouldSchedule(fireAt, state_->nowSeconds(), false, false)) return false;
        return replace(reminder, requestId);
    }

    [[nodiscard]] static bool presentedAsPlanned(const NotificationRequest& request, const LocalReminder& reminder) {
        return request.content.categoryIdentifier == reminder.categoryIdentifier() &&
               request.content.interruptionLevel == interruptionLevelOf(reminder);
    }

    bool replace(const LocalReminder& reminder, const std::string& requestId) {
        const auto trigger = LocalReminderTiming::trigger(reminder.fireAt / 1000, state_->nowSeconds());
        if (!trigger) return false;
        auto request = makeReminderRequest(reminder, *trigger, *calendar_);
        if (!request) return false;
        state_->center.removePending({requestId}, {});
        auto self = shared_from_this();
        state_->center.add(std::move(*request),
                           [self, signature = reminder.armSignature()](const std::optional<NotificationError>& error) {
                               if (!error) self->armed_.insert(signature);
                               ++self->next_;
                               self->resume();
                           });
        return true;
    }

    // The requests this run added must be on disk before the armed list that
    // names them: a list naming requests lost in a crash would keep them
    // from ever being armed again.
    void finish() {
        if (!current()) return end(SyncOutcome::superseded);
        auto self = shared_from_this();
        state_->center.flush([self](const std::optional<NotificationError>& error) {
            if (error) return self->end(SyncOutcome::notStored);
            self->writeArmed();
        });
    }

    // Joins what markDelivered recorded while the run waited, and writes the
    // list only when it changed.
    void writeArmed() {
        if (!current()) return end(SyncOutcome::superseded);
        const auto stored = state_->defaults.get<std::vector<std::string>>(LocalReminderReset::armedKey);
        std::unordered_set<std::string> storedSet;
        if (stored) {
            for (const std::string& element : *stored) {
                if (!element.empty() && planned(armedIdPart(element))) armed_.insert(element);
                storedSet.insert(element);
            }
        }
        if (!stored || storedSet != armed_) {
            state_->defaults.set(LocalReminderReset::armedKey, std::vector<std::string>(armed_.begin(), armed_.end()));
        }
        end(SyncOutcome::completed);
    }

    void end(SyncOutcome outcome) {
        if (auto done = std::exchange(done_, nullptr)) done(outcome);
    }

    std::shared_ptr<State> state_;
    std::uint64_t token_;
    LocalReminderScheduler::SyncDone done_;
    std::vector<LocalReminder> entries_;
    std::unordered_map<std::string, std::size_t> indexById_;
    std::vector<NotificationRequest> pending_;
    std::unordered_map<std::string, const NotificationRequest*> pendingById_;
    std::unordered_set<std::string> armed_;
    std::optional<time::Calendar> calendar_;
    std::size_t next_ = 0;
};

}  // namespace

LocalReminderScheduler::LocalReminderScheduler(NotificationCenter& center, SettingsStore& defaults,
                                               exec::MainExecutor main, Clock now, CalendarSource calendar)
    : state_(std::make_shared<State>(
          State{center, defaults, std::move(main), std::move(now), std::move(calendar), 0, false})) {}

LocalReminderScheduler::~LocalReminderScheduler() {
    ++state_->generation;
    state_->stopped = true;
}

NotificationCenter& LocalReminderScheduler::center() const noexcept { return state_->center; }

void LocalReminderScheduler::requestPermission() {
    state_->main([state = state_] {
        if (!state->stopped) state->center.requestAuthorization(alertSoundBadge, {});
    });
}

void LocalReminderScheduler::sync(std::vector<LocalReminder> plan, SyncDone done) {
    const std::uint64_t token = ++state_->generation;
    auto run = std::make_shared<SyncRun>(state_, token, std::move(plan), std::move(done));
    state_->main([run] { run->start(); });
}

void LocalReminderScheduler::markDelivered(const NotificationRequest& request) {
    if (!request.identifier.starts_with(LocalReminder::requestPrefix)) return;
    auto fireAt = storedFireAt(request);
    if (!fireAt) fireAt = calendarFireAt(request, state_->calendar());
    const std::string signature = armSignatureOf(request.identifier, fireAt);
    std::vector<std::string> list = state_->armedList();
    if (std::ranges::find(list, signature) != list.end()) return;
    list.push_back(signature);
    state_->defaults.set(LocalReminderReset::armedKey, list);
}

void LocalReminderScheduler::clearAll(std::function<void()> done) {
    ++state_->generation;
    LocalReminderReset::clear(state_->center, state_->defaults, std::move(done));
}

std::uint64_t LocalReminderScheduler::generation() const noexcept { return state_->generation; }

}  // namespace vevu
