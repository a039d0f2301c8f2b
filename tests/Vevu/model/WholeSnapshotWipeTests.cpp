// Work on a vault the service keeps as one whole snapshot, held by the fake
// service over loopback while the user signs out and another account signs
// in: once it resumes, it ends with AccountChangedError and leaves nothing of
// the old account in the model, on disk or in the new account.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/state/AccountChanged.hpp"
#include "model/JSONWriter.hpp"
#include "tests/Vevu/model/LegacyVaultFixture.hpp"

namespace vevu {
namespace whole_snapshot_wipe_tests {

using fixtures::addNote;
using fixtures::FakeSwitchPlan;
using fixtures::SyncedDevice;

// How a piece of work ended.
enum class Ending { running, returned, accountChanged, otherError };

VaultSnapshot withLocalNote(const AppModel& model) {
    return addNote("note-mine")(model.remoteSnapshot.get(), crypto::SymmetricKey::random()).first;
}

class WholeSnapshotWipeTest : public fixtures::LegacyVaultTest {
protected:
    // Runs the model's turns until the fake has received the request
    // "METHOD path" after `after`: the work then waits for its answer.
    bool runUntilReceived(SyncedDevice& device, const std::string& line, std::uint64_t after) {
        for (int turn = 0; turn < 500; ++turn) {
            device.parts->rt.main.runFor(std::chrono::milliseconds(10));
            if (requestCount(line, after) > 0) return true;
        }
        return false;
    }
};

TEST_F(WholeSnapshotWipeTest, WorkHeldAcrossASignOutResumesIntoNothing) {
    const FakeSwitchPlan holdFetch = FakeSwitchPlan("/v1/sync?").method("GET").count(100).delay(1.5);
    const FakeSwitchPlan holdPut = FakeSwitchPlan("/v1/sync").method("PUT").count(100).delay(1.5);
    const FakeSwitchPlan refusePut = FakeSwitchPlan("/v1/sync").method("PUT").count(1).status(409);
    struct Case {
        std::string name;
        std::vector<FakeSwitchPlan> plans;
        std::string heldAt;  // the request whose answer the fake holds back
        std::function<async::Task<>(SyncedDevice&)> work;
        Ending ending;
    };
    const auto commit = [](SyncedDevice& d) -> async::Task<> {
        (void)co_await d.model->commitSnapshot(withLocalNote(*d.model), 2);
    };
    const auto pendingPush = [](SyncedDevice& d) -> async::Task<> {
        d.model->remoteSnapshot.set(withLocalNote(*d.model));
        d.model->needsPush.set(true);
        co_await d.model->pendingPush();
    };
    const std::vector<Case> cases{
        {"a commit held at its fetch", {holdFetch}, "GET /v1/sync", commit, Ending::accountChanged},
        {"a commit held at its put", {holdPut}, "PUT /v1/sync", commit, Ending::accountChanged},
        {"a pending push held at its put", {holdPut}, "PUT /v1/sync", pendingPush, Ending::accountChanged},
        {"a pending push's conflict recovery held at its fetch",
         {refusePut, holdFetch},
         "GET /v1/sync",
         pendingPush,
         Ending::accountChanged},
        // A queued write drops the error, as a wiped record round does.
        {"a queued write held at its put",
         {holdPut},
         "PUT /v1/sync",
         [](SyncedDevice& d) -> async::Task<> { (void)co_await d.queueWrite(addNote("note-mine")); },
         Ending::returned},
    };
    for (const Case& c : cases) {
        storeSnapshot(fixtures::wholeSnapshot(3, 1000, {"note-web"}));
        SyncedDevice device = startLegacyDevice();
        AppModel& model = *device.model;
        for (const FakeSwitchPlan& plan : c.plans) fake().addSwitch(plan);
        const std::uint64_t before = lastRequest();
        Ending ending = Ending::running;
        auto work = [&device, &c, &ending]() -> async::Task<> {
            try {
                co_await c.work(device);
                ending = Ending::returned;
            } catch (const AccountChangedError&) {
                ending = Ending::accountChanged;
            } catch (...) {
                ending = Ending::otherError;
            }
        };
        const auto suspended = async::spawn(device.parts->rt.runtime, std::move(work));
        ASSERT_TRUE(runUntilReceived(device, c.heldAt, before)) << c.name;
        ASSERT_FALSE(suspended.done()) << c.name;

        device.parts->rt.run(model.signOut());
        ASSERT_FALSE(suspended.done()) << c.name << ": the work ended before the sign-out";
        const fixtures::FakeAccountSession other = fake().createAccount();
        model.identity->applySession(crypto::SecretString(fake().openSession(other.accountId)));
        model.identity->setVaultOwner(other.accountId);
        const std::size_t savesAfterWipe = device.local().saved.size();
        ASSERT_TRUE(device.parts->rt.runUntilDone(suspended)) << c.name;
        device.parts->rt.drain();
        fake().clearSwitches();

        EXPECT_EQ(ending, c.ending) << c.name;
        EXPECT_EQ(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "") << c.name;
        EXPECT_FALSE(model.vaultConfig->has_value()) << c.name;
        EXPECT_FALSE(model.vaultExists.get()) << c.name;
        EXPECT_FALSE(model.needsPush.get()) << c.name;
        EXPECT_TRUE(model.notes->empty()) << c.name;
        EXPECT_EQ(model.errorMessage.get(), std::nullopt) << c.name;
        EXPECT_EQ(model.notice.get(), std::nullopt) << c.name;
        EXPECT_FALSE(model.isBusy.get()) << c.name;
        EXPECT_EQ(device.local().saved.size(), savesAfterWipe) << c.name;
        const std::string otherVault = toJSONText(fake().control("GET", "/_fake/records/" + other.accountId));
        EXPECT_EQ(otherVault.find("note-"), std::string::npos) << c.name << ": " << otherVault;
    }
}

}  // namespace whole_snapshot_wipe_tests
}  // namespace vevu
