// The brains-and-tags organizer through the write pipeline against the fake
// identity service over loopback: the default brain and the live counts,
// where each failure goes, and that the window and the composer leave a
// deleted brain or tag only once its delete is written.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace {

using fixtures::SyncedDevice;

Tag organizerTag(std::string id, std::string name) {
    Tag tag;
    tag.id = std::move(id);
    tag.name = std::move(name);
    return tag;
}

Note organizerNote(std::string id, std::string brainId, std::vector<std::string> tagIds) {
    Note note = fixtures::vault::textNote(std::move(id), "A thought", std::move(brainId));
    note.tagIds = std::move(tagIds);
    return note;
}

// Without a parent the brain sits at the root. Colour and emoji are the same for every change
// built here, so a test varies just the name and the parent.
BrainChange organizerBrain(std::string name, std::optional<std::string> parentId = std::nullopt) {
    return BrainChange{
        .name = std::move(name), .color = "#2A9D8F", .emoji = std::nullopt, .parentId = std::move(parentId)};
}

// Each test starts from organizerDevice() and then drives single model actions through run(). The
// seeded content goes through the device's own write, so model, local store and service agree
// before the action under test begins.
class OrganizerActionsTest : public fixtures::SyncedModelTest {
protected:
    // Signed in with the inbox, "Work", the shared "Team", the tags "work"
    // and "home", and a thought in "Work" tagged "work"; every device of a
    // test holds the same key.
    SyncedDevice organizerDevice() {
        seedVault();
        SyncedDevice device = signedInDevice();
        // The key is set directly, without unlocking by passphrase. A second device given the same
        // key can read what this one sealed.
        device.model->dek.set(fixtures::vault::key());
        // The first round has to succeed before the seed is written, because the edit decides from
        // the synced snapshot whether there is anything to add.
        EXPECT_EQ(device.round(false).kind, RecordSyncOutcome::Kind::synced);
        AppModel::SnapshotEdit<bool> seed = [](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            // The edit adds its content only to a snapshot without brains, so running it over one
            // that is already seeded adds no duplicates.
            if (snapshot.brains.empty()) {
                snapshot.brains.push_back(fixtures::brainNamed("brain-inbox", "Inbox"));
                snapshot.brains.push_back(fixtures::brainNamed("brain-work", "Work"));
                snapshot.brains.push_back(fixtures::brainNamed("brain-team", "Team", std::nullopt, "share-1"));
                snapshot.tags.push_back(Seal::tag(organizerTag("tag-work", "work"), key));
                snapshot.tags.push_back(Seal::tag(organizerTag("tag-home", "home"), key));
                snapshot.notes.push_back(Seal::note(organizerNote("note-1", "brain-work", {"tag-work"}), key));
            }
            // The true is the edit's own result, returned beside the changed snapshot, and it is
            // what the check on the write below looks at.
            return std::pair{std::move(snapshot), true};
        };
        EXPECT_TRUE(device.write(std::move(seed)));
        // Two tags in the model's own list show that the write has reached it, so the tests can
        // act on them at once.
        EXPECT_EQ(device.model->tags->size(), 2U);
        return device;
    }

    // Drives one task to its end on the device's own runtime and returns its result, which lets a
    // test call the model's asynchronous actions one after the other.
    template <class T>
    static T run(SyncedDevice& device, async::Task<T> task) {
        return device.parts->rt.run(std::move(task));
    }
};

TEST(OrganizerReadsTest, TheDefaultBrainFallsBackToTheInboxSettingThenToTheInbox) {
    fixtures::AppModelParts parts;
    auto model = parts.makeModel();
    // "brain-home" is left out on purpose: the cases below use it as an inbox setting that names a
    // brain the model does not show.
    model->brains.set({fixtures::brainNamed("brain-inbox", "Inbox"), fixtures::brainNamed("brain-work", "Work")});
    struct Case {
        const char* name;
        std::optional<std::string> defaultBrain;
        std::optional<std::string> inbox;
        std::string expected;
    };
    // The two settings are held to different rules. A default brain counts only while the model
    // shows it, so "brain-gone" is passed over. The inbox setting is taken as it stands:
    // "brain-home" is returned although it is not in the list. Without either, the brain
    // "brain-inbox" from the list is the answer.
    const Case cases[] = {
        {"default shown", "brain-work", "brain-home", "brain-work"},
        {"default gone, inbox set", "brain-gone", "brain-home", "brain-home"},
        {"default gone, no inbox", "brain-gone", std::nullopt, "brain-inbox"},
        {"nothing set", std::nullopt, std::nullopt, "brain-inbox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are overwritten in every case, so none inherits a value from the case
        // before it.
        model->remoteSnapshot.modify([&](VaultSnapshot& snapshot) {
            snapshot.settings.defaultBrainId = c.defaultBrain;
            snapshot.settings.inboxBrainId = c.inbox;
        });
        EXPECT_EQ(model->defaultBrainId(), c.expected);
    }
}

TEST(OrganizerReadsTest, CountsHoldLiveThoughtsOnlyAndAnEmptyHabitIdIsLive) {
    fixtures::AppModelParts parts;
    auto model = parts.makeModel();
    Note archived = organizerNote("archived", "brain-work", {"tag-work"});
    archived.archivedAt = 1;
    Note habit = organizerNote("habit", "brain-work", {"tag-work"});
    habit.habitId = "habit-1";
    Note emptyHabit = organizerNote("empty-habit", "brain-work", {"tag-work"});
    // Present but empty, which has to count like no habit at all. A test for mere presence would
    // drop this thought from the counts.
    emptyHabit.habitId = "";
    model->notes.set({organizerNote("live", "brain-work", {"tag-home", "tag-work"}), archived, habit, emptyHabit,
                      organizerNote("elsewhere", "brain-inbox", {})});
    // Four thoughts lie in "brain-work". The archived one and the one with "habit-1" drop out,
    // which leaves "live" and "empty-habit", so 2. The same two carry "tag-work", while only
    // "live" carries "tag-home".
    EXPECT_EQ(model->noteCountInBrain("brain-work"), 2);
    EXPECT_EQ(model->noteCountWithTag("tag-work"), 2);
    EXPECT_EQ(model->noteCountWithTag("tag-home"), 1);
    // An unknown brain counts as empty and is no error.
    EXPECT_EQ(model->noteCountInBrain("brain-none"), 0);
}

TEST(OrganizerReadsTest, ARecoveryKitIsThereOnlyWhenTheConfigurationSealsOne) {
    fixtures::AppModelParts parts;
    auto model = parts.makeModel();
    // No configuration is set yet, and the answer has to be a plain no.
    EXPECT_FALSE(model->hasRecoveryKit());
    VaultConfigV2 config = VaultConfigV2::fromJSON(fixtures::syncedVaultConfig());
    model->vaultConfig.set(config);
    EXPECT_FALSE(model->hasRecoveryKit());
    // The verifier merely fills the field with a value of the right type. This model has no key
    // set, so the answer depends on the wrap being present and not on opening it.
    config.recoveryKitWrap = config.verifier;
    model->vaultConfig.set(config);
    EXPECT_TRUE(model->hasRecoveryKit());
}

TEST_F(OrganizerActionsTest, ANewDefaultBrainIsStampedInWholeMillisecondsAndTheSameOneWritesNothing) {
    SyncedDevice device = organizerDevice();
    AppModel& model = *device.model;
    // A copy, not a reference, since the settings are compared with it after the model has
    // changed.
    const SnapshotSettings before = model.remoteSnapshot->settings;
    ASSERT_EQ(model.defaultBrainId(), "brain-inbox");

    // The current default and a brain the model does not show: nothing.
    const std::size_t saves = device.local().saved.size();
    // The count of local saves and the number of the last request mark this point. A write that
    // changed nothing but still saved or sent something would show against them.
    const std::uint64_t marker = lastRequest();
    run(device, model.setDefaultBrain("brain-inbox"));
    run(device, model.setDefaultBrain("brain-gone"));
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(requestLines(marker), std::vector<std::string>{});
    EXPECT_EQ(model.remoteSnapshot->settings, before);

    const double now = 1'750'000'000'123;
    // The clock stands three quarters of a millisecond past the expected stamp. The fraction has
    // to be cut off: rounding would give a stamp ending in 124 instead of 123.
    device.parts->rt.clock.setWallMillis(now + 0.75);
    run(device, model.setDefaultBrain("brain-work"));
    const SnapshotSettings after = model.remoteSnapshot->settings;
    EXPECT_EQ(model.defaultBrainId(), "brain-work");
    // Asserted because the stamps are dereferenced next. The at() call also throws if the stamp
    // for this setting is absent.
    ASSERT_TRUE(after.prefsUpdatedAt);
    EXPECT_EQ(after.prefsUpdatedAt->at("defaultBrainId"), now);
    // Takes the two expected changes back out of a copy. Whatever still differs from the earlier
    // settings was changed without being asked for.
    SnapshotSettings rest = after;
    rest.defaultBrainId = before.defaultBrainId;
    rest.prefsUpdatedAt->erase("defaultBrainId");
    // An empty map of stamps is not equal to no map. If there was none before, the one left empty
    // by the erase has to go, or the comparison would fail over nothing.
    if (!before.prefsUpdatedAt && rest.prefsUpdatedAt->empty()) rest.prefsUpdatedAt.reset();
    EXPECT_EQ(rest, before);
    // Nothing is left to push, so the change went out within the same call.
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

// One row of the delete test. An empty refusal means that the delete has to go through, and the
// check against the service's ids is derived from it.
struct OrganizerDelete {
    const char* name;
    // Chooses between deleting a tag and deleting a brain, and with it the collection that is
    // looked up on the service.
    bool tag;
    std::string id;
    WindowSection shown;
    std::optional<std::string> refusal;
    WindowSection shownAfter;
    std::optional<std::string> captureAfter;  // the composer files into "brain-work" before
};

class OrganizerDeleteTest : public OrganizerActionsTest, public testing::WithParamInterface<OrganizerDelete> {};

TEST_P(OrganizerDeleteTest, TheWindowAndTheComposerLeaveOnlyWhatTheDeleteRemoved) {
    const OrganizerDelete& c = GetParam();
    SyncedDevice device = organizerDevice();
    AppModel& model = *device.model;
    model.setWindowSection(c.shown);
    // Every row starts with the composer on "brain-work", so captureAfter tells whether the delete
    // took that brain away from it.
    model.setCaptureBrainId("brain-work");

    // Only the chosen branch is evaluated, so a single delete task is created for each row.
    const std::optional<std::string> failure = run(device, c.tag ? model.deleteTag(c.id) : model.deleteBrain(c.id));

    EXPECT_EQ(failure, c.refusal);
    EXPECT_EQ(model.windowSection.get(), c.shownAfter);
    EXPECT_EQ(model.captureBrainId.get(), c.captureAfter);
    // A refusal comes back as the return value and must not also appear as the model's general
    // error.
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    // Both sides are booleans: the id is missing from the service exactly when no refusal was
    // expected. For the refused inbox this demands that the id is still there.
    EXPECT_EQ(serviceIds(c.tag ? "tags" : "brains").find(c.id) == std::string::npos, !c.refusal);
}

using OrganizerSection = WindowSection::Kind;
// Window and composer are judged separately. In "AnotherBrain" the window stays on the inbox, yet
// the composer loses "brain-work" because that is the brain deleted. In the tag rows the composer
// keeps its brain, and the window falls back to the stream only if it showed the deleted tag. The
// names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Deletes, OrganizerDeleteTest,
    testing::Values(
        OrganizerDelete{"ShownBrain", false, "brain-work", WindowSection::of(OrganizerSection::brain, "brain-work"),
                        std::nullopt, WindowSection::of(OrganizerSection::stream), std::nullopt},
        OrganizerDelete{"AnotherBrain", false, "brain-work", WindowSection::of(OrganizerSection::brain, "brain-inbox"),
                        std::nullopt, WindowSection::of(OrganizerSection::brain, "brain-inbox"), std::nullopt},
        OrganizerDelete{"RefusedInbox", false, "brain-inbox", WindowSection::of(OrganizerSection::brain, "brain-inbox"),
                        "Inbox is the fallback brain. It stays.",
                        WindowSection::of(OrganizerSection::brain, "brain-inbox"), "brain-work"},
        OrganizerDelete{"ShownTag", true, "tag-work", WindowSection::of(OrganizerSection::tag, "tag-work"),
                        std::nullopt, WindowSection::of(OrganizerSection::stream), "brain-work"},
        OrganizerDelete{"AnotherTag", true, "tag-work", WindowSection::of(OrganizerSection::tag, "tag-home"),
                        std::nullopt, WindowSection::of(OrganizerSection::tag, "tag-home"), "brain-work"}),
    [](const testing::TestParamInfo<OrganizerDelete>& shown) { return shown.param.name; });

TEST_F(OrganizerActionsTest, WhileLockedEveryActionSaysSoAndLeavesEverythingWhereItWas) {
    SyncedDevice device = organizerDevice();
    AppModel& model = *device.model;
    model.setWindowSection(WindowSection::of(WindowSection::Kind::brain, "brain-work"));
    model.setCaptureBrainId("brain-work");
    // Only the key is taken away. The snapshot and the lists stay, so an action that forgot to ask
    // for the key would still find something to change.
    model.dek.set(std::nullopt);
    const VaultSnapshot before = model.remoteSnapshot.get();
    const std::size_t saves = device.local().saved.size();
    const std::uint64_t marker = lastRequest();
    const std::optional<std::string> locked(AppModel::unlockFirstText);

    EXPECT_EQ(run(device, model.editBrains(AppModel::createBrainEdit(organizerBrain("Garden")))), locked);
    EXPECT_EQ(run(device, model.deleteBrain("brain-work")), locked);
    EXPECT_EQ(run(device, model.deleteTag("tag-work")), locked);
    EXPECT_EQ(run(device, model.editPeople(AppModel::deletePeopleEdit({"person-ana"}))), locked);
    // This action returns a structure, so the missing id and the reason are checked one by one.
    const AppModel::CreatedPerson created = run(device, model.createPerson("Ana"));
    EXPECT_EQ(created.id, std::nullopt);
    EXPECT_EQ(created.failure, locked);
    // The results of these five calls are not looked at. The checks below cover them: no error
    // shown, no change to the snapshot, no save and no request.
    run(device, model.setDefaultBrain("brain-work"));
    run(device, model.setNoteTag("note-1", "tag-home", true));
    run(device, model.setNotePerson("note-1", "person-ana", true));
    run(device, model.addNewTag("garden", "note-1"));
    run(device, model.addNewPerson("Ana", "note-1"));

    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_EQ(model.remoteSnapshot.get(), before);
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(requestLines(marker), std::vector<std::string>{});
    // The refused delete of "brain-work" above must not have moved the window or the composer,
    // both of which point at that very brain.
    EXPECT_EQ(model.windowSection.get(), WindowSection::of(WindowSection::Kind::brain, "brain-work"));
    EXPECT_EQ(model.captureBrainId.get(), std::optional<std::string>("brain-work"));
}

TEST_F(OrganizerActionsTest, RefusalsComeBackToTheOrganizerAndNameTheWebAppsHost) {
    SyncedDevice device = organizerDevice();
    AppModel& model = *device.model;
    // Read from the model's own endpoints, so the expected sentence follows the address the
    // fixture uses.
    const std::string host = model.identity->endpoints().webOrigin.host();
    ASSERT_FALSE(host.empty());
    const VaultSnapshot before = model.remoteSnapshot.get();
    struct Case {
        const char* name;
        AppModel::OrganizeEdit edit;
        std::string refusal;
    };
    // Every row breaks one rule. The blank name is two spaces and not an empty string, so it is
    // refused only if blanks are trimmed first. The last row is a tag edit, since editBrains()
    // takes changes to brains and to tags alike.
    const Case cases[] = {
        {"blank name", AppModel::createBrainEdit(organizerBrain("  ")), "Give it a name."},
        {"shared brain", AppModel::updateBrainEdit("brain-team", organizerBrain("Crew")),
         "Edit shared brains on " + host + "."},
        {"inbox moved", AppModel::updateBrainEdit("brain-inbox", organizerBrain("Inbox", "brain-work")),
         "Inbox stays at the root."},
        {"tag gone", AppModel::updateTagEdit("tag-gone", "garden", std::nullopt),
         "That is gone. It may have been deleted on another device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(device, model.editBrains(c.edit)), std::optional(c.refusal));
    }
    // Compared once after all four refusals, so a trace left by one of them would show here.
    EXPECT_EQ(model.remoteSnapshot.get(), before);
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);

    // A change that goes through answers nothing and reaches the service.
    EXPECT_EQ(run(device, model.editBrains(AppModel::updateTagEdit("tag-home", "house", std::nullopt))), std::nullopt);
    // The spaces around the name are there to be trimmed: the model has to show "Garden".
    EXPECT_EQ(run(device, model.editBrains(AppModel::createBrainEdit(organizerBrain(" Garden ")))), std::nullopt);
    // The new brain is found at the end of the list, and its generated id is then looked up on the
    // service.
    EXPECT_EQ(model.brains->back().name, "Garden");
    EXPECT_NE(serviceIds("brains").find(model.brains->back().id), std::string::npos);
    // "tag-home" was seeded second and keeps its place when renamed, so it is still the last one.
    EXPECT_EQ(model.tags->back().name, "house");

    // A change to what the brain already is writes nothing at all.
    const std::size_t saves = device.local().saved.size();
    const std::uint64_t marker = lastRequest();
    // These values have to match what the fixture gave "brain-work", colour included. Any
    // difference would make this a real change, and the checks below would fail.
    const BrainChange same{.name = "Work", .color = "#6B756E", .emoji = std::nullopt, .parentId = std::nullopt};
    EXPECT_EQ(run(device, model.editBrains(AppModel::updateBrainEdit("brain-work", same))), std::nullopt);
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(requestLines(marker), std::vector<std::string>{});
}

TEST_F(OrganizerActionsTest, ADeleteWhoseRoundCrossesASignOutLeavesTheNextAccountsWindowAlone) {
    SyncedDevice device = organizerDevice();
    AppModel& model = *device.model;
    // Slows the record pulls down, so the delete is still waiting for the service when the
    // sign-out comes.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync/records").method("GET").count(100).delay(1.5));
    const std::uint64_t before = lastRequest();
    // Spawned and not run to its end, because the test has to act while the delete is under way.
    const auto deleted = async::spawn(device.parts->rt.runtime, model.deleteBrain("brain-work"));
    const auto pulling = [&] {
        for (const std::string& line : requestLines(before)) {
            if (line.starts_with("GET /v1/sync/records")) return true;
        }
        return false;
    };
    // Turns the main loop in steps of 10 milliseconds, at most 500 of them, and looks for the pull
    // after each one. The limit ends the wait if no pull is ever sent.
    for (int turn = 0; turn < 500 && !pulling(); ++turn) device.parts->rt.main.runFor(std::chrono::milliseconds(10));
    ASSERT_TRUE(pulling());
    // Together with the check above this proves the overlap: the pull has been sent and the delete
    // has not finished. Without it the test could pass with no crossing at all.
    ASSERT_FALSE(deleted.done());

    run(device, model.signOut());
    // What the next account's window and composer show.
    model.setWindowSection(WindowSection::of(WindowSection::Kind::brain, "brain-work"));
    // The same id that the old delete is removing. If that delete went by the id alone when it
    // finishes, it would clear this choice and the window's as well.
    model.setCaptureBrainId("brain-work");
    // Lets the old delete run to its end after the sign-out. Its result is not checked, only that
    // it leaves the new state alone.
    ASSERT_TRUE(device.parts->rt.runUntilDone(deleted));
    fake().clearSwitches();

    EXPECT_EQ(model.windowSection.get(), WindowSection::of(WindowSection::Kind::brain, "brain-work"));
    EXPECT_EQ(model.captureBrainId.get(), std::optional<std::string>("brain-work"));
}

TEST_F(OrganizerActionsTest, ATagDeleteQueuedBehindAPullFindsTheTagAnotherComputerMade) {
    SyncedDevice here = organizerDevice();
    SyncedDevice there = signedInDevice();
    // Both devices need the same key, or this one could not read the tags sealed by the other. The
    // round after it fetches them.
    there.model->dek.set(fixtures::vault::key());
    there.round(false);
    ASSERT_EQ(run(there, there.model->editBrains(AppModel::createTagEdit("garden", std::nullopt))), std::nullopt);
    const std::string gardenId = there.model->tags->back().id;

    // Here the catalog does not show the tag yet when the delete is asked for.
    AppModel& model = *here.model;
    // Guards the premise: this device still has the two seeded tags and does not know the new one.
    ASSERT_EQ(model.tags->size(), 2U);
    model.setWindowSection(WindowSection::of(WindowSection::Kind::tag, gardenId));
    // Holds the model by reference, so the model has to outlive the round. It does, as the device
    // lives until the end of the test.
    std::function<async::Task<RecordSyncOutcome>()> pull = [&model] { return model.syncRecordsForRefresh(); };
    // The order of the two spawns matters. The pull takes its place in the queue first, and the
    // delete waits behind it. By its turn the tag has arrived, so a lookup made when the delete
    // was asked for would have been too early.
    const auto round = async::spawn(here.parts->rt.runtime, model.serialVaultWrite(std::move(pull)));
    const auto deleted = async::spawn(here.parts->rt.runtime, model.deleteTag(gardenId));
    ASSERT_TRUE(here.parts->rt.runUntilDone(deleted));

    EXPECT_EQ(deleted.get(), std::nullopt);
    // The count alone would also fit a tag that was never fetched. The successful result above and
    // the other device's list below settle that the tag was deleted.
    EXPECT_EQ(model.tags->size(), 2U);
    EXPECT_EQ(model.windowSection->kind, WindowSection::Kind::stream);
    // The other device had three tags after making its own. Its next round has to bring the count
    // back to two.
    there.round(false);
    EXPECT_EQ(there.model->tags->size(), 2U);
}

}  // namespace
}  // namespace vevu
