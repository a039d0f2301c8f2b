// A banner's Complete clicked while the vault is locked, or while it is
// being unlocked, against the fake identity service: the todo is ticked off
// once the key is there, by the unlock's own step or by the click itself,
// and the recorded completion is gone afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "reminders/LocalReminder.hpp"
#include "reminders/NotificationCenter.hpp"
#include "reminders/ReminderCompletions.hpp"
#include "support/LogCapture.hpp"
#include "support/TodoFixtures.hpp"
#include "tests/Vevu/model/VaultKeysFixture.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace reminder_unlock_tests {

using fixtures::SyncedDevice;

constexpr double kBillsMadeAt = 1'600'000'000'000;

class ReminderUnlockTest : public fixtures::VaultKeysTest {
protected:
    // A locked device of an account whose vault holds one open todo.
    SyncedDevice lockedWithBills() {
        VaultSnapshot snapshot = VaultSnapshot::fromJSON(knownVaultSnapshot({"note-1"}));
        snapshot.todos.push_back(Seal::todo(fixtures::openTodoMadeAt(kBillsMadeAt, "todo-bills", "Pay the bills"),
                                            fixtures::knownVault().dek));
        storeSnapshot(snapshot.toJSON());
        return lockedDevice();
    }
    static void completeBills(SyncedDevice& device) {
        NotificationRequest request{.identifier = std::string(LocalReminder::requestPrefix) + "todo-bills",
                                    .content = {},
                                    .trigger = std::nullopt};
        request.content.userInfo.set(std::string(LocalReminder::todoIdKey), JSONValue("todo-bills"));
        device.parts->reminders.didReceive({std::string(LocalReminder::completeAction), request});
    }
    static Todo bills(const SyncedDevice& device) {
        return VaultWrites::findTodo("todo-bills", device.model->remoteSnapshot.get(), fixtures::knownVault().dek);
    }
    static std::vector<std::string> recorded(SyncedDevice& device) {
        return ReminderCompletions(device.parts->settings).ids();
    }
    // The whole-snapshot writes the fake received after `after`.
    [[nodiscard]] std::size_t snapshotPuts(std::uint64_t after) const {
        std::size_t puts = 0;
        // The whole line has to match, so a PUT to a longer path such as /v1/sync/records does not
        // count.
        for (const std::string& line : requestLines(after))
            if (line == "PUT /v1/sync") ++puts;
        return puts;
    }
};

TEST_F(ReminderUnlockTest, ACompleteWhileLockedIsAppliedOnceByTheUnlocksStep) {
    SyncedDevice device = lockedWithBills();
    AppModel& model = *device.model;
    const std::size_t saves = device.local().saved.size();

    completeBills(device);
    // Lets the click's own attempt run to its end. It finds no key, so the completion stays
    // recorded and the number of saves does not change.
    device.parts->rt.drain();
    EXPECT_EQ(recorded(device), std::vector<std::string>{"todo-bills"});
    EXPECT_EQ(device.local().saved.size(), saves) << "nothing is written while locked";

    const std::uint64_t marker = lastRequest();
    fixtures::LogCapture log;
    device.parts->rt.run(model.unlockWithPassphrase(fixtures::knownPassphrase()));

    EXPECT_EQ(bills(device).status, TodoStatus::done());
    EXPECT_EQ(recorded(device), std::vector<std::string>{});
    // One write shows that the completion was applied a single time, by the unlock's step.
    EXPECT_EQ(snapshotPuts(marker), 1U);
    EXPECT_TRUE(log.contains("reminder completions")) << log.text();
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

TEST_F(ReminderUnlockTest, ACompleteDuringTheKeyDerivationWaitsForTheUnlocksStep) {
    SyncedDevice device = lockedWithBills();
    AppModel& model = *device.model;
    fixtures::DerivationGate gate;
    // Set before the unlock is spawned, so the derivation stops at the gate and the click falls
    // into the time when there is still no key.
    model.beforeKeyDerivation = gate.hook();

    const auto unlocking =
        async::spawn(device.parts->rt.runtime, model.unlockWithPassphrase(fixtures::knownPassphrase()));
    awaitDerivation(device, gate);
    completeBills(device);
    device.parts->rt.drain();
    EXPECT_EQ(recorded(device), std::vector<std::string>{"todo-bills"});
    // Released only after the recorded completion was checked; from here the unlock gets its key
    // and its own step takes the completion up.
    gate.release();
    ASSERT_TRUE(device.parts->rt.runUntilDone(unlocking));

    EXPECT_EQ(bills(device).status, TodoStatus::done());
    EXPECT_EQ(recorded(device), std::vector<std::string>{});
}

TEST_F(ReminderUnlockTest, ACompleteOnceTheKeyIsInIsAppliedByTheClickAlone) {
    SyncedDevice device = lockedWithBills();
    AppModel& model = *device.model;
    // Gives the unlock a change of its own to push. The delayed PUT below then holds the unlock
    // open after the key is in, which is the moment the click has to hit.
    model.needsPush.set(true);
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync").method("PUT").delay(0.5));
    const std::uint64_t marker = lastRequest();

    const auto unlocking =
        async::spawn(device.parts->rt.runtime, model.unlockWithPassphrase(fixtures::knownPassphrase()));
    ASSERT_TRUE(pumpUntil(device, [&] { return snapshotPuts(marker) == 1; }));  // the pending push
    completeBills(device);
    ASSERT_TRUE(device.parts->rt.runUntilDone(unlocking));
    ASSERT_TRUE(pumpUntil(device, [&] { return bills(device).status == TodoStatus::done(); }));
    // Waits for the last queued write, push included. Counting earlier could miss a PUT that was
    // still on its way.
    ASSERT_TRUE(device.parts->rt.runUntilDone(*model.vaultWriteTail.get()));  // its push too

    EXPECT_EQ(recorded(device), std::vector<std::string>{});
    // One PUT for the pending change and one for the completion. A third would mean that the
    // unlock's step and the click had both applied it.
    EXPECT_EQ(snapshotPuts(marker), 2U) << "the pending push and one completion";
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

}  // namespace reminder_unlock_tests
}  // namespace vevu
