// The mailbox pull and the waiting-captures check against the fake service
// on loopback: what is filed, acknowledged, counted and shown.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "identity/PublicLinks.hpp"
#include "inlets/ingest/MailboxAttempts.hpp"
#include "model/JSONObjectReader.hpp"
#include "support/BrainFixtures.hpp"
#include "tests/Vevu/model/IngestModelFixture.hpp"

namespace vevu {
namespace mailbox_pull_tests {

using fixtures::FakeSwitchPlan;
using fixtures::mailItem;

// The tests drive a real model over loopback, with timers and tasks run by the device's own
// runtime. The helpers give them a plain pull and a pull that is interrupted between request and
// answer.
class MailboxPullTest : public fixtures::IngestModelTest {
protected:
    // Runs the task, doing `meanwhile` on the main thread while the
    // service holds its first answer to `heldPath` for half a second.
    template <class T>
    void runHolding(fixtures::SyncedDevice& device, const std::string& heldPath, async::Task<T> task,
                    const std::function<void()>& meanwhile) {
        // Only the first answer is delayed; later requests to the same path are answered at once.
        fake().addSwitch(FakeSwitchPlan(heldPath).count(1).delay(0.5));
        // The task is started and drained first, so its request is out and it waits for the held
        // answer when `meanwhile` runs. Calling `meanwhile` earlier would change the state before
        // the task had looked at it.
        const async::TaskHandle<T> handle = async::spawn(device.parts->rt.runtime, std::move(task));
        device.parts->rt.drain();
        meanwhile();
        // ASSERT leaves only this helper, not the calling test, so the caller's own checks still
        // run after a failure here.
        ASSERT_TRUE(device.parts->rt.runUntilDone(handle));
    }
    // Returns once the whole pull has ended, so callers can check its effects on the next line.
    void pull(fixtures::SyncedDevice& device, bool allowTokenRepair = true) {
        device.parts->rt.run(device.model->pullMailbox(allowTokenRepair));
    }
};

TEST_F(MailboxPullTest, EachMessageIsFiledIntoTheDefaultBrainAndAcknowledged) {
    struct Case {
        std::string name;
        std::optional<std::string> defaultBrain;
        std::optional<std::string> inboxBrain;
        std::string expected;
    };
    // The three steps are the same as for the local catalog: default brain, inbox brain, then the
    // fixed inbox.
    const std::vector<Case> cases{
        {"the default brain first", "brain-work", "brain-mail", "brain-work"},
        {"else the inbox brain", std::nullopt, "brain-mail", "brain-mail"},
        {"else the built-in inbox", std::nullopt, std::nullopt, "brain-inbox"},
    };
    for (const Case& c : cases) {
        fillMailbox({mailItem("mail-1", "call the bank"), mailItem("mail-2", "book the train")});
        auto device = ingestDevice();
        AppModel& model = *device.model;
        // The settings are changed after the device has started and before the pull, which reads
        // them when it files.
        model.remoteSnapshot.modify([&](VaultSnapshot& snapshot) {
            snapshot.settings.defaultBrainId = c.defaultBrain;
            snapshot.settings.inboxBrainId = c.inboxBrain;
        });
        // All three brains exist in each case, so the choice can come only from the settings and
        // not from which brains are there.
        model.brains.set({fixtures::brainNamed("brain-inbox", "Inbox"), fixtures::brainNamed("brain-work", "Work"),
                          fixtures::brainNamed("brain-mail", "Mail")});

        pull(device);
        // An empty list of waiting ids means the service saw both messages acknowledged.
        EXPECT_EQ(waitingIds(), "") << c.name;
        for (const std::string id : {"mail-1", "mail-2"}) {
            EXPECT_EQ(notesFiledAs(model, id), 1u) << c.name << " " << id;
            EXPECT_TRUE(model.hasFiledCapture(id)) << c.name;
        }
        for (const StoredNote& note : model.remoteSnapshot->notes) EXPECT_EQ(note.brainId, c.expected) << c.name;
        EXPECT_EQ(model.mailboxNotice.get(), std::nullopt) << c.name;
        // gtest calls SetUp once for a test, so each round resets the fake service and prepares it
        // again by hand. Without this, messages and switches of one case could reach the next.
        fake().reset();
        SetUp();
    }
}

TEST_F(MailboxPullTest, AMessageAlreadyFiledIsAcknowledgedWithoutFilingItAgain) {
    // The third argument marks the message as a capture that a client already knew, here by the id
    // cap-7.
    fillMailbox({mailItem("mail-1", "from the listener", "client:cap-7")});
    auto device = ingestDevice();
    AppModel& model = *device.model;
    pull(device);
    // The note carries cap-7 and not mail-1. Filing by the client id is what lets a later copy
    // under another message id be recognized.
    ASSERT_EQ(notesFiledAs(model, "cap-7"), 1u) << "a message handed over is filed under its client id";

    // The same capture arrives again under another message id, and one by
    // the message id of a note already here.
    fillMailbox({mailItem("mail-9", "from the listener", "client:cap-7"), mailItem("cap-7", "again")});
    // Requests are counted from this mark, which leaves out the claim made by the first pull.
    const std::uint64_t before = lastRequest();
    pull(device);
    EXPECT_EQ(waitingIds(), "");
    EXPECT_EQ(notesFiledAs(model, "cap-7"), 1u);
    EXPECT_EQ(model.remoteSnapshot->notes.size(), 1u);
    // Both messages are matched to the existing note before any claim, mail-9 by its client id and
    // cap-7 by its own message id, and are only acknowledged.
    EXPECT_EQ(requestsTo("POST /v1/claim", before), 0u) << "nothing to claim";
}

TEST_F(MailboxPullTest, ACaptureIsAcknowledgedOnlyOnceItIsOnDisk) {
    fillMailbox({mailItem("mail-1", "call the bank")});
    auto device = ingestDevice();
    // Saving fails while the model in memory still takes the note. An acknowledgement now would
    // let the service drop a message that exists on no disk, so it has to stay waiting.
    device.local().writesFail = true;
    pull(device);
    EXPECT_EQ(waitingIds(), "mail-1");
    // The failed save counts as one try for this message, although the note is already in memory.
    EXPECT_EQ(MailboxAttempts::load(device.parts->settings).counts,
              (std::map<std::string, std::int64_t>{{"mail-1", 1}}));

    // The capture is in the vault, so the next pull acknowledges it as
    // filed, and the one after forgets its count.
    device.local().writesFail = false;
    pull(device);
    EXPECT_EQ(waitingIds(), "");
    // The retry finds the note by its id and does not file a second one.
    EXPECT_EQ(notesFiledAs(*device.model, "mail-1"), 1u);
    pull(device);
    EXPECT_EQ(MailboxAttempts::load(device.parts->settings).counts.size(), 0u);
}

// Filing fails while the vault is locked meanwhile; after the fifth failure
// the message is left to another device and the user is told. The counts
// live in this computer's settings, so a restart keeps them.
TEST_F(MailboxPullTest, AMessageThatKeepsFailingIsGivenUpAfterFiveTriesAcrossARestart) {
    fillMailbox({mailItem("mail-1", "call the bank")});
    auto device = ingestDevice();
    // The key is copied because each round clears it in the middle of the pull and needs it back
    // afterwards.
    const crypto::SymmetricKey key = *device.model->dek.get();
    const std::string notice = "1 message sent to Vevu could not be added on this computer. Open " +
                               std::string(hosts::publicWebHost) + " to add it.";
    // Each round starts unlocked, so the pull begins; the vault is locked while the pending list
    // is held, so filing fails and the count grows by one. Tries 1 to 4 leave no notice and try 5
    // sets it. The 5 below is written out, so a change to the limit has to be made here as well.
    for (std::int64_t attempt = 1; attempt <= MailboxAttempts::limit; ++attempt) {
        runHolding(device, "/v1/pending", device.model->pullMailbox(true),
                   [&] { device.model->dek.set(std::nullopt); });
        device.model->dek.set(key);
        EXPECT_EQ(MailboxAttempts::load(device.parts->settings).counts.at("mail-1"), attempt);
        EXPECT_EQ(device.model->mailboxNotice.get(), attempt < 5 ? std::nullopt : std::optional(notice)) << attempt;
    }

    // After a restart the message is still given up: left waiting without a
    // claim, and the notice stands.
    device.model.reset();
    // Only the model is replaced. The device's parts, with the settings that hold the counts,
    // stay, as they would over a restart.
    startModel(device);
    const std::uint64_t before = lastRequest();
    pull(device);
    // The mark was set after the restart, so this covers the pull of the new model alone.
    EXPECT_EQ(requestsTo("POST /v1/claim", before), 0u);
    EXPECT_EQ(waitingIds(), "mail-1");
    EXPECT_EQ(device.model->mailboxNotice.get(), notice);
    EXPECT_EQ(notesFiledAs(*device.model, "mail-1"), 0u);
}

TEST_F(MailboxPullTest, AnAccountChangeDuringThePullFilesNothingAndDropsTheCounts) {
    fillMailbox({mailItem("mail-1", "call the bank")});
    auto device = ingestDevice();
    // Two earlier tries are stored first, so there is something to drop when the account changes.
    MailboxAttempts{{{"mail-1", 2}}}.save(device.parts->settings);
    // The account's id changes after the list was requested and before it arrives, so the answer
    // belongs to an account that is no longer signed in.
    runHolding(device, "/v1/pending", device.model->pullMailbox(true), [&] {
        device.model->account.modify([](std::optional<VevuAccount>& held) { held->id = "acct-other"; });
    });
    // The setting itself must be gone, not stored as an empty map.
    EXPECT_EQ(device.parts->settings.value(MailboxAttempts::settingsKey), std::nullopt);
    EXPECT_EQ(notesFiledAs(*device.model, "mail-1"), 0u);
    // The message stays at the service for the account it was sent to.
    EXPECT_EQ(waitingIds(), "mail-1");
}

TEST_F(MailboxPullTest, APullThatAcknowledgesNothingDoesNotReloadTheCatalog) {
    auto device = ingestDevice();
    AppModel& model = *device.model;
    // The clock moves on by one second, so a plan made during the pull would carry a later time
    // than the one held. Without the step the comparison could pass even after a reload.
    device.parts->rt.advance(1);
    const std::optional<double> planned = model.lastReminderPlan.get();
    pull(device);
    EXPECT_EQ(model.lastReminderPlan.get(), planned);
}

TEST_F(MailboxPullTest, TheReviewAccountNeitherPullsNorAsks) {
    fillMailbox({mailItem("mail-1", "call the bank")});
    auto device = ingestDevice();
    AppModel& model = *device.model;
    model.account.modify([](std::optional<VevuAccount>& held) { held->reviewDemo = true; });
    // A pull for this account sends nothing but still clears a notice left from before.
    model.mailboxNotice.set("an older notice");
    const std::uint64_t before = lastRequest();
    pull(device);
    EXPECT_EQ(model.mailboxNotice.get(), std::nullopt);

    // The vault is locked first, because the waiting check is meant for a locked vault; the
    // account's flag is then what has to stop it.
    model.lockVault();
    // An arbitrary count that must survive, since a check that asked would replace it with the
    // service's number.
    model.waitingCaptures.set(7);
    device.parts->rt.run(model.checkWaitingCaptures());
    EXPECT_EQ(model.waitingCaptures.get(), 7);
    // The mark was taken before the pull, so the empty list covers both the pull and the check.
    EXPECT_EQ(requestLines(before), std::vector<std::string>{});
}

TEST_F(MailboxPullTest, NoIngestTokenMeansNoClient) {
    auto device = ingestDevice();
    AppModel& model = *device.model;
    EXPECT_NE(model.makeIngestClient(), nullptr);
    // The client claims under the model's own device id, which is also how the test with two
    // computers tells whose claim it was.
    EXPECT_EQ(model.makeIngestClient()->claimDevice(), model.mailboxClaimDevice);
    // An empty token, no token and no account must all give no client. The account is removed
    // last, because the changes before it write through the held account.
    model.account.modify([](std::optional<VevuAccount>& held) { held->ingestToken = ""; });
    EXPECT_EQ(model.makeIngestClient(), nullptr);
    model.account.modify([](std::optional<VevuAccount>& held) { held->ingestToken = std::nullopt; });
    EXPECT_EQ(model.makeIngestClient(), nullptr);
    model.account.set(std::nullopt);
    EXPECT_EQ(model.makeIngestClient(), nullptr);
}

TEST_F(MailboxPullTest, ARefusedTokenIsRepairedOnceAndThePullRunsOnceMore) {
    struct Case {
        std::string name;
        bool staleToken;   // the model holds a token the service replaced
        int refusedPulls;  // pending lists the service refuses with 401
        bool repairFails;
        std::size_t repairs;  // POST /v1/me/ingest-token/repair
        std::size_t pendings;
        bool filed;
        bool notice;
    };
    // In the first case the pull is refused, GET /v1/me already brings a newer token, and the
    // second pull files the message with no repair. In the second the account has nothing newer,
    // so one repair is posted first. In the third the second pull is refused as well and there is
    // no third. In the fourth the repair fails, so no second pull is made and the notice appears.
    const std::vector<Case> cases{
        {"the account already has a new token", true, 0, false, 0, 2, true, false},
        {"the service issues one", false, 1, false, 1, 2, true, false},
        {"the second pull is refused too", false, 2, false, 1, 2, false, false},
        {"no new token to be had", false, 1, true, 1, 1, false, true},
    };
    for (const Case& c : cases) {
        fillMailbox({mailItem("mail-1", "call the bank")});
        auto device = ingestDevice();
        AppModel& model = *device.model;
        // The token held before the pull, kept to show later that it was replaced.
        const std::optional<std::string> held = model.account->value().ingestToken;
        if (c.staleToken) issueIngestToken();
        if (c.refusedPulls > 0) fake().addSwitch(FakeSwitchPlan("/v1/pending").count(c.refusedPulls).status(401));
        if (c.repairFails) fake().addSwitch(FakeSwitchPlan("/v1/me/ingest-token/repair").count(1).status(500));
        // Taken after the token and the switches are set up, so only requests of the pull are
        // counted.
        const std::uint64_t before = lastRequest();

        pull(device);
        // Exactly one look at the account in each case, also when the second pull is refused: the
        // repair is not started again.
        EXPECT_EQ(requestsTo("GET /v1/me", before), 1u) << c.name;
        EXPECT_EQ(requestsTo("POST /v1/me/ingest-token/repair", before), c.repairs) << c.name;
        EXPECT_EQ(requestsTo("GET /v1/pending", before), c.pendings) << c.name;
        EXPECT_EQ(notesFiledAs(model, "mail-1"), c.filed ? 1u : 0u) << c.name;
        const std::optional<std::string> notice =
            c.notice ? std::optional(AppModel::mailboxUnreachableText()) : std::nullopt;
        EXPECT_EQ(model.mailboxNotice.get(), notice) << c.name;
        if (c.filed) {
            // A new token is the account's, here and in the saved record.
            const std::optional<std::string> current = model.account->value().ingestToken;
            EXPECT_NE(current, held) << c.name;
            // The newest saved record must hold the new token too, or a restart would begin with
            // the refused one.
            EXPECT_EQ(device.local().saved.back().account->ingestToken, current) << c.name;
        }
        fake().reset();
        SetUp();
    }
}

TEST_F(MailboxPullTest, TheUnreachableNoticeNamesThisComputerAndSupport) {
    EXPECT_EQ(AppModel::mailboxUnreachableText(),
              "Mail and texts sent to Vevu are not reaching this computer right now. Email " +
                  std::string(PublicLinks::supportEmail) + " if this keeps happening.");
}

class WaitingCapturesTest : public fixtures::IngestModelTest {};

TEST_F(WaitingCapturesTest, TheCountLeavesOutMessagesGivenUpAndNeverGoesBelowZero) {
    struct Case {
        int waiting;
        int givenUp;
        std::int64_t shown;
    };
    // The count shown is waiting minus given up, held at zero: 3 - 1 gives 2, 1 - 3 would be -2
    // and shows 0, and 2 - 0 gives 2.
    for (const Case& c : {Case{3, 1, 2}, Case{1, 3, 0}, Case{2, 0, 2}}) {
        JSONArray items;
        for (int i = 0; i < c.waiting; ++i) items.push_back(mailItem("mail-" + std::to_string(i), "text"));
        fillMailbox(std::move(items));
        auto device = ingestDevice();
        MailboxAttempts attempts;
        // These ids are not among the waiting ones, so the subtraction goes by the number of
        // messages at the limit and not by matching ids.
        for (int i = 0; i < c.givenUp; ++i) attempts.counts["gone-" + std::to_string(i)] = MailboxAttempts::limit;
        // One try is below the limit and must not be subtracted; if it were, the last case would
        // show 1 instead of 2.
        attempts.counts["tried-once"] = 1;
        attempts.save(device.parts->settings);
        // The check does its work only while the vault is locked.
        device.model->dek.set(std::nullopt);
        device.parts->rt.run(device.model->checkWaitingCaptures());
        EXPECT_EQ(device.model->waitingCaptures.get(), c.shown)
            << c.waiting << " waiting, " << c.givenUp << " given up";
        fake().reset();
        SetUp();
    }
}

TEST_F(WaitingCapturesTest, TheServiceIsAskedAtMostEvery295Seconds) {
    struct Case {
        double gap;
        std::size_t asks;
    };
    // The bound is inclusive: at 294.999 seconds the second check stays silent, and at exactly 295
    // it asks again. Each case uses a new device and a new mark, so the service needs no reset in
    // between.
    for (const Case& c : {Case{294, 1}, Case{294.999, 1}, Case{295, 2}}) {
        auto device = ingestDevice();
        device.model->dek.set(std::nullopt);
        const std::uint64_t before = lastRequest();
        device.parts->rt.run(device.model->checkWaitingCaptures());
        device.parts->rt.advance(c.gap);
        device.parts->rt.run(device.model->checkWaitingCaptures());
        EXPECT_EQ(requestsTo("GET /v1/status", before), c.asks) << c.gap;
    }
}

TEST_F(WaitingCapturesTest, AnAnswerThatArrivesAfterTheUnlockIsDropped) {
    fillMailbox({mailItem("mail-1", "one"), mailItem("mail-2", "two")});
    auto device = ingestDevice();
    AppModel& model = *device.model;
    const crypto::SymmetricKey key = *model.dek.get();
    model.dek.set(std::nullopt);
    // A count unlike the two messages waiting, so taking the late answer would show as a change
    // from 5 to 2.
    model.waitingCaptures.set(5);
    fake().addSwitch(FakeSwitchPlan("/v1/status").count(1).delay(0.5));
    const auto handle = async::spawn(device.parts->rt.runtime, model.checkWaitingCaptures());
    device.parts->rt.drain();
    // The unlock happens while the status request is in flight, which is the moment under test.
    model.dek.set(key);
    ASSERT_TRUE(device.parts->rt.runUntilDone(handle));
    EXPECT_EQ(model.waitingCaptures.get(), 5);
    // The time of the check is kept even though its answer was dropped.
    EXPECT_TRUE(model.lastWaitingCheck->has_value()) << "stamped before asking";
}

// Two computers of the account pull the same mailbox at the same moment:
// the service grants each claim to one of them, and only that one files the
// message.
TEST_F(MailboxPullTest, TwoComputersPullingTogetherFileEachMessageOnce) {
    JSONArray items;
    for (int i = 1; i <= 6; ++i) items.push_back(mailItem("mail-" + std::to_string(i), "text " + std::to_string(i)));
    fillMailbox(std::move(items));
    auto first = ingestDevice();
    auto second = ingestDevice();
    const std::uint64_t before = lastRequest();
    // Each model is run by one thread only, the first by this thread and the second by the main
    // one. The join below has to come before any look at the first model.
    std::thread other([&] { first.parts->rt.run(first.model->pullMailbox(true), std::chrono::seconds(60)); });
    second.parts->rt.run(second.model->pullMailbox(true), std::chrono::seconds(60));
    other.join();
    EXPECT_EQ(waitingIds(), "");

    // Who won each claim (the first claim of an id), and whose session
    // pushed the note that carries it.
    std::map<std::string, std::string> granted;
    std::map<std::string, std::set<std::string>> pushedBy;
    // A claim names its device in the body, while a record push is known only by its session
    // token. This map joins the two, so pushes and claims can be compared by device.
    const std::map<std::string, std::string> sessionOf{
        {"Bearer " + std::string(first.model->identity->sessionToken()->view()), first.model->mailboxClaimDevice},
        {"Bearer " + std::string(second.model->identity->sessionToken()->view()), second.model->mailboxClaimDevice}};
    for (const fixtures::CapturedRequest& request : fake().requests(before)) {
        if (request.method == "POST" && request.path == "/v1/claim") {
            const JSONValue body = JSONValue::parse(request.body);
            // try_emplace keeps the first entry, so a later claim of the same id by the other
            // computer does not replace the winner.
            granted.try_emplace(*body.find("id")->stringValue(), *body.find("deviceId")->stringValue());
        }
        if (request.method == "PUT" && request.path == "/v1/sync/records") {
            for (int i = 1; i <= 6; ++i) {
                const std::string id = "mail-" + std::to_string(i);
                // The quotes make the search match a whole id, so a longer id that starts the same
                // would not count.
                if (request.body.find("\"" + id + "\"") != std::string::npos) {
                    pushedBy[id].insert(sessionOf.at(*request.header("Authorization")));
                }
            }
        }
    }
    for (int i = 1; i <= 6; ++i) {
        const std::string id = "mail-" + std::to_string(i);
        ASSERT_TRUE(granted.contains(id)) << id;
        // The pushing devices must be exactly the one that won the claim. A set is used because
        // the winner may push the same note more than once.
        EXPECT_EQ(pushedBy[id], std::set<std::string>{granted[id]}) << id;
        // The sum may be 1 or 2, as the other computer may or may not have received the note
        // through sync by now. The next two checks rule out a double on either one.
        EXPECT_EQ(notesFiledAs(*first.model, id) + notesFiledAs(*second.model, id) >= 1u, true) << id;
        EXPECT_LE(notesFiledAs(*first.model, id), 1u) << id;
        EXPECT_LE(notesFiledAs(*second.model, id), 1u) << id;
    }
}

}  // namespace mailbox_pull_tests
}  // namespace vevu
