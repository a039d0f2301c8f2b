// The launch sequence against the fake identity service over loopback: what
// the stored record and session lead to (none, the same account, another
// account, a refused session, no service), the "Opened files" folder
// removed on every call, and the gate in front of the cloud refresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/vault/OpenedFiles.hpp"
#include "support/LogCapture.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/LegacyVaultFixture.hpp"

namespace vevu {
namespace launch_tests {

using fixtures::FakeSwitchPlan;
using fixtures::SyncedDevice;

VevuAccount storedAccount(std::string id) {
    VevuAccount account;
    account.id = std::move(id);
    account.email = account.id + "@example.test";
    account.timeZone = "Europe/Berlin";
    return account;
}

// A record as an earlier run left it: the account, a snapshot with one note
// whose configuration only its settings carry.
LocalVaultRecord storedRecord(std::optional<VevuAccount> account) {
    // Revision 3, time 1000. The last argument leaves out the top-level vault, so a launch that
    // finds a configuration must have looked into the settings.
    JSONValue snapshot = fixtures::wholeSnapshot(3, 1000, {"note-old"}, false);
    snapshot.objectValue()->set("settings", JSONValue(JSONObject{{"vault", fixtures::syncedVaultConfig()}}));
    LocalVaultRecord record;
    record.account = std::move(account);
    record.snapshot = VaultSnapshot::fromJSON(std::move(snapshot));
    // Nothing waits to be sent, so a request seen at launch cannot come from a pending push.
    record.needsPush = false;
    return record;
}

// Members are built in the order they are declared and destroyed in reverse: the folder exists
// before its path goes into the variable, and outlasts it. Both are ready before SetUp() runs, so
// a model made in a test sees the private runtime folder.
class LaunchTest : public fixtures::SyncedModelTest {
protected:
    fixtures::TempFolder runtimeFolder_{"vevu-runtime"};
    fixtures::ScopedVariable runtimeVariable_{"XDG_RUNTIME_DIR", runtimeFolder_.path().string()};

    [[nodiscard]] std::filesystem::path openedFiles() const { return openedfiles::folderIn(runtimeFolder_.path()); }
    // The copy lies in a subfolder, so removing the opened files has to work recursively.
    void leaveOpenedCopy() const {
        std::filesystem::create_directories(openedFiles() / "copy-1");
        std::ofstream(openedFiles() / "copy-1" / "report.pdf") << "clear";
    }

    // A model of a fresh process over the fake service, with what an
    // earlier run left: the record and the session item.
    [[nodiscard]] SyncedDevice launchDevice(std::optional<LocalVaultRecord> record,
                                            std::optional<std::string> session) {
        // The record and the session item are put in place after the model is made, but before
        // anything runs: bootstrap(), which the caller starts, is what reads them.
        SyncedDevice device;
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake().origin());
        device.model = device.parts->makeModel(endpoints);
        device.local().stored = std::move(record);
        if (session) device.keys().hold(KeyStore::sessionAccount, *session);
        return device;
    }

    [[nodiscard]] std::string sessionOfAccount() const { return fake().openSession(account().accountId); }
};

TEST_F(LaunchTest, WithoutASessionTheStoredVaultIsAdoptedAndNothingIsAsked) {
    // No session item, and one that is not text: neither is a token.
    for (const std::optional<std::string>& session :
         {std::optional<std::string>(), std::optional<std::string>("\xff\xfe")}) {
        SyncedDevice device = launchDevice(storedRecord(storedAccount("acct-old")), session);
        AppModel& model = *device.model;
        // No security state is stored, only the key item. The flag checked below must therefore
        // follow the item that is really there.
        device.keys().hold(KeyStore::dekAccount, "wrapped");
        // Requests made by the setup come before this mark, so the empty list below speaks of the
        // launch alone.
        const std::uint64_t before = lastRequest();
        // A capture for each round, so that a line logged for the first session value cannot
        // satisfy the check for the second.
        fixtures::LogCapture log;

        device.parts->rt.run(model.bootstrap());

        EXPECT_EQ(requestLines(before), std::vector<std::string>{});
        EXPECT_TRUE(model.bootstrapped.get());
        EXPECT_FALSE(model.signedIn.get());
        EXPECT_FALSE(model.identity->sessionToken().has_value());
        // The account stays known although nobody is signed in: being signed in hangs on the
        // session, not on the record.
        EXPECT_EQ(model.account.get(), storedAccount("acct-old"));
        EXPECT_TRUE(model.vaultExists.get()) << "the configuration kept in the settings counts";
        EXPECT_TRUE(model.vaultLookupSettled.get());
        EXPECT_TRUE(model.security->hasWrappedDek);
        EXPECT_EQ(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "note-old");
        EXPECT_TRUE(log.contains("ms notes=1 todos=0 attachments=0 signedIn=false\n")) << log.text();
    }
}

TEST_F(LaunchTest, TheSameAccountIsSignedInAndPulledWithoutAnotherSave) {
    seedVault();
    // This note exists on the service only, so finding it in the snapshot shows that the launch
    // pulled.
    noteFromAnotherDevice("note-web");
    VevuAccount same = storedAccount(account().accountId);
    same.email = account().email;
    SyncedDevice device = launchDevice(std::nullopt, sessionOfAccount());
    AppModel& model = *device.model;
    fixtures::LogCapture log;

    device.parts->rt.run(model.bootstrap());

    EXPECT_TRUE(model.signedIn.get());
    ASSERT_TRUE(model.account->has_value());
    EXPECT_EQ(model.account.get()->id, account().accountId);
    EXPECT_EQ(model.identity->vaultAccountId(), account().accountId);
    EXPECT_EQ(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "note-web");
    EXPECT_TRUE(log.contains("signedIn=true\n")) << log.text();
    // Positions in the one log text stand for the order in time: the identity answer comes before
    // the first pull, and the launch counts as ended only after both.
    const std::string text = log.text();
    EXPECT_LT(text.find("bootstrap start"), text.find("identity me took"));
    EXPECT_LT(text.find("identity me took"), text.find("first pull took"));
    EXPECT_LT(text.find("first pull took"), text.find("bootstrapped at"));
}

TEST_F(LaunchTest, AnotherAccountAtLaunchResetsBeforeItIsStoredThenPullsAndSaves) {
    seedVault();
    // The record belongs to "acct-old" while the session belongs to the fixture's account; this
    // mismatch is what makes the launch reset the device.
    SyncedDevice device = launchDevice(storedRecord(storedAccount("acct-old")), sessionOfAccount());
    AppModel& model = *device.model;
    // A sealed file and a wrapped key of the old account. Both must go, since neither belongs to
    // the new account's vault.
    const std::filesystem::path oldFile = model.local->folder() / "Files" / "att-old.sealed";
    std::filesystem::create_directories(oldFile.parent_path());
    std::ofstream(oldFile) << "sealed";
    device.keys().hold(KeyStore::dekAccount, "old key");

    device.parts->rt.run(model.bootstrap());

    EXPECT_FALSE(std::filesystem::exists(oldFile));
    EXPECT_FALSE(device.keys().item(KeyStore::dekAccount).has_value());
    EXPECT_EQ(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "") << "nothing of the old account";
    EXPECT_TRUE(model.vaultConfig->has_value()) << "the new account's vault was pulled";
    const auto& saved = device.local().saved;
    // back() on an empty list is undefined, hence the assertion first. The last save is the one
    // that counts, because it is what the next launch would find.
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(saved.back().account.has_value());
    EXPECT_EQ(saved.back().account->id, account().accountId);
}

TEST_F(LaunchTest, AServiceThatCannotBeReachedLeavesTheStoredAccountSignedIn) {
    struct Case {
        std::string name;
        std::optional<VevuAccount> stored;
        bool signedIn;
    };
    const std::vector<Case> cases{
        {"with a stored account", storedAccount("acct-old"), true},
        {"without a stored account", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // The count is far above what one launch asks, so the connection keeps failing through the
        // identity call and the pull.
        fake().addSwitch(FakeSwitchPlan("/").count(1000).dropBefore());
        // The fake never issued this session, but it gives no verdict on it either: an unanswered
        // request must not be taken for a refusal.
        SyncedDevice device = launchDevice(storedRecord(c.stored), "session-1");
        AppModel& model = *device.model;
        fixtures::LogCapture log;

        device.parts->rt.run(model.bootstrap());
        // Cleared in each round, so that the switches of the two cases do not pile up.
        fake().clearSwitches();

        EXPECT_TRUE(model.bootstrapped.get()) << c.name;
        // Without an answer the stored account is the only evidence of who is signed in. With
        // "acct-old" stored the launch goes on signed in; with none it ends signed out.
        EXPECT_EQ(model.signedIn.get(), c.signedIn) << c.name;
        EXPECT_EQ(model.account.get(), c.stored) << c.name;
        EXPECT_EQ(model.identity->vaultAccountId(), c.stored ? std::optional<std::string>(c.stored->id) : std::nullopt)
            << c.name;
        // Being offline at launch is no news for the user, so no notice appears.
        EXPECT_EQ(model.notice.get(), std::nullopt) << c.name;
        EXPECT_EQ(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "note-old") << c.name;
        // The line tells that a pull was tried, not that it worked: it appears for the stored
        // account although the service is out of reach.
        EXPECT_EQ(log.contains("first pull took"), c.signedIn) << c.name;
        EXPECT_TRUE(log.contains("signedIn=" + std::string(c.signedIn ? "true" : "false") + "\n")) << c.name;
    }
}

TEST_F(LaunchTest, ARefusedSessionSignsOutSilentlyAndKeepsTheStoredAccountAndVault) {
    // The fake does not know this token, so it answers the identity call with a refusal, unlike
    // the dropped connections of the test before.
    SyncedDevice device = launchDevice(storedRecord(storedAccount("acct-old")), "revoked-session");
    AppModel& model = *device.model;
    const std::uint64_t before = lastRequest();

    device.parts->rt.run(model.bootstrap());

    // One request and no more: after the refusal neither a pull nor a logout is sent.
    EXPECT_EQ(requestLines(before), std::vector<std::string>{"GET /v1/me"});
    EXPECT_TRUE(model.bootstrapped.get());
    EXPECT_FALSE(model.signedIn.get());
    // The refused token is erased, so the next launch starts without a session instead of being
    // refused again.
    EXPECT_FALSE(device.keys().item(KeyStore::sessionAccount).has_value());
    // Kept, so that a sign-in as another account is seen as one.
    EXPECT_EQ(model.account.get(), storedAccount("acct-old"));
    EXPECT_EQ(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "note-old");
    EXPECT_EQ(model.notice.get(), std::nullopt);
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

TEST_F(LaunchTest, EveryCallRemovesTheOpenedFilesAlsoWhileTheFirstStillWaits) {
    // The held-back answer keeps the first bootstrap() suspended while the second one is called.
    fake().addSwitch(FakeSwitchPlan("/v1/me").delay(1));
    SyncedDevice device = launchDevice(std::nullopt, sessionOfAccount());
    AppModel& model = *device.model;
    leaveOpenedCopy();
    const auto first = async::spawn(device.parts->rt.runtime, model.bootstrap());
    // spawn() does not wait for the task. Draining runs it up to the identity call, and by then
    // the folder must already be gone: the removal comes before the wait.
    device.parts->rt.drain();
    EXPECT_FALSE(std::filesystem::exists(openedFiles()));

    // The first call has removed the copy, so a new one is needed to show that the second call
    // removes it as well.
    leaveOpenedCopy();
    device.parts->rt.run(model.bootstrap());
    EXPECT_FALSE(std::filesystem::exists(openedFiles()));
    EXPECT_FALSE(model.bootstrapped.get()) << "the second call returned at once";

    // The first launch still uses the model and the device, so it has to finish before they go out
    // of scope.
    ASSERT_TRUE(device.parts->rt.runUntilDone(first));
    EXPECT_TRUE(model.bootstrapped.get());
    fake().clearSwitches();
}

TEST_F(LaunchTest, TheAccountIsSavedAgainWhenOnlyATimeZoneJustSeededChangedIt) {
    // The account as the service answers it, which has no time zone yet.
    const VevuAccount served = VevuAccount::fromJSON(account().account);
    // The first case rests on this: if the service already had a zone, nothing would be seeded and
    // no save would follow.
    ASSERT_EQ(served.timeZone, std::nullopt);
    VevuAccount seeded = served;
    seeded.timeZone = "America/New_York";  // the pinned zone of the tests
    struct Case {
        std::string name;
        VevuAccount stored;
        std::size_t saves;
    };
    // In this order: the first launch seeds the zone on the service too.
    const std::vector<Case> cases{
        {"the zone is seeded at this launch", served, 1},
        {"the zone was there already", seeded, 0},
    };
    // The pull fails, so that it saves nothing of its own.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").count(1000).status(503));
    for (const Case& c : cases) {
        // In the first case the stored account has no zone, the launch adds "America/New_York",
        // and the difference causes one save. In the second the service already answers with that
        // zone, the result equals the record, and nothing is saved.
        SyncedDevice device = launchDevice(storedRecord(c.stored), sessionOfAccount());
        AppModel& model = *device.model;

        device.parts->rt.run(model.bootstrap());

        EXPECT_TRUE(model.signedIn.get()) << c.name;
        EXPECT_EQ(model.account.get(), seeded) << c.name;
        const auto& saved = device.local().saved;
        ASSERT_EQ(saved.size(), c.saves) << c.name;
        // With no save expected the list is empty, and back() must not be called on it.
        if (c.saves > 0) {
            EXPECT_EQ(saved.back().account, seeded) << c.name;
        }
    }
    fake().clearSwitches();
}

// The gate is open when the launch has ended, someone is signed in, no account switch waits and a
// vault is known. Tests read its decision from `lastCloudPull`: a refresh that passes stamps the
// current time, a refused one leaves the old value.
class RefreshGateTest : public ::testing::Test {
protected:
    fixtures::AppModelParts parts_;
    // Declared after `parts_`, so the model is destroyed first, while the runtime it works on
    // still exists.
    std::unique_ptr<AppModel> model_ = parts_.makeModel();

    void SetUp() override {
        model_->bootstrapped.set(true);
        model_->signedIn.set(true);
        model_->vaultConfig.set(VaultConfigV2::fromJSON(fixtures::syncedVaultConfig()));
    }
    // The cycles the refreshes started end before the model goes: their
    // rounds use the model's identity client on the pool.
    void TearDown() override {
        // Waits until no task is left, for at most 20 seconds, so a cycle that hangs fails the
        // test instead of blocking it.
        ASSERT_TRUE(
            parts_.rt.main.runUntil([&] { return parts_.rt.runtime.liveTasks() == 0; }, std::chrono::seconds(20)));
    }
    [[nodiscard]] double now() const { return parts_.rt.clock.nowMillis(); }
};

TEST_F(RefreshGateTest, TheGateRefusesWithoutTouchingTheStamp) {
    struct Case {
        std::string name;
        std::function<void(AppModel&)> change;
    };
    const std::vector<Case> cases{
        {"before the launch ends", [](AppModel& m) { m.bootstrapped.set(false); }},
        {"signed out", [](AppModel& m) { m.signedIn.set(false); }},
        {"an account switch waits",
         [](AppModel& m) {
             m.accountSwitch.set(
                 AccountSwitch{LoginResponse{crypto::SecretString("s"), VevuAccount{}}, 0, false, false});
         }},
        {"no vault known", [](AppModel& m) { m.vaultConfig.set(std::nullopt); }},
    };
    for (const Case& c : cases) {
        // Called again to undo the change of the case before, so that each case closes the gate
        // for one reason alone. SetUp() does not touch the account switch, hence the extra line.
        SetUp();
        model_->accountSwitch.set(std::nullopt);
        // A stamp this old is stale for a bound of 0 seconds, so with an open gate refresh(0)
        // would overwrite it.
        model_->lastCloudPull.set(1.0);
        c.change(*model_);
        model_->refresh(0);
        EXPECT_EQ(model_->lastCloudPull.get(), 1.0) << c.name;
    }
}

TEST_F(RefreshGateTest, APullExactlyAsOldAsTheBoundIsFreshAndAnOlderOneIsStamped) {
    struct Case {
        double ageMillis;
        double seconds;
        bool refreshes;
    };
    // The bound is exclusive and given in seconds: 2 s is 2000 ms, so an age of 2000 is still
    // fresh and 2001 is not. With a bound of 0, an age of 1 ms refreshes and an age of 0 does not.
    const std::vector<Case> cases{{2000, 2, false}, {2001, 2, true}, {1, 0, true}, {0, 0, false}, {1999, 2, false}};
    for (const Case& c : cases) {
        const double last = now() - c.ageMillis;
        model_->lastCloudPull.set(last);
        model_->refresh(c.seconds);
        // The exact comparison needs a clock that stands still between the refresh and this line.
        EXPECT_EQ(model_->lastCloudPull.get(), c.refreshes ? now() : last) << c.ageMillis << " ms, " << c.seconds;
    }
    model_->lastCloudPull.set(std::nullopt);
    model_->refreshOnActivate();
    EXPECT_EQ(model_->lastCloudPull.get(), now()) << "never pulled: refreshed at once";
    parts_.rt.drain();
}

TEST_F(RefreshGateTest, ActivationBeatsFirst) {
    std::vector<std::string> order;
    // Notes at the moment of the beat whether the stamp is there yet. The list must read "before"
    // once: activation beats a single time, ahead of the refresh that sets the stamp.
    model_->onBeatChange = [&] { order.emplace_back(model_->lastCloudPull->has_value() ? "after" : "before"); };
    model_->refreshOnActivate();
    EXPECT_EQ(order, std::vector<std::string>{"before"});
    EXPECT_TRUE(model_->lastCloudPull->has_value());
}

}  // namespace launch_tests
}  // namespace vevu
