/*
 * Drives the store against a fake service, with its worker and main queues run by hand so that the
 * state between a request and its answer can be checked. The switching calls change the observable
 * lists at once and queue a request; the answer comes back through the main queue and confirms,
 * corrects or rolls back that guess. Most tests call settle to run both queues dry, while the ones
 * about overlapping answers step through them. Planned switches in the fake make chosen requests
 * fail or answer oddly. The last test uses the default worker instead and waits for a real thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mcp/HostedMCPStore.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "support/LogCapture.hpp"
#include "support/MCPServiceFixture.hpp"

namespace {

using namespace std::chrono_literals;
using vevu::Brain;
using vevu::HostedMCPStore;
using vevu::MCPBrainSetting;
using vevu::MCPPendingWrite;
using vevu::MCPToken;
using vevu::fixtures::FakeSwitchPlan;
using Ids = std::vector<std::string>;
using Phase = HostedMCPStore::Phase;

// The store's fixed clock. A setting stamped with this value is the store's own guess; one with
// another time came from the service.
constexpr double kNow = 1'765'000'000'000;

// The name ends up in the optimistic setting, so a test can pass another name than the service
// holds and see which one is shown.
Brain namedBrain(std::string id, std::string name) {
    return Brain::personal(std::move(id), std::move(name), "#2A9D8F", std::nullopt, std::nullopt, 0);
}

// The calls the store hands to its worker, held until the test runs them:
// the test decides which call answers first.
class CallQueue {
public:
    // The returned function keeps a pointer to this queue, so the queue must outlive whoever holds
    // the port.
    [[nodiscard]] HostedMCPStore::Worker port() {
        return [this](vevu::exec::Task task) { calls_.push_back(std::move(task)); };
    }
    [[nodiscard]] std::size_t pendingCount() const { return calls_.size(); }
    // Runs the call at this place in the queue (0 is the oldest).
    void run(std::size_t index) {
        // The call is taken out of the queue before it runs, so it may queue another one without
        // upsetting the erase or being run twice. An index out of range throws from at().
        vevu::exec::Task call = std::move(calls_.at(index));
        calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(index));
        call();
    }
    // Also runs calls that are queued while it works. The count tells settle whether anything
    // happened.
    std::size_t runPending() {
        std::size_t ran = 0;
        for (; !calls_.empty(); ++ran) run(0);
        return ran;
    }

private:
    std::deque<vevu::exec::Task> calls_;
};

// The main queue plays the main thread.
class HostedMCPStoreTest : public vevu::fixtures::MCPServiceTest {
protected:
    void SetUp() override {
        MCPServiceTest::SetUp();
        store = std::make_unique<HostedMCPStore>(
            client, main.port(), [] { return kNow; }, worker.port());
    }

    // Runs queued calls and their completions until nothing is left.
    void settle() {
        // A call queues its completion and a completion may queue another call, so one pass is not
        // enough. The loop ends when a round ran nothing on either side, and the order in which
        // the two operands are evaluated does not matter for that.
        while (worker.runPending() + main.runPending() > 0) {}
    }

    // Reading also clears the fake's record, so a second call reports just the requests made since
    // the first.
    std::vector<std::string> paths() {
        std::vector<std::string> seen;
        for (const auto& request : fake().requests()) seen.push_back(request.method + " " + request.path);
        fake().clearRequests();
        return seen;
    }

    // Goes straight to the service and not through the store, so the token shows up in the store
    // after its next load.
    MCPToken makeToken(const std::string& label, bool write = false) {
        return vevu::createMCPToken(*client, label, write, std::nullopt).listed();
    }

    // Brings the store to the ready phase, which refreshWrites depends on, and clears the load's
    // own requests so that a test sees just those it causes.
    void loadReady() {
        store->load();
        settle();
        ASSERT_EQ(*store->phase, Phase::ready());
        fake().clearRequests();
    }

    // Members are destroyed in reverse order, so the store goes before the two queues its ports
    // lead to.
    vevu::exec::ManualExecutor main;
    CallQueue worker;
    std::unique_ptr<HostedMCPStore> store;
};

TEST_F(HostedMCPStoreTest, LoadFillsTheListsAndNotifiesOnlyOnChange) {
    (void)vevu::setMCPBrain(*client, "b1", "Work", true, true);
    const MCPToken token = makeToken("Claude");
    queueWrites(R"([{"id":"w1","op":"create"}])");

    // The observers are attached before the load so that they would see each change it makes.
    std::vector<Phase> phases;
    int tokenChanges = 0;
    (void)store->phase.observe([&](const Phase& phase) { phases.push_back(phase); });
    (void)store->tokens.observe([&](const std::vector<MCPToken>&) { ++tokenChanges; });
    store->load();
    EXPECT_EQ(*store->phase, Phase::loading());  // nothing happens before the call answers
    settle();
    // Loading was not reported, because the phase already stood there before load was called.
    EXPECT_EQ(phases, std::vector<Phase>{Phase::ready()});
    ASSERT_EQ(store->settings->size(), 1u);
    EXPECT_EQ((*store->settings)[0].brainId, "b1");
    EXPECT_EQ(*store->tokens, std::vector<MCPToken>{token});
    ASSERT_EQ(store->writes->size(), 1u);
    EXPECT_EQ(tokenChanges, 1);

    // The same answers again change nothing the observers see.
    store->load();
    settle();
    // A reload from ready does not pass through loading either, or the list of phases would have
    // grown.
    EXPECT_EQ(tokenChanges, 1);
    EXPECT_EQ(phases.size(), 1u);
}

TEST_F(HostedMCPStoreTest, LoadFailuresDependOnWhatIsShown) {
    // A first load that fails shows why; unauthorised has its own sentence.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/settings").status(401).body("{}"));
    store->load();
    settle();
    // The body holds no error text, so this sentence comes from the status 401 alone.
    EXPECT_EQ(*store->phase, Phase::failed("Sign in again to change Hosted MCP."));

    // An error without a sentence of its own gives the load's fallback.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/settings").count(2).dropBefore());
    store->load();
    settle();
    EXPECT_EQ(*store->phase, Phase::failed("Could not load Hosted MCP."));

    // The writes failing alone still ends ready.
    fake().clearSwitches();
    // Made before the load that succeeds, so that the failed reload further down has something to
    // keep.
    const MCPToken token = makeToken("Kept");
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/writes").status(500).body(R"({"error":"Busy."})"));
    store->load();
    settle();
    // The settings and tokens did load, which is enough for ready, even coming from a failed
    // phase. The service's "Busy." is shown nowhere.
    EXPECT_EQ(*store->phase, Phase::ready());
    EXPECT_TRUE(store->writes->empty());
    EXPECT_EQ(store->message.get(), std::nullopt);

    // A failed reload keeps what is shown.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/settings").status(500).body(R"({"error":"Down."})"));
    store->load();
    settle();
    EXPECT_EQ(*store->phase, Phase::ready());
    EXPECT_EQ(*store->tokens, std::vector<MCPToken>{token});
    // The "Down." from the service is not reported, since the lists on screen are still usable.
    EXPECT_EQ(store->message.get(), std::nullopt);
}

TEST_F(HostedMCPStoreTest, RefreshWritesOnlyWhileReady) {
    // This write waits at the service while the store has not loaded, so a refresh that went out
    // too early would show up in the paths below.
    queueWrites(R"([{"id":"w1"}])");
    store->refreshWrites();
    settle();
    EXPECT_TRUE(paths().empty());
    loadReady();
    queueWrites(R"([{"id":"w2"}])");
    store->refreshWrites();
    settle();
    // w1 came with the load and w2 was added at the service afterwards, giving 1 + 1 = 2. The
    // failed refresh below keeps both and stays silent.
    EXPECT_EQ(store->writes->size(), 2u);
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/writes").status(500).body("{}"));
    store->refreshWrites();
    settle();
    EXPECT_EQ(store->writes->size(), 2u);
    EXPECT_EQ(store->message.get(), std::nullopt);
}

TEST_F(HostedMCPStoreTest, BrainChangesAreOptimisticAndOneAtATime) {
    (void)vevu::setMCPBrain(*client, "a", "A", true, false);
    (void)vevu::setMCPBrain(*client, "b", "B", true, true);
    loadReady();
    const std::vector<MCPBrainSetting> before = *store->settings;

    // The second switch is asked for as true, but the guess holds false because the first one is
    // off.
    store->setBrain(namedBrain("a", "Alpha"), false, true);
    EXPECT_EQ(store->busyBrain.get(), "a");
    ASSERT_EQ(store->settings->size(), 2u);
    // The changed setting moves to the end of the list, stamped with the store's clock, before any
    // request has run.
    EXPECT_EQ(store->settings->back(), (MCPBrainSetting{"a", "Alpha", false, false, kNow}));

    store->setBrain(namedBrain("b", "B"), false, false);  // ignored while "a" is saved
    // The second change is dropped, not queued for later, so a single PUT is seen after settling.
    EXPECT_EQ(worker.pendingCount(), 1u);
    settle();
    EXPECT_EQ(paths(), std::vector<std::string>{"PUT /v1/mcp/brains/a"});
    EXPECT_EQ(store->busyBrain.get(), std::nullopt);
    EXPECT_EQ(store->settings->back().brainId, "a");
    EXPECT_NE(store->settings->back().updatedAt, kNow);  // the service's setting replaced the guess

    // A refusal puts the list back exactly, order included.
    const std::vector<MCPBrainSetting> saved = *store->settings;
    fake().setFlag("mcp.brainRefusal", "Publish shared brains on the web.");
    store->setBrain(namedBrain("b", "B"), true, true);
    EXPECT_EQ(store->settings->back().brainId, "b");
    settle();
    EXPECT_EQ(*store->settings, saved);
    EXPECT_EQ(store->message.get(), "Publish shared brains on the web.");
    EXPECT_EQ(store->busyBrain.get(), std::nullopt);
    // Shows that the first change really altered the list, so the rollback went to the latest
    // state and not to the one loaded at the start.
    EXPECT_NE(before, saved);

    // An answer that does not read keeps the guess, without a message.
    store->message.set(std::nullopt);
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/brains/").status(200).body("<html>"));
    store->setBrain(namedBrain("c", "C"), true, false);
    settle();
    // "c" was not listed before, so the guess added it, and it stays with the store's own time.
    EXPECT_EQ(store->settings->back(), (MCPBrainSetting{"c", "C", true, false, kNow}));
    EXPECT_EQ(store->message.get(), std::nullopt);
}

TEST_F(HostedMCPStoreTest, CreatedTokensComeFirstWithTheirSecretInMemoryOnly) {
    const MCPToken older = makeToken("Older");
    loadReady();
    // Starts before the token is made, so that a secret written to the log at any point of the
    // creation would be caught.
    vevu::fixtures::LogCapture log;
    // Empty until the callback runs, which tells "not called" from "called with false".
    std::optional<bool> created;
    store->createToken("  Claude  ", true, Ids{"a"}, [&](bool ok) { created = ok; });
    EXPECT_TRUE(store->tokenBusy.get());
    settle();
    EXPECT_EQ(created, true);
    EXPECT_FALSE(store->tokenBusy.get());
    // The label is trimmed before it is sent.
    EXPECT_EQ(fake().requests().back().body, R"({"label":"Claude","write":true,"writeBrainIds":["a"]})");
    ASSERT_TRUE(store->newToken.get());
    const std::string secret = store->newToken.get()->secret;
    EXPECT_FALSE(secret.empty());
    ASSERT_EQ(store->tokens->size(), 2u);
    // The list takes the token in its listed form, and the secret is read from newToken.
    EXPECT_EQ(store->tokens->front(), store->newToken.get()->listed());
    EXPECT_EQ(store->tokens->back(), older);
    EXPECT_FALSE(log.contains(secret));

    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens").status(400).body(R"({"error":"Name the token."})"));
    store->createToken(" ", false, std::nullopt, [&](bool ok) { created = ok; });
    settle();
    // The value was true from the first creation, so false proves that the callback ran again.
    EXPECT_EQ(created, false);
    EXPECT_EQ(store->message.get(), "Name the token.");
    EXPECT_EQ(store->tokens->size(), 2u);
    EXPECT_FALSE(store->tokenBusy.get());
}

TEST_F(HostedMCPStoreTest, WriteSwitchesTakeTheServicesAnswerOrRollBack) {
    const MCPToken token = makeToken("Tool");
    loadReady();

    // A token the store does not list is left alone.
    store->setWrite(MCPToken{.id = "elsewhere"}, true);
    store->setWriteBrain(MCPToken{.id = "elsewhere"}, "a", true, {namedBrain("a", "A")});
    // The token is looked up before anything is queued, so an unknown one costs no request and
    // does not set the busy flag.
    EXPECT_EQ(worker.pendingCount(), 0u);
    EXPECT_FALSE(store->tokenBusy.get());

    store->setWrite(token, true);
    EXPECT_EQ(store->tokens->front().canWrite, true);
    EXPECT_TRUE(store->tokenBusy.get());
    settle();
    EXPECT_EQ(fake().requests().back().body, R"({"write":true,"writeBrainIds":null})");
    EXPECT_FALSE(store->tokenBusy.get());

    // Switching on the last writable brain missing from the list sends null.
    MCPToken listed = store->tokens->front();
    listed.writeBrainIds = Ids{"a"};
    const std::vector<Brain> writable = {namedBrain("a", "A"), namedBrain("b", "B")};
    store->setWriteBrain(listed, "b", true, writable);
    EXPECT_EQ(store->tokens->front().writeBrainIds, std::nullopt);
    settle();
    EXPECT_EQ(fake().requests().back().body, R"({"write":true,"writeBrainIds":null})");

    // No list stands for all writable brains here, so switching "a" off leaves {"a", "b"} without
    // "a", which is {"b"}.
    store->setWriteBrain(store->tokens->front(), "a", false, writable);
    settle();
    EXPECT_EQ(fake().requests().back().body, R"({"write":true,"writeBrainIds":["b"]})");
    EXPECT_EQ(store->tokens->front().writeBrainIds, Ids{"b"});

    // An answer without canWrite leaves the token read-only.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens/")
                         .method("PATCH")
                         .status(200)
                         .body(R"({"token":{"id":"ignored","label":"ignored","createdAt":1}})"));
    store->setWrite(store->tokens->front(), true);
    settle();
    EXPECT_EQ(store->tokens->front().canWrite, false);
    // The brain list was {"b"} and the answer has none, so it is cleared. The id and label in the
    // answer are not taken over, and "Tool" stays.
    EXPECT_EQ(store->tokens->front().writeBrainIds, std::nullopt);
    EXPECT_EQ(store->tokens->front().label, "Tool");

    // A failure puts the list back.
    const std::vector<MCPToken> kept = *store->tokens;
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens/").method("PATCH").count(2).dropBefore());
    store->setWrite(store->tokens->front(), true);
    // Makes sure the guess was visible, since otherwise the rollback check below would pass
    // without any rollback.
    EXPECT_NE(*store->tokens, kept);
    settle();
    EXPECT_EQ(*store->tokens, kept);
    EXPECT_EQ(store->message.get(), "Could not update the connection.");
    EXPECT_FALSE(store->tokenBusy.get());
}

TEST_F(HostedMCPStoreTest, AnswersFindTheirTokenAgainAfterTheListChanged) {
    const MCPToken first = makeToken("First");
    const MCPToken second = makeToken("Second");
    loadReady();  // tokens: second, first

    store->setWrite(first, true);  // waits
    store->revoke(second);         // answers first
    // Unlike brain changes, token changes are not held to one at a time: both calls are queued
    // although the first set the busy flag.
    ASSERT_EQ(worker.pendingCount(), 2u);
    worker.runPending();
    main.runPending();
    ASSERT_EQ(store->tokens->size(), 1u);
    // "First" stood at index 1 when its switch was asked for and ends at index 0 with the switch
    // still on.
    EXPECT_EQ(store->tokens->front().id, first.id);
    EXPECT_EQ(store->tokens->front().canWrite, true);

    // A write answer that comes after its token was revoked changes nothing.
    // (The service took the switch before the revoke; its answer is late.)
    fake().addSwitch(
        FakeSwitchPlan("/v1/mcp/tokens/")
            .method("PATCH")
            .status(200)
            .body(R"({"token":{"id":")" + first.id + R"(","label":"First","createdAt":1,"canWrite":false}})"));
    store->setWrite(store->tokens->front(), false);
    store->revoke(store->tokens->front());
    ASSERT_EQ(worker.pendingCount(), 2u);
    // Index 1 is the revoke, the younger call, so it is answered while the write switch still
    // waits at index 0.
    worker.run(1);
    main.runPending();
    EXPECT_TRUE(store->tokens->empty());
    EXPECT_FALSE(store->tokenBusy.get());  // a signal, not a lock: the switch still runs
    worker.run(0);
    main.runPending();
    // The late answer finds no entry with its id and must not put the token back, nor report an
    // error.
    EXPECT_TRUE(store->tokens->empty());
    EXPECT_FALSE(store->tokenBusy.get());
    EXPECT_EQ(store->message.get(), std::nullopt);
}

TEST_F(HostedMCPStoreTest, NoticeAddressesAndRevokes) {
    const MCPToken token = makeToken("Hooks");
    loadReady();
    std::optional<bool> saved;
    // The address is trimmed before it is stored. The secret checked below was never passed in; it
    // comes with the service's answer.
    store->saveWebhook(token, " https://hooks.example/in ", [&](bool ok) { saved = ok; });
    settle();
    EXPECT_EQ(saved, true);
    EXPECT_EQ(store->tokens->front().webhookUrl, "https://hooks.example/in");
    EXPECT_TRUE(store->tokens->front().webhookSecret);

    // An answer without a webhook clears both.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens/").status(200).body("{}"));
    // The token passed here is the copy from before the first save, which works because the store
    // finds its entry by id.
    store->saveWebhook(token, "https://other.example", [&](bool ok) { saved = ok; });
    settle();
    // An answer without a webhook still counts as a success, so the callback gets true although
    // the address is now gone.
    EXPECT_EQ(saved, true);
    EXPECT_EQ(store->tokens->front().webhookUrl, std::nullopt);
    EXPECT_EQ(store->tokens->front().webhookSecret, std::nullopt);

    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens/").status(400).body(R"({"error":"Use an http or https URL."})"));
    store->saveWebhook(token, "ftp://x", [&](bool ok) { saved = ok; });
    settle();
    EXPECT_EQ(saved, false);
    EXPECT_EQ(store->message.get(), "Use an http or https URL.");

    // A revoke of any token forgets the new token's secret.
    store->createToken("Fresh", false, std::nullopt);
    settle();
    ASSERT_TRUE(store->newToken.get());
    std::optional<bool> revoked;
    // Revokes "Hooks" and not the fresh token, yet newToken is emptied; the fresh token itself
    // stays in the list.
    store->revoke(token, [&](bool ok) { revoked = ok; });
    settle();
    EXPECT_EQ(revoked, true);
    EXPECT_EQ(store->newToken.get(), std::nullopt);
    ASSERT_EQ(store->tokens->size(), 1u);
    EXPECT_EQ(store->tokens->front().label, "Fresh");

    // Removes the message left by the refused address, so the one checked below belongs to this
    // revoke.
    store->message.set(std::nullopt);
    store->revoke(token, [&](bool ok) { revoked = ok; });  // gone already
    settle();
    // A token that is already gone is a failure here, unlike a pending write that is gone, which
    // is accepted silently.
    EXPECT_EQ(revoked, false);
    EXPECT_EQ(store->message.get(), "Token not found.");
    EXPECT_EQ(store->tokens->size(), 1u);
}

TEST_F(HostedMCPStoreTest, DiscardsAreOptimisticAndAWriteGoneStaysGone) {
    queueWrites(R"([{"id":"w1"},{"id":"w2"},{"id":"w3"}])");
    loadReady();
    // A copy, so that entries can still be passed in after they have left the store's list.
    const std::vector<MCPPendingWrite> all = *store->writes;

    store->discard(store->writes->front());  // an entry of the list it changes
    EXPECT_EQ(store->writes->size(), 2u);
    settle();
    EXPECT_EQ(store->writes->size(), 2u);

    // w1 is no longer listed, but the call still goes out. The answer that it was not found agrees
    // with the list, so nothing is restored and no message is set.
    store->discard(all[0]);  // the service answers "Pending write not found."
    settle();
    EXPECT_EQ(store->writes->size(), 2u);
    EXPECT_EQ(store->message.get(), std::nullopt);

    const std::vector<MCPPendingWrite> kept = *store->writes;
    // This error begins with the same words as the not-found answer, so matching on those words
    // alone would lose w2 for good.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/writes/").status(500).body(R"({"error":"Pending write busy."})"));
    store->discard(all[1]);
    // The list goes from 2 to 1 at once and back to 2 when the service refuses, in the old order.
    EXPECT_EQ(store->writes->size(), 1u);
    settle();
    EXPECT_EQ(*store->writes, kept);
    EXPECT_EQ(store->message.get(), "Pending write busy.");

    fake().addSwitch(FakeSwitchPlan("/v1/mcp/writes/").status(401).body("{}"));
    store->discard(all[2]);
    settle();
    EXPECT_EQ(store->message.get(), "Sign in again to change Hosted MCP.");
    EXPECT_EQ(*store->writes, kept);
}

TEST_F(HostedMCPStoreTest, ADroppedStoreIgnoresLateAnswers) {
    store->load();
    // The load's call is still queued at this point, so both it and its completion run after the
    // store is destroyed and must not touch it.
    store.reset();
    settle();  // the answer arrives for nobody
    // The queued request still goes out, but no other follows it once the store is gone.
    EXPECT_EQ(fake().requests().size(), 1u);
}

TEST_F(HostedMCPStoreTest, CallsRunOffTheMainThreadByDefault) {
    const MCPToken token = makeToken("Threaded");
    // Leaves out the worker argument, so calls run on the store's default worker instead of the
    // test's queue.
    HostedMCPStore threaded(client, main.port(), [] { return kNow; });
    threaded.load();
    // The answer comes from another thread, so settle could find both queues empty too early. This
    // keeps running main tasks until the phase is ready, for at most ten seconds.
    ASSERT_TRUE(main.runUntil([&] { return *threaded.phase == Phase::ready(); }, 10s));
    EXPECT_EQ(*threaded.tokens, std::vector<MCPToken>{token});
}

}  // namespace
