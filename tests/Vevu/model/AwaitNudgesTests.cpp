// The await nudges against the fake ingest service over loopback: what each
// action registers and cancels, the ids it keeps on the todo, the retry queue
// a failed call leaves in the settings, and the cycle's retry that works it
// off.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "model/JSONObjectReader.hpp"
#include "reminders/NudgeRetryQueue.hpp"
#include "support/FakeClock.hpp"
#include "support/FakeServiceFixture.hpp"
#include "tests/Vevu/model/IngestModelFixture.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace await_nudges_tests {

using fixtures::FakeSwitchPlan;
using fixtures::SyncedDevice;
using Entry = NudgeRetryQueue::Entry;

constexpr double kDay = 86'400'000;
// The fake clock's wall time, which no test here moves.
constexpr double kAt = fixtures::FakeClock::defaultWallMillis;

// An active await checked on a day after the fake clock's now.
Todo activeAwait(std::string id, double now) {
    Todo todo;
    todo.id = std::move(id);
    todo.title = "quote from the builder";
    todo.brainId = "brain-inbox";
    todo.kind = std::string(Todo::awaitKind);
    todo.status = TodoStatus::waiting();
    todo.createdAt = todo.updatedAt = now - kDay;
    todo.followUpAt = now + kDay;
    todo.nudgeChannel = std::string("email");
    return todo;
}

// An open todo whose due nudge is owed a day after now.
Todo dueTodo(std::string id, double now) {
    // Built from the await so that it shares brain, dates and channel. Clearing the kind and the
    // check-on time leaves the due nudge as the only thing owed.
    Todo todo = activeAwait(std::move(id), now);
    todo.kind = std::nullopt;
    todo.status = TodoStatus::open();
    todo.followUpAt = std::nullopt;
    todo.nudgeText = std::string("Pay the builder");
    todo.nudgeAt = now + kDay;
    return todo;
}

// The queue as "kind:text" words in order.
std::string queued(const SettingsStore& settings) {
    // The order is that of the saved queue, so a comparison with this string checks the order of
    // the entries, their kinds and any duplicates at once.
    std::string words;
    for (const Entry& entry : NudgeRetryQueue::load(settings).entries) {
        const char* kind = entry.kind == Entry::Kind::cancel ? "cancel"
                           : entry.kind == Entry::Kind::due  ? "due"
                                                             : "chase";
        words += (words.empty() ? "" : " ") + std::string(kind) + ":" + entry.text;
    }
    return words;
}

class AwaitNudgesTest : public fixtures::IngestModelTest {
protected:
    // The signed-in device with the todos written into its vault.
    SyncedDevice deviceWith(const std::vector<Todo>& todos) {
        SyncedDevice device = ingestDevice();
        AppModel::SnapshotEdit<bool> seed = [todos](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            for (const Todo& todo : todos) snapshot.todos.push_back(Seal::todo(todo, key));
            return std::pair{std::move(snapshot), true};
        };
        EXPECT_TRUE(device.write(std::move(seed)));
        return device;
    }
    // The todo as the catalog shows it now.
    [[nodiscard]] static Todo shown(const SyncedDevice& device, const std::string& id) {
        for (const Todo& todo : device.model->todos.get())
            if (todo.id == id) return todo;
        ADD_FAILURE() << id << " is not shown";
        return {};
    }
    [[nodiscard]] static Todo stored(const SyncedDevice& device, const std::string& id) {
        // The key is dereferenced, so this must not be called after a test has locked the vault.
        return VaultWrites::findTodo(id, device.model->remoteSnapshot.get(), *device.model->dek.get());
    }

    // Runs the device's turns until the fake holds a nudge call after
    // `after`; false after 20 seconds.
    bool pumpUntilNudgeCall(SyncedDevice& device, std::uint64_t after) const {
        // Unlike `nudgeCalls`, this also accepts requests that a switch handled. The tests that
        // use it wait for exactly such a delayed call.
        const auto received = [&] {
            for (const fixtures::CapturedRequest& request : fake().requests(after))
                if (request.path == "/v1/nudge") return true;
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The loop runs in slices of 10 milliseconds so that the deadline is looked at between
        // them. The result of each slice is ignored because the loop condition asks again.
        while (!received()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            (void)device.parts->rt.main.runUntil(received, std::chrono::milliseconds(10));
        }
        return true;
    }

    // The count of 1000 is far above the number of calls a test makes, so the outage lasts until
    // `ingestUp` clears the switches.
    void ingestDown() const { fake().addSwitch(FakeSwitchPlan("/v1/nudge").count(1000).status(503)); }
    void ingestUp() const { fake().clearSwitches(); }

    // The nudges the fake holds.
    [[nodiscard]] JSONArray nudges() const {
        const JSONValue held = fake().control("GET", "/_fake/ingest/" + account().accountId + "/nudges");
        return JSONObjectReader(held).required<JSONArray>("nudges");
    }
    // The bodies of the nudge calls after `after`, as "cancel <id>" or
    // "register <ingestId or ->".
    [[nodiscard]] std::vector<std::string> nudgeCalls(std::uint64_t after) const {
        std::vector<std::string> calls;
        for (const fixtures::CapturedRequest& request : fake().requests(after)) {
            // Requests with a switch id are left out, so a call that met the simulated outage is
            // not counted as one the service took.
            if (request.path != "/v1/nudge" || request.switchId != 0) continue;
            const JSONValue body = JSONValue::parse(request.body);
            const JSONObjectReader reader(body);
            const std::optional<std::string> id = reader.optional<std::string>("ingestId");
            calls.push_back((reader.optional<bool>("cancel").value_or(false) ? "cancel " : "register ") +
                            id.value_or("-"));
        }
        return calls;
    }
};

TEST_F(AwaitNudgesTest, ACancelThatCannotReachTheServiceWaitsOnceAndALaterSuccessRemovesIt) {
    SyncedDevice device = ingestDevice();
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;

    ingestDown();
    rt.run(model.cancelNudge("nudge-1"));
    // The repeat finds the same id already waiting and must not add a second entry. A call without
    // an id adds none either, which leaves one entry after three calls.
    rt.run(model.cancelNudge("nudge-1"));
    rt.run(model.cancelNudge(std::nullopt));
    EXPECT_EQ(queued(device.parts->settings), "cancel:nudge-1");

    ingestUp();
    const std::uint64_t marker = lastRequest();
    // The plain cancel is used here, not the retry. Its success also has to remove the waiting
    // entry, or the next retry would send the same cancel again.
    rt.run(model.cancelNudge("nudge-1"));
    EXPECT_EQ(nudgeCalls(marker), std::vector<std::string>{"cancel nudge-1"});
    EXPECT_EQ(queued(device.parts->settings), "");

    // Without an ingest token nothing is sent and nothing queued.
    VevuAccount tokenless = *model.account.get();
    tokenless.ingestToken = std::string();
    model.account.set(tokenless);
    rt.run(model.cancelNudge("nudge-2"));
    // The marker is still the one taken before the successful cancel, so a size of 1 means that
    // the call for `nudge-2` never went out.
    EXPECT_EQ(nudgeCalls(marker).size(), 1U);
    EXPECT_EQ(queued(device.parts->settings), "");
}

TEST_F(AwaitNudgesTest, AFirstChaseIdIsStoredForTheNextSyncAndSentWithTheRegistration) {
    const Todo await = activeAwait("todo-a", kAt);
    SyncedDevice device = deviceWith({await});
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;

    const std::uint64_t marker = lastRequest();
    // The flag picks the field: true stores the new id as the chase id and leaves the due nudge's
    // id empty.
    const std::optional<std::string> assigned = rt.run(model.assignNudgeId(await, true));
    ASSERT_TRUE(assigned);
    EXPECT_EQ(assigned->rfind("nudge-", 0), 0U);
    // The prefix "nudge-" takes 6 characters and the rest of the id 36, which makes 42.
    EXPECT_EQ(assigned->size(), 42U);
    EXPECT_EQ(stored(device, "todo-a").chaseIngestId, assigned);
    EXPECT_EQ(stored(device, "todo-a").ingestId, std::nullopt);
    // The pending push is recorded in the model and in the local store alike. The id is already in
    // the vault but waits for the next sync, as the empty list of requests confirms.
    EXPECT_TRUE(model.needsPush.get());
    EXPECT_TRUE(device.local().stored->needsPush);
    EXPECT_EQ(requestLines(marker), std::vector<std::string>{});  // no push of its own

    // A todo that is gone, and a locked vault, get none.
    EXPECT_EQ(rt.run(model.assignNudgeId(activeAwait("todo-gone", kAt), false)), std::nullopt);

    // The chase goes out under the stored id; the service's id replaces it.
    Todo withId = await;
    // `await` was built before the id was assigned, so the id is copied in by hand for the chase
    // to go out under it.
    withId.chaseIngestId = assigned;
    rt.run(model.postChaseNudges({withId}));
    EXPECT_EQ(nudgeCalls(marker), std::vector<std::string>{"register " + *assigned});
    ASSERT_EQ(nudges().size(), 1U);
    const JSONArray held = nudges();
    const JSONObjectReader nudge(held.front());
    EXPECT_EQ(nudge.required<std::string>("channel"), "email");
    EXPECT_EQ(nudge.required<std::string>("to"), "ana@example.test");
    EXPECT_EQ(nudge.required<double>("at"), *await.followUpAt);
    // The id the service returned has taken the place of the one sent. This time the change is
    // pushed at once, so no push is left pending.
    EXPECT_EQ(stored(device, "todo-a").chaseIngestId, nudge.required<std::string>("id"));
    EXPECT_FALSE(model.needsPush.get());

    model.dek.set(std::nullopt);
    EXPECT_EQ(rt.run(model.assignNudgeId(await, false)), std::nullopt);
}

TEST_F(AwaitNudgesTest, TheRoutePickerDecidesWhetherAChaseIsSent) {
    struct Case {
        const char* name;
        std::optional<std::string> channel;
        bool sent;
        std::string to;  // the account's address, or its id for push
    };
    // An absent channel and "push" both find a route, with different recipients. Text messages
    // without a verified phone and an unknown channel find none, so the call returns no id and the
    // failure is not queued, since a retry would meet the same refusal.
    const std::vector<Case> cases = {
        {"absent channel is e-mail", std::nullopt, true, "ana@example.test"},
        {"push goes to the account", std::string("push"), true, "account"},
        {"sms without a verified phone", std::string("sms"), false, ""},
        {"unknown channel", std::string("pigeon"), false, ""},
    };
    std::vector<Todo> awaits;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index ties each await to its case, so `awaits[i]` must be built in the same order as
        // `cases`.
        awaits.push_back(activeAwait("todo-" + std::to_string(i), kAt));
        awaits.back().nudgeChannel = cases[i].channel;
    }
    SyncedDevice device = deviceWith(awaits);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Registered nudges stay in the fake from case to case, so the check is on growth: by one
        // for a route that is sent, by none for a refused one.
        const std::size_t before = nudges().size();
        const std::optional<std::string> id = device.parts->rt.run(device.model->postChaseNudge(awaits[i]));
        EXPECT_EQ(id.has_value(), c.sent) << c.name;
        ASSERT_EQ(nudges().size(), before + (c.sent ? 1U : 0U)) << c.name;
        if (c.sent) {
            // The account id exists only at run time, so the table holds the word "account" and it
            // is replaced here.
            const std::string to = c.to == "account" ? account().accountId : c.to;
            EXPECT_EQ(JSONObjectReader(nudges().back()).required<std::string>("to"), to) << c.name;
        }
        EXPECT_EQ(queued(device.parts->settings), "") << c.name;  // a refused route queues nothing
    }
}

// The changes are built by hand and passed straight to `syncAwaitNudges`, so each plan flag can be
// tested apart from the edits that would normally set it.
TEST_F(AwaitNudgesTest, AnAwaitChangeCancelsAndRegistersWhatItsPlanSays) {
    const double at = kAt;
    Todo open = dueTodo("todo-d", at);
    open.nudgeAt = at - kDay;  // in the past: only the retry looks at the time
    Todo waiting = activeAwait("todo-w", at);
    SyncedDevice device = deviceWith({open, waiting});
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;

    struct Case {
        const char* name;
        std::optional<std::string> status;
        std::vector<std::string> calls;
    };
    // The plan asks for both cancels in each case. The due one is dropped once the status is
    // "sent" or "cancelled", and when it is sent it goes before the chase's.
    const std::vector<Case> cases = {
        {"a due nudge not yet sent is cancelled", std::nullopt, {"cancel due-1", "cancel chase-1"}},
        {"a sent one is not", std::string("sent"), {"cancel chase-1"}},
        {"nor a cancelled one", std::string("cancelled"), {"cancel chase-1"}},
    };
    for (const Case& c : cases) {
        Todo before = waiting;
        before.ingestId = std::string("due-1");
        before.chaseIngestId = std::string("chase-1");
        before.nudgeStatus = c.status;
        const std::uint64_t marker = lastRequest();
        rt.run(model.syncAwaitNudges(
            AwaitChange{.snapshot = {},
                        .before = before,
                        .after = before,
                        .plan = {.cancelDue = true, .restoreDue = false, .chase = AwaitReminderPlan::Chase::cancel}}));
        EXPECT_EQ(nudgeCalls(marker), c.calls) << c.name;
    }

    // Restoring the due nudge registers it under a new stored id, even for
    // a time in the past, and chasing registers the chase; both ids the
    // service gave are stored.
    const std::uint64_t marker = lastRequest();
    rt.run(model.syncAwaitNudges(
        AwaitChange{.snapshot = {},
                    .before = open,
                    .after = open,
                    .plan = {.cancelDue = false, .restoreDue = true, .chase = AwaitReminderPlan::Chase::schedule}}));
    const std::vector<std::string> calls = nudgeCalls(marker);
    ASSERT_EQ(calls.size(), 1U);  // an open todo has no chase
    EXPECT_EQ(calls[0].rfind("register nudge-", 0), 0U);
    ASSERT_EQ(nudges().size(), 1U);
    EXPECT_EQ(stored(device, "todo-d").ingestId, JSONObjectReader(nudges().front()).required<std::string>("id"));
    EXPECT_EQ(queued(device.parts->settings), "");
}

// The queue is filled by failing calls, extended by hand with entries that are out of date, and
// then worked off by one cycle. The locked attempt in between must not use up any entry.
TEST_F(AwaitNudgesTest, WithTheServiceDownEachRequestWaitsOnceAndTheCyclesRetryWorksThemOff) {
    const double at = kAt;
    const Todo chased = activeAwait("todo-chase", at);
    const Todo due = dueTodo("todo-due", at);
    Todo ended = activeAwait("todo-ended", at);
    // The check-on still lies a day ahead, so the status alone makes this await's chase no longer
    // owed.
    ended.status = TodoStatus::done();
    Todo late = dueTodo("todo-late", at);
    // Equal to the clock's time, which tests the boundary: the retry owes a due nudge only while
    // its time is still ahead.
    late.nudgeAt = at;  // due now: no longer owed
    Todo sent = dueTodo("todo-sent", at);
    sent.nudgeStatus = std::string("sent");
    SyncedDevice device = deviceWith({chased, due, ended, late, sent});
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;
    SettingsStore& settings = device.parts->settings;

    ingestDown();
    for (int attempt = 0; attempt < 2; ++attempt) {
        rt.run(model.cancelNudge("nudge-gone"));
        rt.run(model.postChaseNudges({shown(device, "todo-chase")}));
        const Todo owed = shown(device, "todo-due");
        const AwaitChange restore{
            .snapshot = {},
            .before = owed,
            .after = owed,
            .plan = {.cancelDue = false, .restoreDue = true, .chase = AwaitReminderPlan::Chase::none}};
        rt.run(model.syncAwaitNudges(restore));
    }
    // Three entries after six failed requests, in the order in which they were first queued.
    EXPECT_EQ(queued(settings), "cancel:nudge-gone chase:todo-chase due:todo-due");
    // The ids given before the first attempt were kept for the next one.
    const std::optional<std::string> chaseId = stored(device, "todo-chase").chaseIngestId;
    const std::optional<std::string> dueId = stored(device, "todo-due").ingestId;
    // Both ids are dereferenced below for the expected calls, so the test stops here if either is
    // missing.
    ASSERT_TRUE(chaseId && dueId);

    // Entries no longer owed: the todo gone, the await ended, the due time
    // reached, the nudge sent.
    NudgeRetryQueue queue = NudgeRetryQueue::load(settings);
    // Five entries are added to the three that are waiting, which makes eight. Each of the five
    // fails for a reason that only the vault can reveal.
    for (const char* id : {"todo-gone", "todo-late", "todo-sent"}) queue.add(Entry::due(id));
    for (const char* id : {"todo-gone", "todo-ended"}) queue.add(Entry::chase(id));
    queue.save(settings);

    // Locked, the retry leaves everything as it is.
    const std::optional<crypto::SymmetricKey> key = model.dek.get();
    model.dek.set(std::nullopt);
    rt.run(model.retryNudges());
    EXPECT_EQ(NudgeRetryQueue::load(settings), queue);

    // The key and the service both have to be back before the cycle starts, or entries would stay
    // in the queue.
    model.dek.set(key);
    ingestUp();
    const std::uint64_t marker = lastRequest();
    // The full refresh cycle is run instead of `retryNudges`, which shows that the cycle itself
    // takes care of the queue.
    rt.run(model.cloudRefreshCycle());
    EXPECT_EQ(queued(settings), "");
    // Of the eight entries only three lead to calls, in queue order, and the five outdated ones
    // vanish without one. Both registrations use the ids stored during the outage, not new ones.
    EXPECT_EQ(nudgeCalls(marker),
              (std::vector<std::string>{"cancel nudge-gone", "register " + *chaseId, "register " + *dueId}));
    ASSERT_EQ(nudges().size(), 2U);
    // The chase was registered first, so it is the first nudge the fake holds and the due one is
    // the second.
    EXPECT_EQ(stored(device, "todo-chase").chaseIngestId, JSONObjectReader(nudges()[0]).required<std::string>("id"));
    EXPECT_EQ(stored(device, "todo-due").ingestId, JSONObjectReader(nudges()[1]).required<std::string>("id"));
}

TEST_F(AwaitNudgesTest, ACancelEntryWaitsUntouchedWhileTheAccountHasNoIngestToken) {
    SyncedDevice device = ingestDevice();
    AppModel& model = *device.model;
    // The entry is saved straight into the settings, because `cancelNudge` would queue nothing for
    // an account without a token.
    NudgeRetryQueue{.entries = {Entry::cancel("nudge-1")}}.save(device.parts->settings);
    VevuAccount tokenless = *model.account.get();
    tokenless.ingestToken = std::nullopt;
    model.account.set(tokenless);

    const std::uint64_t marker = lastRequest();
    device.parts->rt.run(model.retryNudges());
    // A missing token must not count as success or as an outdated entry: the cancel stays in the
    // queue and nothing is sent.
    EXPECT_EQ(queued(device.parts->settings), "cancel:nudge-1");
    EXPECT_EQ(nudgeCalls(marker), std::vector<std::string>{});
}

TEST_F(AwaitNudgesTest, AFiledAwaitWithACheckOnTimeHasItsChaseRegistered) {
    SyncedDevice device = ingestDevice();
    AppModel& model = *device.model;
    // Filed as the mailbox and the local tools file: holding the write queue.
    std::function<async::Task<std::string>()> file = [&model] {
        // Capturing the model by reference is sound here because `run` waits for the filing to end
        // while the device is still alive.
        return model.fileCapture(IncomingCapture{.text = "waiting: quote from the builder friday",
                                                 .externalId = "ext-1",
                                                 .source = NoteSource::api,
                                                 .reminderChannel = std::string("email")});
    };
    (void)device.parts->rt.run(model.serialVaultWrite(std::move(file)));
    // Registered, and the id the service gave stored on the await.
    const auto idKept = [&] {
        // Both sizes are checked before either `front()` is touched, since the lists may be empty
        // while the filing is still being followed up.
        const JSONArray held = nudges();
        return held.size() == 1 && model.todos->size() == 1 &&
               model.todos->front().chaseIngestId == JSONObjectReader(held.front()).required<std::string>("id");
    };
    // The registration is not part of what the filing returns, so the main loop is run until the
    // service's id appears on the await, for at most 20 seconds.
    EXPECT_TRUE(device.parts->rt.main.runUntil(idKept, std::chrono::seconds(20)));
    ASSERT_EQ(model.todos->size(), 1U);
    const Todo await = model.todos->front();
    ASSERT_TRUE(await.followUpAt);
    const JSONArray held = nudges();
    ASSERT_EQ(held.size(), 1U);
    // The nudge has to be set for the check-on time that filing gave the await.
    EXPECT_EQ(JSONObjectReader(held.front()).required<double>("at"), *await.followUpAt);
}

TEST_F(AwaitNudgesTest, AFailureAnsweredAfterASignOutQueuesNothingForTheNextAccount) {
    SyncedDevice device = ingestDevice();
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;
    // The one-second delay leaves a gap between the arrival of the call and its 503 answer, and
    // the sign-out has to fall into that gap.
    fake().addSwitch(FakeSwitchPlan("/v1/nudge").count(1).delay(1.0).status(503));

    const std::uint64_t marker = lastRequest();
    const auto cancel = async::spawn(rt.runtime, model.cancelNudge("nudge-1"));
    // Without this wait the sign-out could come before the request, and the test would no longer
    // cover an answer that arrives late.
    ASSERT_TRUE(pumpUntilNudgeCall(device, marker));
    rt.run(model.signOut());
    ASSERT_TRUE(rt.runUntilDone(cancel));
    // The failure would normally be queued. Here the settings already belong to whoever signs in
    // next, so the queue has to stay empty.
    EXPECT_EQ(queued(device.parts->settings), "");
}

TEST_F(AwaitNudgesTest, ALockDuringTheRetryKeepsTheEntriesItHasNotReached) {
    const Todo due = dueTodo("todo-due", kAt);
    SyncedDevice device = deviceWith({due});
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;
    // The order matters: the cancel goes first and is held up by the delay, so the lock falls
    // before the retry gets to the due entry.
    NudgeRetryQueue{.entries = {Entry::cancel("nudge-1"), Entry::due("todo-due")}}.save(device.parts->settings);
    // Only a delay is set and no failing status, so the cancel itself goes through.
    fake().addSwitch(FakeSwitchPlan("/v1/nudge").count(1).delay(1.0));

    const std::uint64_t marker = lastRequest();
    const auto retry = async::spawn(rt.runtime, model.retryNudges());
    ASSERT_TRUE(pumpUntilNudgeCall(device, marker));
    // Locks through the model's own entry instead of clearing the key by hand, while the first
    // call is still waiting for its answer.
    model.lockVault();
    ASSERT_TRUE(rt.runUntilDone(retry));
    // The lock hid the todo; it did not delete it.
    EXPECT_EQ(queued(device.parts->settings), "due:todo-due");
}

}  // namespace await_nudges_tests
}  // namespace vevu
