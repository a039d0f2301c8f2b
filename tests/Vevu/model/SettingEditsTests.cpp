// The synchronised settings: the edit on its own, and the setters through
// the write pipeline against the fake identity service over loopback.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/edits/SettingEdits.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace {

// The fraction shows that a stamp is cut to whole milliseconds, not rounded: .9 after 123 must be
// stored as 123, where rounding would give 124.
constexpr double kSettingNow = 1'750'000'000'123.9;
constexpr double kSettingStamp = 1'750'000'000'123;

TEST(SettingEditsTest, AValueIsStoredWithItsStampOnlyWhenItDiffersAbsentCountingAsOn) {
    struct Case {
        const char* name;
        std::optional<bool> stored;
        bool value;
        bool writes;
    };
    // An absent value reads as on, so storing true over it makes no edit and leaves the field
    // absent, while storing false does write.
    const Case cases[] = {
        {"absent, on", std::nullopt, true, false},
        {"absent, off", std::nullopt, false, true},
        {"off, on", false, true, true},
        {"on, off", true, false, true},
        {"explicit on, on", true, true, false},
        {"off, off", false, false, false},
    };
    // Both settings go through the same edit: `key` names the stamp and `field` is a member
    // pointer to the optional value.
    for (const SettingEdits::OnByDefault setting :
         {SettingEdits::doneAnimation, SettingEdits::autoArchiveDoneThoughts}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(setting.key) + ": " + c.name);
            VaultSnapshot snapshot;
            snapshot.revision = 7;
            snapshot.updatedAt = 1000;
            snapshot.settings.*setting.field = c.stored;
            // The setting's own stamp of 9 must be replaced, and the one for feedView must stay at
            // 5.
            snapshot.settings.prefsUpdatedAt =
                std::map<std::string, double>{{"feedView", 5}, {std::string(setting.key), 9}};
            snapshot.settings.preferredName = "Ana";

            const std::optional<VaultSnapshot> edited = SettingEdits::set(snapshot, kSettingNow, setting, c.value);
            ASSERT_EQ(edited.has_value(), c.writes);
            if (!edited) continue;
            // The whole snapshot is compared, so an edit that also touched the revision,
            // updatedAt, the name or another stamp would fail here.
            VaultSnapshot expected = snapshot;
            expected.settings.*setting.field = c.value;
            (*expected.settings.prefsUpdatedAt)[std::string(setting.key)] = kSettingStamp;
            EXPECT_EQ(*edited, expected);
        }
    }
}

TEST(SettingEditsTest, TheFirstStampMakesTheMap) {
    // The edit starts from a default snapshot, so it has to create the stamp map itself, holding
    // this one entry.
    const std::optional<VaultSnapshot> edited =
        SettingEdits::set(VaultSnapshot{}, kSettingNow, SettingEdits::doneAnimation, false);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->settings.prefsUpdatedAt, (std::map<std::string, double>{{"doneAnimation", kSettingStamp}}));
}

class SettingSettersTest : public fixtures::SyncedModelTest {};

TEST_F(SettingSettersTest, OffAndAtOnceOnAgainFromAbsentEndsOnAndEveryComputerSeesIt) {
    seedVault();
    fixtures::SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // Neither setter is waited for before the next is spawned. The second must be judged against
    // the first one's result: judged against the absent value, on would count as no change and the
    // vault would end off.
    const auto off = async::spawn(device.parts->rt.runtime, model.setDoneAnimation(false));
    const auto on = async::spawn(device.parts->rt.runtime, model.setDoneAnimation(true));
    ASSERT_TRUE(device.parts->rt.runUntilDone(on));
    // Waiting for the later write is enough, since the earlier one must have finished before it.
    ASSERT_TRUE(off.done());

    const SnapshotSettings& settings = model.remoteSnapshot->settings;
    // An explicit true, not an absent value, proves that the second write took place.
    EXPECT_EQ(settings.doneAnimation, std::optional(true));
    ASSERT_TRUE(settings.prefsUpdatedAt);
    EXPECT_TRUE(settings.prefsUpdatedAt->contains("doneAnimation"));
    EXPECT_FALSE(model.needsPush.get());

    // The second device starts after the push, so its value comes from the service.
    fixtures::SyncedDevice other = startDevice();
    EXPECT_EQ(other.model->remoteSnapshot->settings.doneAnimation, std::optional(true));

    // The same value again, and a locked vault: nothing written or sent.
    const std::size_t saves = device.local().saved.size();
    const std::uint64_t marker = lastRequest();
    // The stored value is an explicit true by now, so this makes no edit.
    device.parts->rt.run(model.setDoneAnimation(true));
    // Without the data key the vault is locked. Turning off an absent setting would otherwise be a
    // write, so it is the lock that stops the next call.
    model.dek.set(std::nullopt);
    device.parts->rt.run(model.setAutoArchiveDoneThoughts(false));
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(requestLines(marker), std::vector<std::string>{});
    EXPECT_FALSE(model.remoteSnapshot->settings.autoArchiveDoneThoughts);
}

TEST_F(SettingSettersTest, ThePreferredNameIsTrimmedAndABlankOneIsNone) {
    fixtures::SyncedDevice device = signedInDevice();
    // Each pair is the stored name and the name shown. Spaces and line breaks go from the ends
    // only; the space inside the name stays.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {" \n Ana María \n", "Ana María"}, {"  \n ", std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& [stored, shown] : cases) {
        // The name is put into the snapshot untrimmed, past any setter, so the trimming must
        // happen on reading.
        device.model->remoteSnapshot.modify([&](VaultSnapshot& snapshot) { snapshot.settings.preferredName = stored; });
        EXPECT_EQ(device.model->preferredName(), shown);
    }
}

}  // namespace
}  // namespace vevu
