// The cloud refresh cycle, the hooks that start it (activation, the network
// path), the sync standing and the status line: on the fake clock, against
// the fake service on loopback where the cycle reaches it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "model/VaultConfigV2.hpp"
#include "support/AppModelFixture.hpp"
#include "tests/Vevu/model/IngestModelFixture.hpp"

namespace vevu {
namespace cloud_refresh_tests {

// Checks when a cloud refresh starts, what one cycle requests, and how its outcome shows in the
// failure count and the status line. The hook tests build a model that passes the refresh's gate
// and take the time of the last pull as the sign that a refresh started; the cycle it queues is
// not pumped there, so they need no service. The cycle tests run the cycle to its end against the
// fake service and count the requests made since a marker. Time moves by exact steps on a fake
// clock, so limits can be tried on both sides. Wall readings are in milliseconds, advances in
// seconds.
constexpr double minute = 60'000;

// A launched, signed-in model with a vault, on no service: the gate of the
// refresh lets it through, and nothing here pumps the cycle it starts.
struct GatedModel {
    // Declared before the model, which is built from it and, as members are destroyed in reverse
    // order, goes away first.
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

    GatedModel() {
        model->bootstrapped.set(true);
        model->signedIn.set(true);
        model->vaultConfig.set(VaultConfigV2::fromJSON(fixtures::syncedVaultConfig()));
    }
    [[nodiscard]] double now() const { return parts.rt.clock.nowMillis(); }
    // An exact comparison works because the fake clock stands still between the refresh and the
    // check. The clock must have moved since any earlier pull, or that one would pass for a new
    // one. A model that never pulled gives false, since an empty optional equals no number.
    [[nodiscard]] bool refreshedNow() const { return model->lastCloudPull.get() == now(); }
};

TEST(CloudRefreshHooks, ActivationRefreshesOnlineOnceTheLastPullIsFiveSecondsOld) {
    struct Case {
        std::string name;
        std::optional<double> lastPullAge;  // none: never pulled
        bool online;
        bool refreshes;
    };
    const std::vector<Case> cases{
        {"never pulled", std::nullopt, true, true}, {"3 s after the last pull", 3, true, false},
        {"just under 5 s", 4.999, true, false},     {"5 s", 5, true, true},
        {"offline, long after", 600, false, false}, {"offline, never pulled", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        GatedModel g;
        if (c.lastPullAge) {
            g.model->refresh(0);
            // Gives the pull just made its age: 4.999 seconds falls short of the five that
            // activation asks for, 5 is enough.
            g.parts.rt.clock.advance(*c.lastPullAge);
        }
        if (!c.online) g.model->setPathOnline(false);
        const std::optional<double> before = g.model->lastCloudPull.get();
        g.model->appBecameActive();
        EXPECT_EQ(g.refreshedNow(), c.refreshes) << c.name;
        // A false answer alone would also fit a stamp that was cleared or moved to some other
        // time, so the old value is compared as well.
        if (!c.refreshes) {
            EXPECT_EQ(g.model->lastCloudPull.get(), before) << c.name;
        }
    }
}

// The activation's age is the continuous clock's: a wall clock set back an
// hour neither holds it off nor lets it run early.
TEST(CloudRefreshHooks, ActivationFollowsTheContinuousClockNotTheWallClock) {
    GatedModel g;
    g.model->refresh(0);
    // The last pull keeps its stamp while the wall clock goes back an hour. Judged by the wall
    // clock its age after the next step would be -3597 seconds, and activation would be held off
    // for about an hour.
    g.parts.rt.clock.setWallMillis(g.now() - 60 * minute);
    g.parts.rt.clock.advance(3);
    g.model->appBecameActive();
    EXPECT_FALSE(g.refreshedNow());
    // 3 + 2 makes the five seconds on the continuous clock.
    g.parts.rt.clock.advance(2);
    g.model->appBecameActive();
    EXPECT_TRUE(g.refreshedNow());
}

TEST(CloudRefreshHooks, ThePathChangesOnlineAndRefreshesWhenItComesBack) {
    struct Case {
        std::string name;
        bool lostFirst;
        std::int64_t failures;
        double lastPullAge;
        bool comesBack;  // else: the same value again
        // What setPathOnline returns: true when the value changed, false when it was the same
        // again.
        bool answers;
        bool refreshes;
    };
    // A return refreshes when the last pull is more than a second old: 1 second is not enough,
    // 1.001 is. With two failures counted that limit does not hold, and 0.5 seconds will do.
    const std::vector<Case> cases{
        {"the same value again", false, 2, 30, true, false, false},
        {"lost", false, 0, 30, false, true, false},
        {"lost twice", true, 0, 30, false, false, false},
        {"back after two failures, a moment after a cycle", true, 2, 0.5, true, true, true},
        {"back without failures, 1 s after a cycle", true, 0, 1, true, true, false},
        {"back without failures, just over 1 s after", true, 0, 1.001, true, true, true},
    };
    for (const Case& c : cases) {
        GatedModel g;
        if (c.lostFirst) g.model->setPathOnline(false);
        // Runs with the path down as well, so that there is a pull of known age when the path
        // comes back.
        g.model->refresh(0);
        g.parts.rt.clock.advance(c.lastPullAge);
        g.model->syncFailures.set(c.failures);
        const std::optional<double> before = g.model->lastCloudPull.get();

        EXPECT_EQ(g.model->setPathOnline(c.comesBack), c.answers) << c.name;
        EXPECT_EQ(g.model->online.get(), c.comesBack) << c.name;
        EXPECT_EQ(g.model->pathOnline, c.comesBack) << c.name;
        EXPECT_EQ(g.refreshedNow(), c.refreshes) << c.name;
        if (!c.refreshes) {
            EXPECT_EQ(g.model->lastCloudPull.get(), before) << c.name;
        }
        if (c.comesBack && c.answers) {
            EXPECT_EQ(g.model->syncFailures.get(), 0) << c.name;
        }
        if (!c.answers) {
            // A repeated value leaves the count as it was, such as the 2 of the first row.
            EXPECT_EQ(g.model->syncFailures.get(), c.failures) << c.name;
        }
    }
}

TEST(CloudRefreshHooks, TheStatusLineFollowsTheStanding) {
    struct Case {
        std::string name;
        std::function<void(AppModel&)> set;
        std::string withoutSync;
        std::string withSync;  // synced five minutes ago
    };
    // Offline wins over failing, and failing shows from the second failure on; a single one still
    // reads as synced. The time of the last sync is added to the offline and failing lines but not
    // to the signed-out and locked ones.
    const std::vector<Case> cases{
        {"signed out", [](AppModel& m) { m.signedIn.set(false); }, "Signed out", "Signed out"},
        {"locked", [](AppModel& m) { m.dek.set(std::nullopt); }, "Locked", "Locked"},
        {"offline", [](AppModel& m) { m.setPathOnline(false); }, "Offline", "Offline. Synced 5m ago"},
        {"offline and failing",
         [](AppModel& m) {
             m.setPathOnline(false);
             m.syncFailures.set(3);
         },
         "Offline", "Offline. Synced 5m ago"},
        {"two failures", [](AppModel& m) { m.syncFailures.set(2); }, "Not syncing", "Not syncing. Synced 5m ago"},
        {"one failure", [](AppModel& m) { m.syncFailures.set(1); }, "Not synced yet", "Synced 5m ago"},
        {"synced", [](AppModel&) {}, "Not synced yet", "Synced 5m ago"},
    };
    for (const Case& c : cases) {
        GatedModel g;
        // Without a key the line would read Locked, so every row starts with one and the locked
        // row takes it away.
        g.model->dek.set(crypto::SymmetricKey::random());
        c.set(*g.model);
        EXPECT_EQ(g.model->syncStatusLine(g.now()), c.withoutSync) << c.name;
        g.model->setLastSyncedAt(g.now() - 5 * minute);
        EXPECT_EQ(g.model->syncStatusLine(g.now()), c.withSync) << c.name;
    }
}

TEST(CloudRefreshHooks, CanSyncNeedsEveryGate) {
    GatedModel g;
    EXPECT_TRUE(g.model->canSync());
    g.model->setPathOnline(false);
    EXPECT_FALSE(g.model->canSync());
    // Back online first, so that the missing vault is the one reason left for the second refusal.
    g.model->setPathOnline(true);
    g.model->vaultConfig.set(std::nullopt);
    EXPECT_FALSE(g.model->canSync());
}

class CloudRefreshCycleTest : public fixtures::IngestModelTest {};

TEST_F(CloudRefreshCycleTest, ServiceDownCountsFailedCyclesAndThePathComingBackClearsThem) {
    auto device = ingestDevice();
    AppModel& model = *device.model;
    fixtures::ModelRuntime& rt = device.parts->rt;
    int beats = 0;
    // Counts the changes of the failure count: to 1, to 2 and back to 0 make the three beats
    // expected in the end.
    model.onBeatChange = [&] { ++beats; };
    rt.clock.advance(300);
    // Far more drops than these cycles can use up, so the service stays down until the switches
    // are cleared.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/").count(1000).dropBefore());

    rt.run(model.cloudRefreshCycle());
    EXPECT_EQ(model.syncFailures.get(), 1);
    EXPECT_EQ(beats, 1);
    EXPECT_EQ(model.syncStatusLine(rt.clock.nowMillis()), "Synced 5m ago");

    rt.run(model.cloudRefreshCycle());
    EXPECT_EQ(model.syncFailures.get(), 2);
    EXPECT_EQ(beats, 2);
    EXPECT_EQ(model.syncStatusLine(rt.clock.nowMillis()), "Not syncing. Synced 5m ago");
    EXPECT_EQ(model.errorMessage.get(), std::nullopt) << "the cycle shows nothing";

    // Signed out meanwhile: the failure is not counted.
    model.signedIn.set(false);
    rt.run(model.cloudRefreshCycle());
    model.signedIn.set(true);
    EXPECT_EQ(model.syncFailures.get(), 2);
    EXPECT_EQ(beats, 2);

    // The path drops and comes back: the count clears and a cycle starts at
    // once, although the last one started a moment ago.
    model.refresh(0);
    // 0.2 seconds is within the one-second limit, so it is the two counted failures that let the
    // returning path start a cycle.
    rt.clock.advance(0.2);
    fake().clearSwitches();
    EXPECT_TRUE(model.setPathOnline(false));
    EXPECT_EQ(model.syncStatusLine(rt.clock.nowMillis()), "Offline. Synced 5m ago");
    const std::uint64_t before = lastRequest();
    EXPECT_TRUE(model.setPathOnline(true));
    EXPECT_EQ(model.syncFailures.get(), 0);
    EXPECT_EQ(beats, 3);
    // The stamp moves inside setPathOnline itself, before the loop has run the queued cycle.
    EXPECT_EQ(model.lastCloudPull.get(), rt.clock.nowMillis());
    rt.drain();
    ASSERT_TRUE(
        rt.main.runUntil([&] { return requestsTo("GET /v1/sync/records", before) > 0; }, std::chrono::seconds(20)));
    EXPECT_EQ(model.syncFailures.get(), 0);
    EXPECT_EQ(beats, 3) << "a count that stays 0 does not beat";
}

TEST_F(CloudRefreshCycleTest, ARecordStepThatSucceedsClearsTheCount) {
    auto device = ingestDevice();
    AppModel& model = *device.model;
    // One good cycle takes the count from 4 straight to 0, not down by one.
    model.syncFailures.set(4);
    device.parts->rt.run(model.cloudRefreshCycle());
    EXPECT_EQ(model.syncFailures.get(), 0);
}

TEST_F(CloudRefreshCycleTest, ALockedCycleRunsOnlyTheRoundAndTheWaitingCheck) {
    fillMailbox({fixtures::mailItem("mail-1", "one"), fixtures::mailItem("mail-2", "two")});
    auto device = ingestDevice();
    AppModel& model = *device.model;
    model.dek.set(std::nullopt);
    const std::uint64_t before = lastRequest();

    device.parts->rt.run(model.cloudRefreshCycle());
    EXPECT_EQ(requestsTo("GET /v1/status", before), 1u);
    EXPECT_EQ(requestsTo("GET /v1/pending", before), 0u);
    // The number comes without a request for the items themselves, and both are still in the
    // mailbox at the end.
    EXPECT_EQ(model.waitingCaptures.get(), 2);
    EXPECT_EQ(model.lastMailboxPull.get(), std::nullopt);
    EXPECT_EQ(model.lastNudgeRetry.get(), std::nullopt);
    EXPECT_EQ(waitingIds(), "mail-1 mail-2");
}

TEST_F(CloudRefreshCycleTest, TheMailboxAndTheNudgeQueueRunOnlyWhenTheirTimeHasCome) {
    struct Case {
        std::string name;
        double gap;  // seconds between two cycles
        std::size_t mailboxPulls;
        int nudgeRuns;
    };
    // The mailbox is due again at exactly 55 seconds, the nudge queue only past 60. So 60 gives
    // two pulls but one run, and 60.001 gives two of each.
    const std::vector<Case> cases{
        {"50 s apart", 50, 1, 1}, {"just under 55 s", 54.999, 1, 1}, {"55 s", 55, 2, 1},
        {"60 s", 60, 2, 1},       {"just over 60 s", 60.001, 2, 2},
    };
    for (const Case& c : cases) {
        auto device = ingestDevice();
        AppModel& model = *device.model;
        int nudgeRuns = 0;
        // The time of the last retry is written when the queue runs, so its changes count the
        // runs.
        const auto token = model.lastNudgeRetry.observe([&](const auto&) { ++nudgeRuns; });
        const std::uint64_t before = lastRequest();
        device.parts->rt.run(model.cloudRefreshCycle());
        device.parts->rt.advance(c.gap);
        device.parts->rt.run(model.cloudRefreshCycle());
        EXPECT_EQ(requestsTo("GET /v1/pending", before), c.mailboxPulls) << c.name;
        EXPECT_EQ(nudgeRuns, c.nudgeRuns) << c.name;
        // The observer writes to a local that is destroyed before the device and its model, so it
        // has to be removed within the pass.
        model.lastNudgeRetry.unobserve(token);
    }
}

}  // namespace cloud_refresh_tests
}  // namespace vevu
