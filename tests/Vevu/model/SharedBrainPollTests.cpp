#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SharedBrainModelFixture.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "platform/time/Calendar.hpp"
#include "shared/SharedBrainStore.hpp"
#include "support/LogCapture.hpp"

namespace vevu {
namespace shared_brain_poll_tests {

using fixtures::FakeSwitchPlan;
using fixtures::SharedMember;

// The names stay in the model's order, so comparing the lists checks the sorting too. A brain
// whose key is not open carries a suffix.
std::vector<std::string> brainNames(const AppModel& model) {
    std::vector<std::string> names;
    for (const SharedBrainContents& brain : model.sharedBrains.get()) {
        names.push_back(brain.name + (brain.locked ? " (locked)" : ""));
    }
    return names;
}

bool isDone(const std::optional<Todo>& todo) { return todo && todo->status == TodoStatus::done(); }

class SharedBrainPollTest : public fixtures::SharedBrainModelTest {
protected:
    // Runs the member's turns until the fake has received "METHOD path"
    // after `after`: the work then waits for its answer.
    static bool runUntilReceived(SharedMember& member, const std::string& line, std::uint64_t after) {
        // The wait is bounded at 500 turns of 10 ms, so a request that never arrives gives false
        // after about five seconds of loop time instead of hanging the test.
        for (int turn = 0; turn < 500; ++turn) {
            member.parts->rt.main.runFor(std::chrono::milliseconds(10));
            if (countOf(requestLines(after), line) > 0) return true;
        }
        return false;
    }
    // The poll tokens the list requests carried, in order.
    static std::vector<std::string> sinceTokens(std::uint64_t after = 0) {
        // A list request without a query adds an empty string, so the number of entries equals the
        // number of list requests.
        std::vector<std::string> tokens;
        for (const auto& request : fake().requests(after)) {
            if (request.method == "GET" && request.path == "/v1/shared-brains") {
                tokens.push_back(request.query.value_or(""));
            }
        }
        return tokens;
    }
    // Check-offs queued without a push: the shared work counts as running.
    static void queueOnly(SharedMember& member, const std::vector<std::string>& todoIds) {
        // With the flag on, a check-off is queued and noted in sharedSyncAgain but not sent. Both
        // flags are cleared afterwards: left on, the first would make the next poll return at
        // once, and the second would look like a request for more work.
        member.model->sharedPullRunning.set(true);
        for (const std::string& id : todoIds) EXPECT_TRUE(member.check(id)) << id;
        member.model->sharedPullRunning.set(false);
        member.model->sharedSyncAgain.set(false);
    }
};

TEST_F(SharedBrainPollTest, TheFirstPollRereadsFromTheStartAndOpensTheBrainsInNameOrder) {
    SharedMember ana = member("ana@example.test");
    // The brains are put in the reverse of their name order, so the order expected below cannot
    // come from the order of creation.
    putBrain("s-b", "beta", {&ana});
    putBrain("s-a", "Alpha", {&ana});
    appendTodo("s-a", "t1", "Water the plants", ana.account.accountId);
    appendTodo("s-a", "t2", "Feed the cat", std::nullopt);
    // What this computer held from before: paged at revision 5.
    SharedBrainScope held;
    held.id = "s-a";
    held.keyEpoch = 1;
    held.revision = 5;
    held.paged = true;
    held.rows = VaultSnapshot::empty();
    ana.model->setSharedScopes({held});

    ana.poll();

    // An entry is the brain's id, its key epoch and the revision reached. The 5 held before is
    // sent as 0, and s-b is absent because this computer does not hold it yet.
    EXPECT_EQ(sinceTokens(), (std::vector<std::string>{"since=s-a:1:0"}));
    // The stored flag records that the reread has been done, so later polls go on from the
    // revisions they reached.
    EXPECT_EQ(ana.parts->settings.get<bool>(AppModel::sharedRereadKey), true);
    EXPECT_EQ(brainNames(*ana.model), (std::vector<std::string>{"Alpha", "beta"}));
    ASSERT_TRUE(ana.sharedTodo("t1"));
    EXPECT_EQ(ana.sharedTodo("t1")->title, "Water the plants");
    EXPECT_EQ(ana.model->sharedScopes->size(), 2u);
    EXPECT_EQ(ana.kept().size(), 2u) << "kept on disk";
    EXPECT_FALSE(ana.model->sharedPullRunning.get());

    // With the flag set, the token carries the revisions reached.
    const std::uint64_t before = lastRequest();
    ana.poll();
    const std::vector<std::string> tokens = sinceTokens(before);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0], "since=s-a:1:2,s-b:1:0");
}

// An empty list is still an answer, so the reread counts as done. Compare the failed list further
// down, which leaves the flag unset.
TEST_F(SharedBrainPollTest, TheFlagTurnsTrueEvenWhenThePullFindsNothing) {
    SharedMember ana = member("ana@example.test");
    ana.poll();
    EXPECT_EQ(ana.parts->settings.get<bool>(AppModel::sharedRereadKey), true);
    EXPECT_TRUE(ana.model->sharedScopes->empty());
}

TEST_F(SharedBrainPollTest, AnUnchangedListReadsNoRecordsEmptiesTheNotesAndReplansRemindersEvery900Seconds) {
    SharedMember ana = member("ana@example.test");
    putBrain("s1", "Home", {&ana});
    appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
    ana.poll();
    // The first poll must have planned the reminders already, or there would be no value to
    // dereference here.
    const double plannedAt = *ana.model->lastReminderPlan.get();
    // From now on the list shows nothing new.
    putBrain("s1", "Home", {&ana}, {}, {}, JSONValue());

    struct Case {
        double afterSeconds;
        bool replanned;
    };
    // The cases share one clock and build on each other: after 899 seconds the plan still stands,
    // and one more second makes 900, which is enough. Swapping them would change what each one
    // tests.
    for (const Case c : {Case{899, false}, Case{1, true}}) {
        SCOPED_TRACE(c.afterSeconds);
        ana.parts->rt.advance(c.afterSeconds);
        // A note is set again before each poll, so each round shows that even a poll with nothing
        // new clears the notes.
        ana.model->sharedBrainNotes.set({{"s1", "Ben accepted."}});
        const std::uint64_t before = lastRequest();
        ana.poll();
        const std::vector<std::string> lines = requestLines(before);
        // The list is the only request: no records are read when nothing is new.
        EXPECT_EQ(lines, (std::vector<std::string>{"GET /v1/shared-brains"}));
        EXPECT_TRUE(ana.model->sharedBrainNotes->empty());
        EXPECT_EQ(*ana.model->lastReminderPlan.get() != plannedAt, c.replanned);
    }
}

TEST_F(SharedBrainPollTest, AnUnchangedListIsPulledAgainOnlyForAKeyThisComputerCouldOpenNow) {
    struct Case {
        const char* name;
        bool accountKey;
        bool pulled;
    };
    for (const Case c : {Case{"with the account's key", true, true}, Case{"without it", false, false}}) {
        SCOPED_TRACE(c.name);
        // Each case starts on an emptied fake, so brains and recorded requests of the case before
        // cannot leak in.
        fake().reset();
        SharedMember ana = member("ana@example.test");
        putBrain("s1", "Home", {&ana});
        ana.poll();
        ASSERT_EQ(ana.model->sharedKeys->size(), 1u);
        putBrain("s1", "Home", {&ana}, {}, {}, JSONValue());  // nothing new from now on
        // The key is not held (as after a load without the account's key).
        ana.model->openSharedBrains({});
        // A configuration without the account's private key cannot open any wrap. Pulling again
        // would gain nothing, and the brain has to stay locked.
        if (!c.accountKey) ana.model->vaultConfig.set(VaultConfigV2{});

        ana.poll();

        EXPECT_EQ(ana.model->sharedKeys->size(), c.pulled ? 1u : 0u);
        EXPECT_EQ(brainNames(*ana.model),
                  (std::vector<std::string>{c.pulled ? std::string("Home") : std::string("Home (locked)")}));
    }
}

TEST_F(SharedBrainPollTest, APollWhileTheSharedWorkRunsReturnsAtOnce) {
    SharedMember ana = member("ana@example.test");
    putBrain("s1", "Home", {&ana});
    // Setting the flag by hand stands for a pull or push already under way.
    ana.model->sharedPullRunning.set(true);
    ana.poll();
    EXPECT_TRUE(requestLines().empty());
    EXPECT_TRUE(ana.model->sharedScopes->empty());
    // The poll turned back before it did anything, so the reread from the start is still due.
    EXPECT_FALSE(ana.parts->settings.get<bool>(AppModel::sharedRereadKey).has_value());
}

TEST_F(SharedBrainPollTest, AFailedListEndsQuietlyAndTheNextPollTriesAgain) {
    SharedMember ana = member("ana@example.test");
    putBrain("s1", "Home", {&ana});
    // Just one list request is refused, so the second poll below gets a real answer.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains").method("GET").count(1).status(503));
    ana.poll();
    EXPECT_TRUE(ana.model->sharedScopes->empty());
    EXPECT_FALSE(ana.model->sharedPullRunning.get());
    EXPECT_EQ(ana.model->errorMessage.get(), std::nullopt);
    // A failed list must not count as the reread; otherwise the next poll would go on from old
    // revisions and could miss rows.
    EXPECT_FALSE(ana.parts->settings.get<bool>(AppModel::sharedRereadKey).has_value());
    ana.poll();
    EXPECT_EQ(brainNames(*ana.model), (std::vector<std::string>{"Home"}));
}

// After each wait the poll has to check that the key, the session and the account are still those
// it began with. Without that, one account's brains could be stored under another or shown in a
// locked vault.
TEST_F(SharedBrainPollTest, APollWhoseKeySessionOrAccountChangesDuringAWaitStopsQuietly) {
    struct Case {
        const char* name;
        const char* heldAt;  // the request whose answer the fake holds back
        std::function<void(SharedMember&)> change;
    };
    const std::vector<Case> cases = {
        {"locked during the list", "GET /v1/shared-brains", [](SharedMember& ana) { ana.model->lockVault(); }},
        {"signed out during the list", "GET /v1/shared-brains",
         [](SharedMember& ana) { ana.model->signedIn.set(false); }},
        {"another account during the records", "GET /v1/shared-brains/s1/records",
         [](SharedMember& ana) {
             // The session stays signed in and the key stays the same; only the account's id
             // differs, so that alone must stop the poll.
             VevuAccount other = *ana.model->account.get();
             other.id = "acct-other";
             ana.model->account.set(other);
         }},
        {"another key during the records", "GET /v1/shared-brains/s1/records",
         [](SharedMember& ana) { ana.model->dek.set(crypto::SymmetricKey::random()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake().reset();
        SharedMember ana = member("ana@example.test");
        putBrain("s1", "Home", {&ana});
        appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
        // The request line serves twice: whole, to recognise the request when it arrives, and cut
        // after the first space, to give the fake the path to delay.
        const std::string held = c.heldAt;
        fake().addSwitch(FakeSwitchPlan(held.substr(held.find(' ') + 1)).method("GET").count(1).delay(1));

        const async::TaskHandle<> poll = async::spawn(ana.parts->rt.runtime, ana.model->pullSharedBrains());
        // The change must come after the request has arrived and before its answer. Made any
        // earlier, it would test the start of a poll and not its wait.
        ASSERT_TRUE(runUntilReceived(ana, held, 0));
        c.change(ana);
        ASSERT_TRUE(ana.parts->rt.runUntilDone(poll));

        // Nothing of the stopped poll remains in memory or on disk, and the running flag is
        // released so that later polls can run.
        EXPECT_TRUE(ana.model->sharedScopes->empty());
        EXPECT_TRUE(ana.model->sharedBrains->empty());
        EXPECT_TRUE(ana.kept().empty());
        EXPECT_FALSE(ana.model->sharedPullRunning.get());
        EXPECT_EQ(ana.model->errorMessage.get(), std::nullopt);
    }
}

TEST_F(SharedBrainPollTest, AReadMarkFromSinceThePollBeganKeepsTheBrainReadAndAnOlderOneDoesNot) {
    struct Case {
        const char* name;
        double markAge;  // ms before the poll's start
        bool unread;
    };
    // The bound is inclusive: a mark made in the very millisecond the poll starts wins over the
    // service's unread flag, while one made 1 ms earlier loses to it.
    for (const Case c : {Case{"marked as the poll began", 0, false}, Case{"marked before", 1, true}}) {
        SCOPED_TRACE(c.name);
        fake().reset();
        SharedMember ana = member("ana@example.test");
        // The service lists the brain as unread for this account, so only the local mark can make
        // it read.
        putBrain("s1", "Home", {&ana}, {}, {ana.account.accountId});
        appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
        ana.model->sharedReadAt.set({{"s1", ana.parts->rt.clock.nowMillis() - c.markAge}});

        ana.poll();

        ASSERT_EQ(ana.model->sharedScopes->size(), 1u);
        EXPECT_EQ(ana.model->sharedScopes.get()[0].unread, c.unread);
    }
}

TEST_F(SharedBrainPollTest, ABrainThatLeavesTheListTakesTheWindowBackToTheStream) {
    SharedMember ana = member("ana@example.test");
    SharedMember ben = member("ben@example.test");
    putBrain("s1", "Home", {&ana, &ben});
    ana.poll();
    // The window is showing the brain that is about to go, so its section would point at nothing
    // after the next poll.
    ana.model->setWindowSection(WindowSection::of(WindowSection::Kind::shared, "s1"));

    // Putting the brain again with Ben alone takes Ana's access away, and the brain drops out of
    // her list.
    putBrain("s1", "Home", {&ben});
    ana.poll();

    EXPECT_TRUE(ana.model->sharedBrains->empty());
    EXPECT_EQ(ana.model->windowSection.get(), WindowSection::of(WindowSection::Kind::stream));
    EXPECT_TRUE(ana.kept().empty());
}

TEST_F(SharedBrainPollTest, ADamagedKeyWrapOfOneBrainLeavesTheOthersOpening) {
    SharedMember ana = member("ana@example.test");
    const crypto::P256PrivateKey stranger = crypto::P256PrivateKey::generate();
    // This wrap is well formed and holds the right brain key, but it is made for a key pair Ana
    // does not have, so opening it fails for her alone.
    const BrainKeyWrap foreignWrap = WrapKeys::wrapBrainKey(brainKey("s-b"), WrapKeys::publicJwk(stranger.publicKey()));
    putBrain("s-a", "Alpha", {&ana});
    putBrain("s-b", "Beta", {&ana}, {{ana.account.accountId, foreignWrap.toJSON()}});
    putBrain("s-c", "Gamma", {&ana});
    for (const char* brain : {"s-a", "s-b", "s-c"}) {
        appendTodo(brain, std::string("todo-") + brain, "todo", ana.account.accountId);
    }

    ana.poll();

    EXPECT_EQ(brainNames(*ana.model), (std::vector<std::string>{"Alpha", "Beta (locked)", "Gamma"}));
    EXPECT_TRUE(ana.sharedTodo("todo-s-a") && ana.sharedTodo("todo-s-c"));
    // The damaged wrap yields no key. The brain is still listed, as locked, and the brain sorted
    // after it opens as usual.
    EXPECT_EQ(ana.model->sharedKeys->size(), 2u);
}

TEST_F(SharedBrainPollTest, TheCyclesPollRunsInPlaceAndIsTraced) {
    SharedMember ana = member("ana@example.test");
    putBrain("s1", "Home", {&ana});
    ana.model->bootstrapped.set(true);
    ana.model->trace.reopenWindow();
    fixtures::LogCapture log;

    // The run ends with the cycle itself, so the brains expected below must have been pulled
    // within it and not in a task left running.
    ana.parts->rt.run(ana.model->cloudRefreshCycle());

    EXPECT_TRUE(log.contains("shared brains poll")) << log.text();
    EXPECT_EQ(brainNames(*ana.model), (std::vector<std::string>{"Home"}));
}

// --- The shared todo push. ---

TEST_F(SharedBrainPollTest, OneMemberChecksOffWhileTheOtherPollsAndBothEndWithTheCheckOff) {
    SharedMember ana = member("ana@example.test");
    SharedMember ben = member("ben@example.test");
    putBrain("s1", "Home", {&ana, &ben});
    appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
    ana.poll();
    ben.poll();

    // Each member has a runtime of its own, so Ana's check-off runs to its end while Ben's poll is
    // still open. Whether that poll already sees the change is left open; the poll after it must.
    const async::TaskHandle<> benPoll = async::spawn(ben.parts->rt.runtime, ben.model->pullSharedBrains());
    EXPECT_TRUE(ana.check("t1"));
    ASSERT_TRUE(ben.parts->rt.runUntilDone(benPoll));
    ben.poll();

    EXPECT_TRUE(isDone(ana.sharedTodo("t1")));
    EXPECT_TRUE(isDone(ben.sharedTodo("t1")));
    EXPECT_EQ(ana.queued("s1"), 0u);
    // The emptied queue has to reach the disk too, or a restart would bring the settled check-off
    // back and send it again.
    const auto kept = ana.kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].pendingTodos.empty()) << "the settled queue is saved";
}

TEST_F(SharedBrainPollTest, ACheckOffMadeWhileThePushIsInFlightIsPushedByTheNextOne) {
    SharedMember ana = member("ana@example.test");
    putBrain("s1", "Home", {&ana});
    appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
    appendTodo("s1", "t2", "Feed the cat", ana.account.accountId);
    ana.poll();
    // The first push is held back long enough for a second check-off to be made before its answer
    // arrives.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/records").method("PUT").count(1).delay(1.5));

    const std::uint64_t before = lastRequest();
    const async::TaskHandle<bool> first = async::spawn(ana.parts->rt.runtime, ana.model->setSharedTodoDone("t1", true));
    // Once the fake has received the request its body is fixed, so t2 cannot travel with it.
    ASSERT_TRUE(runUntilReceived(ana, "PUT /v1/shared-brains/s1/records", before));
    // The call returns true although the check-off is only queued: success means that it was
    // accepted, not that it was sent.
    EXPECT_TRUE(ana.check("t2"));
    EXPECT_TRUE(ana.model->sharedSyncAgain.get());
    ASSERT_TRUE(ana.parts->rt.runUntilDone(first));

    EXPECT_EQ(ana.queued("s1"), 1u) << "only the second is left";
    // Settling the first push may remove only what that push carried. Clearing the whole queue
    // would lose the check-off of t2.
    EXPECT_EQ(ana.model->sharedScopes.get()[0].pendingTodos[0].todoId, "t2");
    ana.poll();
    EXPECT_EQ(ana.queued("s1"), 0u);
    EXPECT_FALSE(ana.model->sharedSyncAgain.get());
    EXPECT_TRUE(isDone(ana.sharedTodo("t1")) && isDone(ana.sharedTodo("t2")));
    // One request for each check-off: t1 is not sent again along with t2.
    EXPECT_EQ(countOf(requestLines(before), "PUT /v1/shared-brains/s1/records"), 2u);
}

TEST_F(SharedBrainPollTest, CheckOffsWaitOnDiskWhileTheServiceIsDownAndAreSentWhenItAnswers) {
    SharedMember ana = member("ana@example.test");
    SharedMember ben = member("ben@example.test");
    putBrain("s1", "Home", {&ana, &ben});
    appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
    appendTodo("s1", "t2", "Feed the cat", ana.account.accountId);
    ana.poll();
    // The refusals last beyond the restart below, until the switches are cleared, so what the new
    // model shows cannot have come from the service.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains").count(100).status(503));

    EXPECT_TRUE(ana.check("t1"));
    EXPECT_TRUE(ana.check("t2"));
    ana.poll();
    EXPECT_EQ(ana.queued("s1"), 2u);
    // A push that fails because the service is down stays silent; the check-offs simply wait in
    // the queue.
    EXPECT_EQ(ana.model->errorMessage.get(), std::nullopt);
    EXPECT_TRUE(isDone(ana.sharedTodo("t1"))) << "shown done at once";

    // A restart: a new model over the same data folder, whose unlock loads
    // the kept brains.
    ana.model.reset();
    ana.start(fake().origin());
    // start() has already set the data key. It is taken away again so that the unlock below really
    // runs and loads the kept brains.
    ana.model->dek.set(std::nullopt);
    ana.parts->rt.run(ana.model->startUnlockedSession(ana.dataKey));
    EXPECT_EQ(ana.queued("s1"), 2u);
    EXPECT_TRUE(isDone(ana.sharedTodo("t1")));

    fake().clearSwitches();
    ana.poll();
    EXPECT_EQ(ana.queued("s1"), 0u);
    // Ben's model has only the service to learn from, so his view proves that both check-offs
    // arrived there.
    ben.poll();
    EXPECT_TRUE(isDone(ben.sharedTodo("t1")) && isDone(ben.sharedTodo("t2")));
}

TEST_F(SharedBrainPollTest, ACheckOffQueuedWhileThePullRunsIsKeptAndPushedByThePushThatFollows) {
    SharedMember ana = member("ana@example.test");
    putBrain("s1", "Home", {&ana});
    appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
    ana.poll();
    // A new row gives the second poll something to read, and so a records request during which the
    // check-off can be made.
    appendTodo("s1", "t2", "Feed the cat", std::nullopt);
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/records").method("GET").count(1).delay(1));

    const std::uint64_t before = lastRequest();
    const async::TaskHandle<> poll = async::spawn(ana.parts->rt.runtime, ana.model->pullSharedBrains());
    ASSERT_TRUE(runUntilReceived(ana, "GET /v1/shared-brains/s1/records", before));
    EXPECT_TRUE(ana.check("t1"));
    // While the pull runs, the check-off waits in the queue. The pull must not overwrite that
    // queue when it stores the scopes it has read.
    EXPECT_EQ(ana.queued("s1"), 1u);
    ASSERT_TRUE(ana.parts->rt.runUntilDone(poll));

    // The push belongs to the same run as the pull: no further poll is needed, and the check-off
    // is sent exactly once.
    EXPECT_EQ(countOf(requestLines(before), "PUT /v1/shared-brains/s1/records"), 1u);
    EXPECT_EQ(ana.queued("s1"), 0u);
    EXPECT_TRUE(isDone(ana.sharedTodo("t1")));
    EXPECT_TRUE(ana.sharedTodo("t2")) << "the pull's own rows";
    EXPECT_FALSE(ana.model->sharedSyncAgain.get());
}

TEST_F(SharedBrainPollTest, ALockDuringTheFirstBrainsPushStopsTheRun) {
    SharedMember ana = member("ana@example.test");
    putBrain("s1", "Alpha", {&ana});
    putBrain("s2", "Beta", {&ana});
    appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
    appendTodo("s2", "t2", "Feed the cat", ana.account.accountId);
    ana.poll();
    // Both check-offs are queued before any push, so a single push has two brains to go through.
    queueOnly(ana, {"t1", "t2"});
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/records").method("PUT").count(1).delay(1.5));

    const std::uint64_t before = lastRequest();
    const async::TaskHandle<> push = async::spawn(ana.parts->rt.runtime, ana.model->pushSharedTodos());
    ASSERT_TRUE(runUntilReceived(ana, "PUT /v1/shared-brains/s1/records", before));
    // The lock falls while the first brain's request is unanswered, so the push must notice it
    // before it turns to the second.
    ana.model->lockVault();
    // The observer is added after the lock, so the lock's own emptying of the list is not counted.
    // Any change it sees would be the push opening brains again in a locked vault.
    int reopened = 0;
    (void)ana.model->sharedBrains.observe([&](const auto&) { ++reopened; });
    ASSERT_TRUE(ana.parts->rt.runUntilDone(push));

    EXPECT_EQ(countOf(requestLines(before), "PUT /v1/shared-brains/s2/records"), 0u);
    EXPECT_EQ(reopened, 0);
    EXPECT_TRUE(ana.model->sharedBrains->empty());
    // Locking closes the opened brains but keeps the scopes, so the unsent check-off can still go
    // out later.
    EXPECT_EQ(ana.queued("s2"), 1u);
}

TEST_F(SharedBrainPollTest, ABrainWithoutItsKeyWaitsAndTheOthersArePushed) {
    SharedMember ana = member("ana@example.test");
    putBrain("s1", "Alpha", {&ana});
    putBrain("s2", "Beta", {&ana});
    appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
    appendTodo("s2", "t2", "Feed the cat", ana.account.accountId);
    ana.poll();
    queueOnly(ana, {"t1", "t2"});
    // Only the key of s1 is taken away; its scope and queue stay. The brain without a key comes
    // first, so a push that gave up there would never reach s2.
    std::map<std::string, crypto::SymmetricKey> keys = ana.model->sharedKeys.get();
    keys.erase("s1");
    ana.model->sharedKeys.set(keys);

    const std::uint64_t before = lastRequest();
    ana.parts->rt.run(ana.model->pushSharedTodos());

    // The push sends nothing for s1 and asks for no list either, since pushing alone does not
    // pull.
    EXPECT_EQ(requestLines(before), (std::vector<std::string>{"PUT /v1/shared-brains/s2/records"}));
    EXPECT_EQ(ana.queued("s1"), 1u);
    EXPECT_EQ(ana.queued("s2"), 0u);
}

TEST_F(SharedBrainPollTest, TheNextOccurrenceOfARepeatingTodoFollowsTheSettingsWeekStart) {
    // Every second week on Sunday and Monday, due on Sunday 12 November 2023
    // at noon in New York, checked off on the Tuesday after: weeks from
    // Monday and weeks from Sunday count that Sunday into different weeks,
    // so the next occurrence falls on a Monday or on a Sunday.
    constexpr double dueSunday = 1'699'808'400'000;
    struct Case {
        std::optional<std::string> weekStart;
        int nextDay;  // of November
    };
    // In 2023, 20 November is a Monday and 19 November a Sunday. A vault with no week start set
    // must behave like one set to sunday.
    for (const Case& c : {Case{"monday", 20}, Case{std::nullopt, 19}, Case{"sunday", 19}}) {
        SCOPED_TRACE(c.weekStart.value_or("none"));
        fake().reset();
        SharedMember ana = member("ana@example.test");
        ana.parts->rt.clock.setWallMillis(1'700'000'000'000);
        putBrain("s1", "Home", {&ana});
        Todo todo = fixtures::openTodoMadeAt(1000, "t1", "Water the plants");
        todo.dueAt = dueSunday;
        todo.repeatRule = JSONValue::parse(R"({"kind":"custom","every":2,"unit":"week","days":[0,1]})");
        JSONObject row = *Seal::todo(todo, brainKey("s1")).toJSON().objectValue();
        row.set("assigneeAccountId", JSONValue(ana.account.accountId));
        appendRow("s1", "t1", row);
        ana.poll();
        // The setting goes straight into the model's snapshot, without a setter or a sync: the
        // check-off only has to read it from there.
        VaultSnapshot snapshot = ana.model->remoteSnapshot.get();
        snapshot.settings.weekStart = c.weekStart;
        ana.model->remoteSnapshot.set(snapshot);

        EXPECT_TRUE(ana.check("t1"));

        EXPECT_EQ(ana.queued("s1"), 0u);
        std::optional<Todo> next;
        for (const Todo& shown : ana.model->sharedBrains.get().at(0).todos) {
            if (shown.id != "t1") next = shown;
        }
        ASSERT_TRUE(next && next->dueAt);
        const auto parts = time::Calendar::current().components(*next->dueAt);
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->month, 11);
        EXPECT_EQ(parts->day, c.nextDay);
    }
}

TEST_F(SharedBrainPollTest, AChangeDroppedBecauseTheTodoWasReassignedSaysSo) {
    struct Case {
        const char* name;
        bool titleOpens;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"with its title", true, "“Water the plants” was reassigned before your change synced, so it wasn't changed."},
        {"without a title that opens", false,
         "“A todo” was reassigned before your change synced, so it wasn't changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake().reset();
        SharedMember ana = member("ana@example.test");
        SharedMember ben = member("ben@example.test");
        putBrain("s1", "Home", {&ana, &ben});
        appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
        ana.poll();
        // The check-off is queued but not sent, which lets the reassignment reach the log first.
        queueOnly(ana, {"t1"});

        // Another member gives the todo to Ben before the check-off is sent.
        Todo todo = fixtures::openTodoMadeAt(1000, "t1", "Water the plants");
        JSONObject row = *Seal::todo(todo, brainKey("s1")).toJSON().objectValue();
        if (!c.titleOpens) {
            const JSONObject other = *Seal::todo(todo, crypto::SymmetricKey::random()).toJSON().objectValue();
            row.set("title", *other.find("title"));
        }
        row.set("assigneeAccountId", JSONValue(ben.account.accountId));
        // The row is appended under the same id, so it supersedes the first one and Ben becomes
        // the assignee.
        appendRow("s1", "t1", row);

        ana.parts->rt.run(ana.model->pushSharedTodos());

        EXPECT_EQ(ana.model->errorMessage.get(), c.text);
        // The refused change leaves the queue. Kept there, it would be tried at every push and the
        // message would come back each time.
        EXPECT_EQ(ana.queued("s1"), 0u);
    }
}

}  // namespace shared_brain_poll_tests
}  // namespace vevu
