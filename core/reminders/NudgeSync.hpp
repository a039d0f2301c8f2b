// Keeps the ingest service's nudges in step with the todos: registers a due
// nudge or an await's chase, cancels one, and works off the nudge retry queue
// in which every request that failed waits for its next attempt. It reaches
// the service only through a NudgeServer and never changes the vault: ids to
// keep on a todo, and the todos themselves, come and go through the caller's
// functions.
//
// Threads: the operations are called on the main thread (the one that runs
// the main executor's tasks). Each call to the service runs on the worker,
// and the operation resumes on the main thread with its outcome, so the
// route function, the caller's functions and every change of the retry
// queue run on the main thread. A queue change loads, changes and saves the
// queue in one go, so what other main-thread code queues while a call is in
// flight is kept. An operation's reply runs on the main thread too: within
// the call when nothing is sent, otherwise once the answer is handled.
//
// A failure of the service is never passed on: the request waits in the
// retry queue instead (for registerNudge only when the caller names its
// entry). A route of none is no failure: nothing is sent and the queue is
// left as it was.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "inlets/ingest/NudgeServer.hpp"
#include "model/Todo.hpp"
#include "platform/exec/MainExecutor.hpp"
#include "reminders/NudgeRetryQueue.hpp"
#include "reminders/ReminderRoute.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

class NudgeSync {
public:
    // Where a nudge on the channel goes (absent: the default channel); none
    // when it cannot be sent now.
    using Route = std::function<std::optional<ReminderRoute>(const std::optional<std::string>& channel)>;
    // Runs a blocking task away from the main thread.
    using Worker = std::function<void(exec::Task)>;
    // The id under which the service holds a nudge; none when nothing was
    // registered.
    using IdReply = std::function<void(std::optional<std::string> id)>;
    using Done = std::function<void()>;
    // Keeps a new nudge id on the todo; whether it was kept.
    using SaveId = std::function<bool(const std::string& id)>;
    // The text of a chase at the given time (ms since 1970).
    using ChaseText = std::function<std::string(double at)>;

    // What a retry needs of its caller, all called on the main thread; all
    // but `posted` must be set.
    struct RetryHandlers {
        // The todo with the id; none when it no longer exists.
        std::function<std::optional<Todo>(const std::string& todoId)> todo;
        // The text of the todo's chase at the given time.
        std::function<std::string(const Todo& await, double at)> chaseText;
        // Keeps a new nudge id on the todo (`chase`: as its chase id);
        // whether it was kept.
        std::function<bool(const std::string& todoId, bool chase, const std::string& id)> saveId;
        // Told of every nudge the retry registered, with the id the service
        // gave; calls `next` once, on the main thread, when it is done, and
        // the retry waits for that. May be left empty.
        std::function<void(const std::string& todoId, bool chase, const std::string& id, exec::Task next)> posted;
    };

    // The queue lives in `defaults` (NudgeRetryQueue::settingsKey), which must
    // outlive every operation. Nothing is sent here.
    NudgeSync(std::shared_ptr<NudgeServer> server, SettingsStore& defaults, Route route, exec::MainExecutor main,
              Worker worker);

    // The todo's id for the nudge asked for (`chase`: its chaseIngestId,
    // else its ingestId) when it has one, without calling `save`; otherwise
    // a new id (NudgeIds::make) handed to `save`, given when it was kept and
    // none when it was not.
    [[nodiscard]] static std::optional<std::string> reminderId(const Todo& todo, bool chase, const SaveId& save);

    // Registers `text` at `at` over the route of `channel`, under `ingestId`
    // when one is given. `done` gets the service's id, or none when the
    // route is none (nothing sent, the queue untouched) or the call failed.
    // On success `retry` (when given) leaves the queue along with every
    // queued cancel of the returned id; on failure `retry` is queued (once).
    void registerNudge(std::string text, double at, const std::optional<std::string>& channel,
                       std::optional<std::string> ingestId, std::optional<NudgeRetryQueue::Entry> retry,
                       IdReply done = {}) const;

    // Cancels the nudge; no id: nothing happens. On success every queued
    // cancel of the id leaves the queue; on failure one is queued (once).
    void cancel(const std::optional<std::string>& ingestId, Done done = {}) const;

    // Registers the chase of an active await (kind "await", status
    // "waiting", a check-on time, which is not compared with the present)
    // at its check-on time with `text` of that time, under its chase id, or
    // else a new one kept through `saveId` (sent without an id when it is
    // not kept), over the route of its nudge channel. Gives none at once,
    // sending nothing, for any other todo, and none when the route is none
    // or the call failed. Success removes the queued chases of the todo and
    // the queued cancels of the returned id; failure queues a chase (once).
    void chase(const Todo& await, const ChaseText& text, const SaveId& saveId, IdReply done = {}) const;

    // Works off the queue as loaded now, entry by entry in order, each to its
    // end before the next (entries queued meanwhile wait for the next retry):
    // - a cancel runs cancel();
    // - a due nudge still owed (the todo exists with a nudge text and a
    //   nudge time after `now`, its nudge neither "sent" nor "cancelled") is
    //   registered under its ingest id or a new id kept through saveId, and
    //   on success leaves the queue and is told to `posted`; one no longer
    //   owed leaves the queue; one without a route stays;
    // - a chase still owed (an active await whose check-on time is after
    //   `now`) runs the steps of chase() and, when registered, is told to
    //   `posted`; one no longer owed leaves the queue.
    // `done` runs when every entry is handled.
    void retry(RetryHandlers handlers, double now, Done done = {}) const;

private:
    struct RetryRun;

    // Asks the service, on the worker, to register the nudge; `answered`
    // gets the returned id, or none when the call failed, on the main thread.
    void post(std::string text, double at, ReminderRoute route, std::optional<std::string> ingestId,
              IdReply answered) const;
    // The steps of chase() after the await was found to be active.
    void registerChase(const Todo& await, std::string text, const SaveId& saveId, IdReply done) const;

    std::shared_ptr<NudgeServer> server_;
    SettingsStore* defaults_;
    Route route_;
    exec::MainExecutor main_;
    Worker worker_;
};

}  // namespace vevu
