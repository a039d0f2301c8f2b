// The pickers' links and the people screens through the write pipeline
// against the fake identity service over loopback: what each action
// answers or shows, that picks queued back to back each keep the others',
// and a merge on one computer meeting an edit of a merged person on another.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"
#include "writes/PeopleWrites.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace {

using fixtures::SyncedDevice;
using PeopleIds = std::vector<std::string>;

// Runs people and tag actions on models signed in to a fake service, then compares the shown
// lists, the sealed snapshot, the device's saves and the service's rows. Every device is given the
// same key, and a seeding edit stores the thought that the link tests use. Actions for a sheet
// answer with an optional sentence, empty on success, while the thought's pickers report through
// the model's error line. The merge test uses two devices with separate clocks and lets sync
// rounds carry changes between them.
PeopleIds personIdsOf(const std::vector<VaultPerson>& people) {
    PeopleIds ids;
    for (const VaultPerson& person : people) ids.push_back(person.id);
    return ids;
}

class PeopleActionsTest : public fixtures::SyncedModelTest {
protected:
    // Signed in with a thought in the inbox; every device of a test holds
    // the same key.
    SyncedDevice peopleDevice() {
        seedVault();
        SyncedDevice device = signedInDevice();
        // Replaces the key the device signed in with, and has to happen before the round and the
        // seeding write, which seals the note with the model's key.
        device.model->dek.set(fixtures::vault::key());
        EXPECT_EQ(device.round(false).kind, RecordSyncOutcome::Kind::synced);
        AppModel::SnapshotEdit<bool> seed = [](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            // Adds the thought and its inbox only when the thought is missing, so applying the
            // edit to a snapshot that already has them makes no duplicates.
            if (!VaultWrites::storedNote("note-1", snapshot)) {
                snapshot.brains.push_back(fixtures::brainNamed("brain-inbox", "Inbox"));
                snapshot.notes.push_back(Seal::note(fixtures::vault::textNote("note-1", "Call about the trip"), key));
            }
            return std::pair{std::move(snapshot), true};
        };
        EXPECT_TRUE(device.write(std::move(seed)));
        return device;
    }

    template <class T>
    static T run(SyncedDevice& device, async::Task<T> task) {
        // Drives the device's runtime until the task has finished and hands back its result, so a
        // test can go on as if the action were a plain call.
        return device.parts->rt.run(std::move(task));
    }

    static std::string createdId(SyncedDevice& device, const std::string& name) {
        const AppModel::CreatedPerson created = run(device, device.model->createPerson(name));
        EXPECT_EQ(created.failure, std::nullopt);
        // A failed creation gives an empty id instead of reading an empty optional; the
        // expectation above has already recorded the failure.
        return created.id.value_or("");
    }

    static Note storedNote(const SyncedDevice& device) {
        // Opens the note from the stored snapshot with the current key, so the links are checked
        // as written and not as shown. The model must hold a key.
        return VaultWrites::findNote("note-1", device.model->remoteSnapshot.get(), *device.model->dek.get());
    }
};

TEST_F(PeopleActionsTest, APersonMadeBySheetIsStoredShownAndPushedAndAnAddressGivesTheSamePersonAgain) {
    SyncedDevice device = peopleDevice();
    AppModel& model = *device.model;
    const std::string id = createdId(device, "Ana Bell");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(personIdsOf(model.people.get()), PeopleIds{id});
    // The service's ids come as one text, so this looks for the id inside it.
    EXPECT_NE(serviceIds("people").find(id), std::string::npos);

    const std::string byAddress = createdId(device, "cy@example.test");
    // Counted after the first creation, so the equal count below shows that asking for the same
    // address again saves nothing.
    const std::size_t saves = device.local().saved.size();
    EXPECT_EQ(createdId(device, "cy@example.test"), byAddress);
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(model.people->size(), 2U);

    const AppModel::CreatedPerson blank = run(device, model.createPerson("  "));
    EXPECT_EQ(blank.id, std::nullopt);
    // A name of spaces is refused, and the sentence goes back to the caller while the model's
    // error line stays empty.
    EXPECT_EQ(blank.failure, std::optional<std::string>("A person needs a name."));
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

TEST_F(PeopleActionsTest, PicksQueuedBackToBackEachKeepTheOthersLinks) {
    SyncedDevice device = peopleDevice();
    AppModel& model = *device.model;
    const std::string ana = createdId(device, "Ana");
    ASSERT_EQ(run(device, model.editBrains(AppModel::createTagEdit("work", std::nullopt))), std::nullopt);
    const std::string work = model.tags->front().id;

    auto& runtime = device.parts->rt.runtime;
    // The five actions are started without waiting for one another. Each must build on the note as
    // the one before it left it; if they all started from the same copy, the last write would
    // erase the other links.
    const auto tagged = async::spawn(runtime, model.setNoteTag("note-1", work, true));
    const auto linked = async::spawn(runtime, model.setNotePerson("note-1", ana, true));
    const auto newTag = async::spawn(runtime, model.addNewTag("#trip", "note-1"));
    const auto newPerson = async::spawn(runtime, model.addNewPerson("Bo", "note-1"));
    // Names the existing tag in another case, so it must find that tag and not make a third one or
    // link it twice.
    const auto again = async::spawn(runtime, model.addNewTag("Work", "note-1"));
    // Waiting for the last action is enough only if they finish in the order they were queued,
    // which the next line checks.
    ASSERT_TRUE(device.parts->rt.runUntilDone(again));
    ASSERT_TRUE(tagged.done() && linked.done() && newTag.done() && newPerson.done());

    const Note note = storedNote(device);
    ASSERT_EQ(note.tagIds.size(), 2U);
    EXPECT_EQ(note.tagIds.front(), work);
    // Links keep the order of the picks, so the last id belongs to the new tag. Its sealed name
    // shows that the leading # was removed. The search result is read without a check and needs
    // the tag to be in the snapshot.
    EXPECT_EQ(Seal::openTag(*std::ranges::find_if(model.remoteSnapshot->tags,
                                                  [&](const StoredTag& tag) { return tag.id == note.tagIds.back(); }),
                            *model.dek.get())
                  .name,
              "trip");
    ASSERT_EQ(note.personIds.size(), 2U);
    EXPECT_EQ(note.personIds.front(), ana);
    EXPECT_EQ(model.people->size(), 2U);
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_FALSE(model.needsPush.get());

    // Unlinked again: gone from the thought, the tag and person kept.
    run(device, model.setNoteTag("note-1", work, false));
    run(device, model.setNotePerson("note-1", ana, false));
    // Each list goes from two links to one, while the vault still has both tags.
    EXPECT_EQ(storedNote(device).tagIds.size(), 1U);
    EXPECT_EQ(storedNote(device).personIds.size(), 1U);
    EXPECT_EQ(model.tags->size(), 2U);
}

TEST_F(PeopleActionsTest, ANewPersonForAThoughtThatIsGoneIsNotMadeEitherAndTheErrorLineSaysWhy) {
    SyncedDevice device = peopleDevice();
    AppModel& model = *device.model;
    const std::size_t saves = device.local().saved.size();
    run(device, model.addNewPerson("Bo", "note-gone"));
    EXPECT_EQ(model.errorMessage.get(),
              std::optional<std::string>("That is gone. It may have been deleted on another device."));
    EXPECT_TRUE(model.people->empty());
    // Opens the stored people as well, because an empty shown list alone would not prove that
    // nothing was written.
    EXPECT_TRUE(VaultWrites::people(model.remoteSnapshot.get(), *model.dek.get()).empty());
    EXPECT_EQ(device.local().saved.size(), saves);
}

TEST_F(PeopleActionsTest, AFailedMergeComesBackToTheSheetAndLeavesThePeopleAsTheyWere) {
    SyncedDevice device = peopleDevice();
    AppModel& model = *device.model;
    const std::string ana = createdId(device, "Ana");
    // A person whose row this key does not open, as if sealed elsewhere.
    AppModel::SnapshotEdit<bool> foreign = [](VaultSnapshot snapshot, const crypto::SymmetricKey&) {
        // Sealed with a random key that is thrown away, so the row is in the snapshot but this
        // device cannot open it.
        VaultWrites::WrittenPerson made = VaultWrites::createPerson("Ana Bell", std::move(snapshot),
                                                                    crypto::SymmetricKey::random(), 1'700'000'000'000);
        return std::pair{std::move(made.snapshot), true};
    };
    ASSERT_TRUE(device.write(std::move(foreign)));
    // The new person was appended last, and its id can be read from the row without the key.
    const std::string unreadable = *model.remoteSnapshot->people.back().find("id")->stringValue();
    const VaultSnapshot before = model.remoteSnapshot.get();

    const std::optional<std::string> failure =
        run(device, model.editPeople(AppModel::mergePeopleEdit(ana, {unreadable}, {})));
    EXPECT_EQ(failure, std::optional<std::string>("Could not open one of these people, so they were not merged."));
    // Compares the whole snapshot, so a merge that stopped halfway and left a link or a row
    // changed would be noticed.
    EXPECT_EQ(model.remoteSnapshot.get(), before);
    // The unreadable row is in the snapshot but not among the people shown.
    EXPECT_EQ(personIdsOf(model.people.get()), PeopleIds{ana});
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);

    // The sheet's other edits answer nothing once written.
    PersonChange change = PersonChange::from(model.people->front());
    change.company = "Acme";
    EXPECT_EQ(run(device, model.editPeople(AppModel::updatePersonEdit(ana, change))), std::nullopt);
    EXPECT_EQ(model.people->front().company, std::optional<std::string>("Acme"));
    EXPECT_EQ(run(device, model.editPeople(AppModel::deletePeopleEdit({ana}))), std::nullopt);
    EXPECT_TRUE(model.people->empty());
}

TEST_F(PeopleActionsTest, APersonsFilesAndPhotoChangeThroughThePeopleScreenAndARefusalComesBackToIt) {
    SyncedDevice device = peopleDevice();
    AppModel& model = *device.model;
    const std::string ana = createdId(device, "Ana");
    const IncomingAttachment notes{.filename = "notes.txt",
                                   .mimeType = "text/plain",
                                   .bytes = {'h', 'i'},
                                   .transcript = std::nullopt,
                                   .durationMs = std::nullopt};

    EXPECT_EQ(run(device, model.editPeople(AppModel::addPersonFilesEdit(ana, {notes}))), std::nullopt);
    ASSERT_EQ(model.people->front().files.size(), 1U);
    EXPECT_EQ(model.people->front().files.front().filename, "notes.txt");
    // Copied before the edits below replace the list it comes from.
    const std::string fileId = model.people->front().files.front().id;

    // The same text file that was accepted as an attachment is refused as a photo, and the
    // sentence comes back as the edit's answer.
    EXPECT_EQ(run(device, model.editPeople(AppModel::setPersonAvatarEdit(ana, notes))),
              std::optional<std::string>("Choose a photo."));
    EXPECT_FALSE(model.people->front().avatar);

    EXPECT_EQ(run(device, model.editPeople(AppModel::removePersonFileEdit(ana, fileId))), std::nullopt);
    EXPECT_TRUE(model.people->front().files.empty());
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_FALSE(model.needsPush.get());
}

// One order of a merge and an edit. The edit gives a company either to the person the merge keeps
// or to the one it merges away.
struct MergeMeetsEdit {
    const char* name;
    bool editKeeper;
    bool editFirst;  // the edit reaches the service before the merge
    // An edit later than the merge's tombstone keeps the merged-away row
    // (a deletion wins only over older changes), hidden behind the
    // tombstone on every computer.
    bool sourceRowKept;
};

// Takes only the parameter interface, because the base fixture is already a test class and a
// second one would clash.
class PeopleMergeMeetsEditTest : public PeopleActionsTest, public testing::WithParamInterface<MergeMeetsEdit> {};

// Ana and Ana Bell (made from her address) on both computers, the thought
// linked to Ana Bell; one computer merges Ana Bell into Ana while the other,
// not having pulled the merge, gives one of them a company. A person row is
// merged whole between computers: the later change of a row wins, and a
// deletion wins over changes older than it.
TEST_P(PeopleMergeMeetsEditTest, BothLandAsTheMergeRulesSayWithEachPersonRowOnce) {
    const MergeMeetsEdit& c = GetParam();
    SyncedDevice here = peopleDevice();
    const std::string ana = createdId(here, "Ana");
    const std::string bell = createdId(here, "ana.bell@example.test");
    // Linked before the second computer's first round, so that computer pulls the thought with the
    // link already on it.
    run(here, here.model->setNotePerson("note-1", bell, true));
    SyncedDevice there = signedInDevice();
    there.model->dek.set(fixtures::vault::key());
    there.round(false);
    ASSERT_EQ(there.model->people->size(), 2U);

    const std::string edited = c.editKeeper ? ana : bell;
    const auto editThere = [&] {
        const auto person = std::ranges::find_if(there.model->people.get(),
                                                 [&](const VaultPerson& shown) { return shown.id == edited; });
        // The change is built from what this computer shows, which does not yet include the merge.
        // An edited keeper is therefore written without Ana Bell's address.
        PersonChange change = PersonChange::from(*person);
        change.company = "Acme";
        EXPECT_EQ(run(there, there.model->editPeople(AppModel::updatePersonEdit(edited, change))), std::nullopt);
    };
    const auto mergeHere = [&] {
        EXPECT_EQ(run(here, here.model->editPeople(AppModel::mergePeopleEdit(ana, {bell}, {}))), std::nullopt);
    };
    // The later action carries the later time on its computer's clock.
    here.parts->rt.clock.setWallMillis(c.editFirst ? 1'800'000'002'000 : 1'800'000'001'000);
    there.parts->rt.clock.setWallMillis(c.editFirst ? 1'800'000'001'000 : 1'800'000'002'000);
    if (c.editFirst) {
        editThere();
        mergeHere();
    } else {
        mergeHere();
        editThere();
    }
    // Each computer runs a round so that both have met the other's change before they are
    // compared.
    here.round(false);
    there.round(false);

    for (SyncedDevice* device : {&here, &there}) {
        SCOPED_TRACE(device == &here ? "here" : "there");
        const VaultSnapshot& snapshot = device->model->remoteSnapshot.get();
        // A multiset keeps repeats, so its size equals that of the set only if every row id occurs
        // once.
        std::multiset<std::string> rowIds;
        for (const auto& row : snapshot.people) rowIds.insert(*row.find("id")->stringValue());
        EXPECT_EQ(std::set<std::string>(rowIds.begin(), rowIds.end()).size(), rowIds.size());
        // A kept row counts here, yet the next check still expects Ana alone among the people
        // shown.
        EXPECT_EQ(rowIds.count(bell), c.sourceRowKept ? 1U : 0U);
        EXPECT_EQ(personIdsOf(device->model->people.get()), PeopleIds{ana});
        EXPECT_EQ(storedNote(*device).personIds, PeopleIds{ana});
    }
    // A set puts the ids in ascending order, and the joined text has to match the service's list
    // exactly, order included.
    const std::set<std::string> kept = c.sourceRowKept ? std::set{ana, bell} : std::set{ana};
    std::string expectedIds;
    for (const std::string& id : kept) expectedIds += (expectedIds.empty() ? "" : " ") + id;
    EXPECT_EQ(serviceIds("people"), expectedIds);
    const std::optional<std::string> company = here.model->people->front().company;
    // The company survives only on the keeper. When Ana Bell got it, it is lost in either order:
    // an edit after the merge sits on a hidden row, and one before it had not been pulled by the
    // merging computer.
    EXPECT_EQ(company, c.editKeeper ? std::optional<std::string>("Acme") : std::nullopt);
    EXPECT_EQ(there.model->people->front(), here.model->people->front());
    // The merged person holds Ana Bell's address, unless the keeper's row
    // was replaced whole by the later edit made without it.
    EXPECT_EQ(here.model->people->front().labeledEmails.size(), c.editKeeper ? 0U : 1U);
}

// In the first case the merge happens at 1'800'000'001'000 and the edit one second later, so Ana
// Bell's row outlives the tombstone and the service lists two ids. In the second the times are
// swapped and her row goes. The case names become part of the test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Orders, PeopleMergeMeetsEditTest,
                         testing::Values(MergeMeetsEdit{"SourceEditedAfterTheMerge", false, false, true},
                                         MergeMeetsEdit{"SourceEditedBeforeTheMerge", false, true, false},
                                         MergeMeetsEdit{"KeeperEditedAfterTheMerge", true, false, false}),
                         [](const testing::TestParamInfo<MergeMeetsEdit>& shown) { return shown.param.name; });

}  // namespace
}  // namespace vevu
