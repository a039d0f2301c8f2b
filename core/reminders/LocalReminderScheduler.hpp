// Keeps the notification centre's pending requests in step with the plan of
// local reminders. Each sync compares the whole plan with what is pending:
// this app's requests no longer planned are removed, those that still agree
// with the plan are kept, and only what is new, moved or presented
// differently is added. The armed list ("vevu.local.armedSignatures" of the
// settings store) remembers which reminder at which second was handed over
// or shown, so that one that fired and left the pending list is not armed a
// second time.
//
//     LocalReminderScheduler scheduler(center, settings, main, time::nowMs, time::Calendar::current);
//     scheduler.sync(plan);        // returns at once; the run goes on on the main executor
//     scheduler.clearAll();        // sign-out: every local reminder goes
//
// Everything runs on the main executor's thread. A run waits for the centre
// (authorisation, the pending list, each add); meanwhile a newer sync or a
// clear-all moves the generation counter on, and the older run stops at its
// next check without writing anything: after authorisation, after the
// pending list, before each reminder and before the final write.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/exec/MainExecutor.hpp"
#include "platform/time/Calendar.hpp"
#include "reminders/LocalReminder.hpp"
#include "reminders/NotificationCenter.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

class LocalReminderScheduler {
public:
    // The wall clock in milliseconds since 1970, and the user's calendar as
    // it is now (its zone decides the minute of a calendar trigger).
    using Clock = std::function<double()>;
    using CalendarSource = std::function<time::Calendar()>;

    enum class SyncOutcome {
        completed,   // the armed list reflects this run
        superseded,  // a newer sync or a clear-all took over; nothing written
        refused,     // the centre refused authorisation; nothing changed
        notStored,   // the centre could not store its requests; the armed list was left as it was
    };
    using SyncDone = std::function<void(SyncOutcome outcome)>;

    // The centre and the store must outlive the scheduler.
    LocalReminderScheduler(NotificationCenter& center, SettingsStore& defaults, exec::MainExecutor main, Clock now,
                           CalendarSource calendar);
    // A run still going stops at its next check.
    ~LocalReminderScheduler();
    LocalReminderScheduler(const LocalReminderScheduler&) = delete;
    LocalReminderScheduler& operator=(const LocalReminderScheduler&) = delete;

    // Asks the centre for alert, sound and badge and ignores the answer.
    void requestPermission();

    // The centre the reminders are scheduled with (the settings read its
    // permission from it).
    [[nodiscard]] NotificationCenter& center() const noexcept;

    // Starts a run over the complete plan (a later reminder of the same id
    // replaces an earlier one) and returns before any of it happens. `done`,
    // when set, hears how the run ended.
    void sync(std::vector<LocalReminder> plan, SyncDone done = {});

    // Records a request being shown as armed, at once: its identifier and
    // fire time (stored, else its calendar minute), or the bare identifier
    // when it has none. Requests of other apps' prefixes are ignored.
    void markDelivered(const NotificationRequest& request);

    // Stops any run and removes every local reminder, pending or shown,
    // with the armed list and the pending completions; `done` once all is
    // gone.
    void clearAll(std::function<void()> done = {});

    // Moves on by one with every sync and clear-all.
    [[nodiscard]] std::uint64_t generation() const noexcept;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vevu
