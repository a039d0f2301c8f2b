#include "reminders/NudgeSync.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace vevu {

namespace {

using Entry = NudgeRetryQueue::Entry;

// Loads the queue, changes it and saves it, with nothing in between.
template <class Change>
void changeQueue(SettingsStore& defaults, Change change) {
    NudgeRetryQueue queue = NudgeRetryQueue::load(defaults);
    change(queue);
    queue.save(defaults);
}

// After an attempt to register the nudge that `entry` stands for: on success
// the entry and the queued cancels of the returned id leave the queue; on
// failure the entry is queued (once). Without an entry a failure changes
// nothing.
void settle(SettingsStore& defaults, const std::optional<Entry>& entry, const std::optional<std::string>& returned) {
    if (!returned && !entry) return;
    changeQueue(defaults, [&](NudgeRetryQueue& queue) {
        if (!returned) return queue.add(*entry);
        if (entry) queue.remove(*entry);
        queue.posted(*returned);
    });
}

void drop(SettingsStore& defaults, const Entry& entry) {
    changeQueue(defaults, [&](NudgeRetryQueue& queue) { queue.remove(entry); });
}

// A due nudge still to be registered: a text, a time after `now`, and not
// delivered or called off.
bool owesDueNudge(const std::optional<Todo>& todo, double now) {
    if (!todo || !todo->nudgeText || !todo->nudgeAt || !(*todo->nudgeAt > now)) return false;
    return todo->nudgeStatus != "sent" && todo->nudgeStatus != "cancelled";
}

// An await that is still waited on and has a check-on time.
bool canChase(const Todo& todo) { return todo.isActiveAwait() && todo.followUpAt.has_value(); }

bool owesChase(const std::optional<Todo>& todo, double now) {
    return todo && canChase(*todo) && *todo->followUpAt > now;
}

}  // namespace

// One retry: the entries as loaded when it began and where it stands. It
// handles entries in a loop while they need no answer, and comes back
// through the main executor after every one that does, so that a long
// queue never deepens the stack.
struct NudgeSync::RetryRun : std::enable_shared_from_this<RetryRun> {
    RetryRun(NudgeSync owner, RetryHandlers callerHandlers, double at, Done finished)
        : sync(std::move(owner)), handlers(std::move(callerHandlers)), now(at), done(std::move(finished)) {}

    NudgeSync sync;
    RetryHandlers handlers;
    double now;
    Done done;
    std::vector<Entry> entries;
    std::size_t next = 0;

    void step() {
        while (next < entries.size()) {
            const Entry entry = entries[next++];
            if (startsWaiting(entry)) return;
        }
        if (done) done();
    }

    // Goes on with the next entry on a fresh turn of the main thread.
    void resume() {
        sync.main_([self = shared_from_this()] { self->step(); });
    }

    // Tells the caller of a registered nudge, then goes on.
    void tellPosted(const std::string& todoId, bool chase, const std::string& id) {
        if (!handlers.posted) return resume();
        handlers.posted(todoId, chase, id, [self = shared_from_this()] { self->resume(); });
    }

    // Handles one entry; true when it waits for an answer and resumes later.
    bool startsWaiting(const Entry& entry) {
        switch (entry.kind) {
            case Entry::Kind::cancel:
                sync.cancel(entry.text, [self = shared_from_this()] { self->resume(); });
                return true;
            case Entry::Kind::due: return retryNudge(entry, false);
            case Entry::Kind::chase: return retryNudge(entry, true);
        }
        return false;
    }

    // A due nudge or a chase: dropped when no longer owed, else registered
    // again under the todo's id or a new one kept through saveId.
    bool retryNudge(const Entry& entry, bool chase) {
        const std::optional<Todo> todo = handlers.todo(entry.text);
        if (!(chase ? owesChase(todo, now) : owesDueNudge(todo, now))) {
            drop(*sync.defaults_, entry);
            return false;
        }
        const SaveId save = [this, &entry, chase](const std::string& made) {
            return handlers.saveId(entry.text, chase, made);
        };
        IdReply reply = [self = shared_from_this(), todoId = entry.text, chase](
                            const std::optional<std::string>& returned) { self->registered(todoId, chase, returned); };
        if (chase) {
            sync.registerChase(*todo, handlers.chaseText(*todo, *todo->followUpAt), save, std::move(reply));
        } else {
            sync.registerNudge(*todo->nudgeText, *todo->nudgeAt, todo->nudgeChannel, reminderId(*todo, false, save),
                               entry, std::move(reply));
        }
        return true;
    }

    // Goes on after a registration: through `posted` when the service took
    // the nudge. A route of none ends here too, within the call, and still
    // goes on on a fresh turn.
    void registered(const std::string& todoId, bool chase, const std::optional<std::string>& returned) {
        if (returned) return tellPosted(todoId, chase, *returned);
        resume();
    }
};

NudgeSync::NudgeSync(std::shared_ptr<NudgeServer> server, SettingsStore& defaults, Route route, exec::MainExecutor main,
                     Worker worker)
    : server_(std::move(server)),
      defaults_(&defaults),
      route_(std::move(route)),
      main_(std::move(main)),
      worker_(std::move(worker)) {}

std::optional<std::string> NudgeSync::reminderId(const Todo& todo, bool chase, const SaveId& save) {
    const std::optional<std::string>& held = chase ? todo.chaseIngestId : todo.ingestId;
    if (held) return held;
    std::string made = NudgeIds::make();
    if (!save(made)) return std::nullopt;
    return made;
}

void NudgeSync::post(std::string text, double at, ReminderRoute route, std::optional<std::string> ingestId,
                     IdReply answered) const {
    worker_([server = server_, main = main_, text = std::move(text), at, route = std::move(route),
             ingestId = std::move(ingestId), answered = std::move(answered)]() mutable {
        std::optional<std::string> returned;
        try {
            returned = server->registerNudge(text, at, route.channel, route.to, ingestId);
        } catch (...) {
            // Whatever went wrong, the request is owed again: the caller
            // queues it.
        }
        main([answered = std::move(answered), returned = std::move(returned)] { answered(returned); });
    });
}

void NudgeSync::registerNudge(std::string text, double at, const std::optional<std::string>& channel,
                              std::optional<std::string> ingestId, std::optional<Entry> retry, IdReply done) const {
    const std::optional<ReminderRoute> route = route_(channel);
    if (!route) {
        if (done) done(std::nullopt);
        return;
    }
    post(std::move(text), at, *route, std::move(ingestId),
         [defaults = defaults_, retry = std::move(retry),
          done = std::move(done)](const std::optional<std::string>& returned) {
             settle(*defaults, retry, returned);
             if (done) done(returned);
         });
}

void NudgeSync::cancel(const std::optional<std::string>& ingestId, Done done) const {
    if (!ingestId) {
        if (done) done();
        return;
    }
    worker_([server = server_, main = main_, defaults = defaults_, id = *ingestId, done = std::move(done)]() mutable {
        bool cancelled = false;
        try {
            server->cancelNudge(id);
            cancelled = true;
        } catch (...) {
            // Owed again: queued below.
        }
        main([defaults, id = std::move(id), cancelled, done = std::move(done)] {
            changeQueue(*defaults, [&](NudgeRetryQueue& queue) {
                if (cancelled) return queue.remove(Entry::cancel(id));
                queue.add(Entry::cancel(id));
            });
            if (done) done();
        });
    });
}

void NudgeSync::chase(const Todo& await, const ChaseText& text, const SaveId& saveId, IdReply done) const {
    if (!canChase(await)) {
        if (done) done(std::nullopt);
        return;
    }
    registerChase(await, text(*await.followUpAt), saveId, std::move(done));
}

void NudgeSync::registerChase(const Todo& await, std::string text, const SaveId& saveId, IdReply done) const {
    std::optional<std::string> id = reminderId(await, true, saveId);
    registerNudge(std::move(text), *await.followUpAt, await.nudgeChannel, std::move(id), Entry::chase(await.id),
                  std::move(done));
}

void NudgeSync::retry(RetryHandlers handlers, double now, Done done) const {
    auto run = std::make_shared<RetryRun>(*this, std::move(handlers), now, std::move(done));
    run->entries = NudgeRetryQueue::load(*defaults_).entries;
    run->step();
}

}  // namespace vevu
