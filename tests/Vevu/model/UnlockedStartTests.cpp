// What an unlock opens against the fake identity service: the security
// state, the recovery kit while it is not confirmed, the catalog, the work
// that waited for the key, and the trace lines of every step, also long
// after launch.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/DeviceSecurityState.hpp"
#include "model/JSONValue.hpp"
#include "support/FakeMicCapture.hpp"
#include "support/LogCapture.hpp"
#include "tests/Vevu/model/VaultKeysFixture.hpp"

namespace vevu {
namespace unlocked_start_tests {

using fixtures::SyncedDevice;

// Each test starts from a locked device whose vault holds one note, sets the state it cares about,
// and then unlocks with the known passphrase.
class UnlockedStartTest : public fixtures::VaultKeysTest {
protected:
    [[nodiscard]] SyncedDevice vaultDevice(bool withKit = true) {
        // The snapshot is stored before the device is made, so the later unlock has a catalog to
        // open. withKit decides whether it carries a sealed recovery kit.
        storeSnapshot(knownVaultSnapshot({"note-1"}, withKit));
        return lockedDevice();
    }
    static void unlock(SyncedDevice& device) {
        // Runs the unlock to its end, so a test may check the results straight after. The lock
        // test spawns the unlock instead, because it has to act halfway.
        device.parts->rt.run(device.model->unlockWithPassphrase(fixtures::knownPassphrase()));
    }
};

// Where the trace line of `label` begins, or npos.
std::size_t lineOf(const std::string& text, const std::string& label) {
    // The space after the label keeps it from matching the start of a longer word. Callers must
    // test for npos themselves: it is the largest size_t and compares as later than every real
    // position.
    return text.find("[boot] notice: " + label + " ");
}

TEST_F(UnlockedStartTest, AnUnlockInstallsTheKeyRecordsItAndResetsTheMailboxClock) {
    SyncedDevice device = vaultDevice();
    AppModel& model = *device.model;
    // Both values are left over from before the unlock. They are set so that the 0 and the empty
    // value below can only come from a reset.
    model.waitingCaptures.set(4);
    model.lastMailboxPull.set(1'600'000'000'000);
    device.parts->rt.clock.setWallMillis(1'700'000'123'456.5);

    unlock(device);

    EXPECT_EQ(model.dek.get(), fixtures::knownVault().dek);
    EXPECT_EQ(fixtures::ids(model.notes.get()), std::vector<std::string>{"note-1"});
    EXPECT_EQ(model.waitingCaptures.get(), 0);
    EXPECT_EQ(model.lastMailboxPull.get(), std::nullopt);
    // The unlock time keeps its half millisecond.
    EXPECT_EQ(model.security->lastUnlockAt, 1'700'000'123'456.5);
    EXPECT_FALSE(model.security->hasWrappedDek);
    const std::optional<std::string> saved = device.keys().item(KeyStore::securityAccount);
    ASSERT_TRUE(saved.has_value());
    // The stored text is parsed back and compared as a whole, so a field that was lost or changed
    // on its way into the key store would show here.
    EXPECT_EQ(DeviceSecurityState::fromJSON(JSONValue::parse(*saved)), model.security.get());
}

TEST_F(UnlockedStartTest, TheKitIsOfferedUntilConfirmedAndOnlyWhenItOpens) {
    const std::string code(fixtures::knownRecoveryCode().view());
    struct Case {
        const char* name;
        bool acknowledged;
        bool withKit;
        std::optional<std::string> kitAfter;
    };
    // The third case pins what happens without a sealed kit: the value shown before is left alone,
    // neither cleared nor replaced, and the unlock still succeeds.
    const std::vector<Case> cases = {
        {"not confirmed", false, true, code},
        {"confirmed", true, true, std::nullopt},
        {"no sealed kit in the configuration", false, false, "kit shown before"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new device for each case, so a kit or key from the case before cannot make the next
        // one pass.
        SyncedDevice device = vaultDevice(test.withKit);
        AppModel& model = *device.model;
        model.recoveryAcknowledged.set(test.acknowledged);
        if (!test.withKit) model.recoveryKit.set("kit shown before");

        unlock(device);

        EXPECT_EQ(model.recoveryKit.get(), test.kitAfter);
        EXPECT_TRUE(model.dek->has_value()) << "the unlock goes on";
        EXPECT_EQ(model.notes->size(), 1U);
    }
}

TEST_F(UnlockedStartTest, TheKitIsOfferedAgainAfterALockUntilItIsConfirmed) {
    SyncedDevice device = vaultDevice();
    AppModel& model = *device.model;
    unlock(device);
    ASSERT_TRUE(model.recoveryKit->has_value());
    // Locking takes the kit out of the model but does not count as confirming it, so the next
    // unlock offers it again.
    model.lockVault();
    EXPECT_EQ(model.recoveryKit.get(), std::nullopt);
    unlock(device);
    EXPECT_TRUE(model.recoveryKit->has_value());

    // Clearing the kit is not what ends the offer, since the lock above cleared it too and it came
    // back. The acknowledgement set on the next line makes the difference.
    model.setRecoveryKit(std::nullopt);
    model.setRecoveryAcknowledged(true);
    model.lockVault();
    unlock(device);
    EXPECT_EQ(model.recoveryKit.get(), std::nullopt);
}

TEST_F(UnlockedStartTest, TheStepsAreTracedInOrderAndThePendingPushOnlyWhenChangesWait) {
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "changes wait" : "nothing waits");
        SyncedDevice device = vaultDevice();
        AppModel& model = *device.model;
        model.needsPush.set(waiting);
        // Capture starts after the device is set up and just before the unlock, so lines from the
        // set-up cannot be taken for steps of the unlock.
        fixtures::LogCapture log;

        unlock(device);

        const std::string text = log.text();
        const std::vector<std::string> order = {"unlocked start",       "load catalog (decrypt)", "load shared brains",
                                                "drain listener queue", "reminder completions",   "unlocked done"};
        // Starts at 1 because each step is compared with the one before it. The first label needs
        // no check of its own: if its line were absent, npos would fail the less-than.
        for (std::size_t step = 1; step < order.size(); ++step) {
            EXPECT_NE(lineOf(text, order[step]), std::string::npos) << order[step] << "\n" << text;
            EXPECT_LT(lineOf(text, order[step - 1]), lineOf(text, order[step])) << order[step] << "\n" << text;
        }
        EXPECT_TRUE(log.contains("notes=1 todos=0\n")) << text;
        const std::size_t push = lineOf(text, "pending push");
        // Checks both directions: the push line must appear when changes wait and must be absent
        // when none do.
        EXPECT_EQ(push != std::string::npos, waiting) << text;
        if (waiting) {
            // The push has a fixed place, after the shared brains are loaded and before the
            // listener queue is drained.
            EXPECT_LT(lineOf(text, "load shared brains"), push);
            EXPECT_LT(push, lineOf(text, "drain listener queue"));
            EXPECT_FALSE(model.needsPush.get()) << "the pending change was pushed";
            EXPECT_EQ(model.notice.get(), std::string(AppModel::syncedText));
        }
    }
}

TEST_F(UnlockedStartTest, AnUnlockLongAfterLaunchReopensTheTraceWindow) {
    SyncedDevice device = vaultDevice();
    AppModel& model = *device.model;
    // Ten minutes, 600'000 ms, are added to the real system time and not to a fixed date, so the
    // model's clock is well past the launch whenever the test runs.
    const double tenMinutesFromNow =
        std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count() +
        600'000;
    device.parts->rt.clock.setWallMillis(tenMinutesFromNow);
    fixtures::LogCapture log;
    model.trace.bootMark("cloud refresh start");
    // Needed before the unlock: if this mark were still logged, the lines found below would not
    // show that the window was opened again.
    ASSERT_FALSE(log.contains("cloud refresh start")) << "the launch's window has closed";

    unlock(device);

    EXPECT_NE(lineOf(log.text(), "unlocked start"), std::string::npos) << log.text();
    EXPECT_NE(lineOf(log.text(), "unlocked done"), std::string::npos) << log.text();
}

TEST_F(UnlockedStartTest, ANoteLinkAndAnArmedVoiceCaptureAreTakenOnceByTheUnlock) {
    SyncedDevice device = vaultDevice();
    AppModel& model = *device.model;
    model.pendingNoteLink.set("note-1");
    model.armVoiceVevu.set(true);

    unlock(device);

    // Both requests must be used up, or the next unlock would open the link and start the
    // microphone a second time.
    EXPECT_EQ(model.pendingNoteLink.get(), std::nullopt);
    EXPECT_FALSE(model.armVoiceVevu.get());
    EXPECT_TRUE(model.isRecording.get()) << "the armed voice capture records";
    EXPECT_EQ(static_cast<fixtures::FakeMicCapture&>(*model.mic).starts, 1);
}

TEST_F(UnlockedStartTest, ALockDuringTheCatchUpLeavesTheLaterStepsWithoutAKey) {
    SyncedDevice device = vaultDevice();
    AppModel& model = *device.model;
    // The pending change is what makes the unlock send the PUT that the test waits for below.
    model.needsPush.set(true);
    model.armVoiceVevu.set(true);
    // The delay keeps the push under way long enough for the lock to fall in the middle of the
    // unlock.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync").method("PUT").delay(0.5));
    const std::uint64_t before = lastRequest();
    fixtures::LogCapture log;

    const auto unlocking =
        async::spawn(device.parts->rt.runtime, model.unlockWithPassphrase(fixtures::knownPassphrase()));
    // Waits until the service has seen the PUT, so the lock comes after the key was installed and
    // before the catch-up is over.
    ASSERT_TRUE(pumpUntil(device, [&] {
        for (const std::string& line : requestLines(before))
            if (line == "PUT /v1/sync") return true;
        return false;
    }));
    model.lockVault();
    ASSERT_TRUE(device.parts->rt.runUntilDone(unlocking));

    // The rest of the unlock must not put the key back after the lock.
    EXPECT_FALSE(model.dek->has_value());
    EXPECT_TRUE(model.armVoiceVevu.get()) << "armed for the next unlock";
    EXPECT_TRUE(log.contains("unlocked done at")) << log.text();
    // The steps run on to the closing trace line, but the lock has emptied the catalog, so the
    // count is 0 where an undisturbed unlock reports one note.
    EXPECT_TRUE(log.contains("notes=0 todos=0\n")) << log.text();
    EXPECT_FALSE(model.isBusy.get());
}

}  // namespace unlocked_start_tests
}  // namespace vevu
