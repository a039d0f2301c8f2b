// The records of one capture as the model builds them: the brain it goes
// to, the rows it puts in front, the settings and revision it leaves, the
// kept catalog it reads, and the todos-only edit.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "catalog/PersonMentions.hpp"
#include "crypto/Seal.hpp"
#include "engine/CaptureError.hpp"
#include "model/RichText.hpp"
#include "model/VevuIds.hpp"
#include "support/AppModelFixture.hpp"
#include "support/BrainFixtures.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace capture_records_tests {

using fixtures::AppModelParts;
using fixtures::brainIds;
using fixtures::brainNamed;

// The rows of the test vault are sealed with this key and the model gets the same one, so the
// tests can open what a build has sealed.
const crypto::SymmetricKey recordsKey = fixtures::keyOf(5);

std::vector<std::string> rowIdsOf(const auto& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.id);
    return ids;
}

// Each raw row must hold an id that is a string, since the value found is dereferenced.
std::vector<std::string> rawRowIdsOf(const RowList<JSONValue>& rows) {
    std::vector<std::string> ids;
    for (const JSONValue& row : rows) ids.push_back(*row.find("id")->stringValue());
    return ids;
}

class CaptureRecordsTest : public ::testing::Test {
protected:
    // A vault with two brains, one tag and one person, opened.
    void SetUp() override {
        VaultSnapshot snapshot;
        // The revision test counts from this number.
        snapshot.revision = 7;
        snapshot.brains = std::vector<Brain>{brainNamed("brain-home", "Home"), brainNamed("brain-work", "Work")};
        snapshot.tags.push_back(Seal::tag(Tag{"tag-garden", "garden", std::nullopt, std::nullopt, 1.0}, recordsKey));
        snapshot.people = PersonMentions::ensure({"Ana Lima"}, {}, recordsKey, 1).people;
        open(std::move(snapshot));
    }

    // The key and the snapshot are set first because the catalog is loaded from them: the sealed
    // tags and people can only be read with the key in place.
    void open(VaultSnapshot snapshot) {
        model->dek.set(recordsKey);
        model->remoteSnapshot.set(std::move(snapshot));
        model->loadCatalog();
    }

    // Only builds the records and does not apply them, so a second call in the same test starts
    // from the same vault as the first.
    FiledCapture build(std::string text, std::optional<std::string> brainId = std::nullopt) {
        return model->buildFiledCapture(
            CaptureInput{.text = std::move(text), .source = NoteSource::mobile, .brainId = std::move(brainId)});
    }

    // Must be declared before the model, which is made from these parts and has to be destroyed
    // before them.
    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
};

// The text names a new tag, so a build that got as far as making rows would have something to
// leave behind; the snapshot has to be equal to the one before.
TEST_F(CaptureRecordsTest, ALockedVaultRefusesBeforeAnythingIsRead) {
    model->dek.set(std::nullopt);
    const VaultSnapshot before = model->remoteSnapshot.get();
    try {
        (void)build("a thought #new");
        FAIL() << "built without a key";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.errorCase(), CaptureError::Case::locked);
        EXPECT_EQ(error.errorDescription(), "Unlock the vault to vevu this.");
    }
    EXPECT_EQ(model->remoteSnapshot.get(), before);
}

// The order is the picked brain, the settings' default, their inbox, then the built-in inbox. A
// picked id counts only if the vault has that brain: "brain-gone" with the default "brain-home"
// gives "brain-home". The last case gives "brain-inbox" although this vault holds just the home
// and work brains.
TEST_F(CaptureRecordsTest, TheDefaultBrainFallsBackFromThePickedOneThroughTheSettings) {
    struct Case {
        const char* name;
        std::optional<std::string> picked;
        std::optional<std::string> settingsDefault;
        std::optional<std::string> settingsInbox;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"picked and known", "brain-work", "brain-home", "brain-home", "brain-work"},
        {"picked but gone", "brain-gone", "brain-home", "brain-work", "brain-home"},
        {"settings' inbox", "brain-gone", std::nullopt, "brain-work", "brain-work"},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, "brain-inbox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaultSnapshot snapshot = model->remoteSnapshot.get();
        // Both settings are written on each pass, absent values included, so nothing of the
        // previous case is left.
        snapshot.settings.defaultBrainId = c.settingsDefault;
        snapshot.settings.inboxBrainId = c.settingsInbox;
        model->remoteSnapshot.set(std::move(snapshot));
        EXPECT_EQ(build("a thought", c.picked).note.brainId, c.expected);
    }
    // A brain the text names wins over every default.
    EXPECT_EQ(build("a thought /work", "brain-home").note.brainId, "brain-work");
}

TEST_F(CaptureRecordsTest, AVaultWithoutBrainsGetsTheStarterBrains) {
    const std::vector<std::string> starters = {std::string(VevuIds::inboxBrain), std::string(VevuIds::workBrain),
                                               std::string(VevuIds::personalBrain),
                                               std::string(VevuIds::researchBrain)};
    // The catalog shows the starter brains of a vault that stores none; a
    // model that shows none at all makes them.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown by the catalog" : "none shown");
        open(VaultSnapshot{});
        // Empties the model's list after loading, so the build itself has to supply the starter
        // brains.
        if (!shown) model->brains.set({});
        const FiledCapture filed = build("the first thought");
        EXPECT_EQ(brainIds(filed.brains), starters);
        // The result carries the brains twice, as the list to show and as the snapshot to store.
        // Both must agree, or the note would point to a brain the stored vault lacks.
        EXPECT_EQ(brainIds(filed.snapshot.brains.rows()), starters);
        EXPECT_EQ(filed.note.brainId, VevuIds::inboxBrain);
        EXPECT_TRUE(model->remoteSnapshot->brains.empty());  // the build changes no field
    }
}

// The path is turned into a name, "garden-club" into "Garden Club". The new brain goes behind the
// two existing ones, and the note takes its id.
TEST_F(CaptureRecordsTest, ABrainPathTheTextNamesIsMadeAndTheCaptureFiledInIt) {
    const FiledCapture filed = build("plan the beds /garden-club");
    ASSERT_EQ(filed.brains.size(), 3u);
    EXPECT_EQ(filed.brains.back().name, "Garden Club");
    EXPECT_EQ(filed.note.brainId, filed.brains.back().id);
    EXPECT_EQ(brainIds(filed.snapshot.brains.rows()), brainIds(filed.brains));
}

TEST_F(CaptureRecordsTest, MissingSettingsAreFilledAndPresentOnesKept) {
    const FiledCapture filled = build("a thought");
    EXPECT_EQ(filled.snapshot.settings.schemaVersion, 16);
    EXPECT_EQ(filled.snapshot.settings.enterToVevu, true);
    EXPECT_EQ(filled.snapshot.settings.defaultBrainId, "brain-inbox");
    EXPECT_EQ(filled.snapshot.settings.inboxBrainId, "brain-inbox");

    // The values differ from the ones filled in above, so an overwrite would show. enterToVevu is
    // false on purpose: a stored false is a choice and must not be treated as missing.
    VaultSnapshot snapshot = model->remoteSnapshot.get();
    snapshot.settings.schemaVersion = 12;
    snapshot.settings.enterToVevu = false;
    snapshot.settings.defaultBrainId = "brain-home";
    snapshot.settings.inboxBrainId = "brain-work";
    model->remoteSnapshot.set(snapshot);
    const FiledCapture kept = build("a thought");
    EXPECT_EQ(kept.snapshot.settings.schemaVersion, 12);
    EXPECT_EQ(kept.snapshot.settings.enterToVevu, false);
    EXPECT_EQ(kept.snapshot.settings.defaultBrainId, "brain-home");
    EXPECT_EQ(kept.snapshot.settings.inboxBrainId, "brain-work");
}

// The vault starts at 7 and a build does not change it, so both builds count from 7: the first
// gives 8, and the rebased one leaves 7.
TEST_F(CaptureRecordsTest, TheRevisionRisesByOneUnlessTheVaultWasRebuiltFromTheRecordLog) {
    EXPECT_EQ(build("a thought").snapshot.revision, 8);
    RecordSyncState state = model->recordSync.get();
    state.rebased = true;
    model->recordSync.set(state);
    EXPECT_EQ(build("a thought").snapshot.revision, 7);
}

// A known tag is only referred to by id, and the stored rows and the shown list stay as they are.
// With "#garden #roses" just roses is added, behind the existing row, and the note lists both ids.
TEST_F(CaptureRecordsTest, OnlyNewTagsBecomeRowsAtTheEnd) {
    const FiledCapture known = build("weed the beds #garden");
    EXPECT_EQ(rowIdsOf(known.snapshot.tags), std::vector<std::string>{"tag-garden"});
    EXPECT_EQ(known.tags, model->tags.get());
    EXPECT_EQ(known.note.tagIds, std::vector<std::string>{"tag-garden"});

    const FiledCapture made = build("weed the beds #garden #roses");
    ASSERT_EQ(made.snapshot.tags.size(), 2u);
    EXPECT_EQ(made.snapshot.tags[0].id, "tag-garden");
    const Tag roses = Seal::openTag(made.snapshot.tags[1], recordsKey);
    EXPECT_EQ(roses.name, "roses");
    ASSERT_EQ(made.tags.size(), 2u);
    // The sealed row and the entry of the shown list must be the same tag, id included.
    EXPECT_EQ(made.tags[1], roses);
    EXPECT_EQ(made.note.tagIds, (std::vector<std::string>{"tag-garden", roses.id}));
}

TEST_F(CaptureRecordsTest, ATodoAndTwoAwaitsGoInFrontInThatOrderBehindTheNote) {
    VaultSnapshot snapshot = model->remoteSnapshot.get();
    snapshot.todos.push_back(Seal::todo(fixtures::openTodo("todo-old", "old"), recordsKey));
    snapshot.notes.push_back(Seal::note(fixtures::blankNote("note-old"), recordsKey));
    open(std::move(snapshot));

    const FiledCapture filed = build("- [ ] book the hall\nawait: x from Ann\nawait: y from Ben");

    const auto& todos = filed.snapshot.todos;
    ASSERT_EQ(todos.size(), 4u);
    EXPECT_EQ(Seal::openTodo(todos[0], recordsKey).title, "book the hall");
    EXPECT_EQ(Seal::openTodo(todos[1], recordsKey).title, "x from Ann");
    EXPECT_EQ(Seal::openTodo(todos[2], recordsKey).title, "y from Ben");
    EXPECT_EQ(todos[3].id, "todo-old");
    // The old row came without a raw row; the new ones have theirs in front.
    const std::vector<std::string> newIds = rowIdsOf(todos);
    // newIds holds the ids of all four rows; the comparison takes the first three, which are the
    // ones this capture made.
    EXPECT_EQ(rawRowIdsOf(filed.snapshot.rawTodos), std::vector<std::string>(newIds.begin(), newIds.begin() + 3));
    ASSERT_EQ(filed.awaits.size(), 2u);
    EXPECT_EQ(filed.awaits[0].title, "x from Ann");

    ASSERT_EQ(filed.snapshot.notes.size(), 2u);
    // The note is checked in three places under one id: the sealed row, the id reported as stored,
    // and the raw row.
    EXPECT_EQ(filed.snapshot.notes[0].id, filed.storedNoteId);
    EXPECT_EQ(filed.storedNoteId, filed.note.id);
    EXPECT_EQ(Seal::openNote(filed.snapshot.notes[0], recordsKey).note, filed.note);
    EXPECT_EQ(*filed.snapshot.rawNotes[0].find("id")->stringValue(), filed.note.id);
}

// "@ana-lima" finds the stored "Ana Lima" and reuses her id, while "@bo" has no match and becomes
// a new row behind hers, named as typed.
TEST_F(CaptureRecordsTest, PeopleAreFoundOrMadeAndEveryoneIsInTheMentionList) {
    const std::string ana = model->mentionPeople->at(0).id;
    const FiledCapture filed = build("lunch with @ana-lima and @bo");

    ASSERT_EQ(filed.snapshot.people.size(), 2u);
    const std::string bo = *filed.snapshot.people[1].find("id")->stringValue();
    EXPECT_EQ(filed.note.personIds, (std::vector<std::string>{ana, bo}));
    EXPECT_EQ(filed.people, (std::vector<MentionPerson>{{ana, "Ana Lima"}, {bo, "bo"}}));
    // The list handed back must equal what reading the stored rows gives, since a caller may set
    // it on the model without reading them again.
    EXPECT_EQ(filed.people, PersonMentions::read(filed.snapshot.people.rows(), recordsKey));
}

// Changes the vault by setting its fields, without loading the catalog again, so the build has to
// notice by itself that its kept readings are out of date.
TEST_F(CaptureRecordsTest, TheKeptCatalogFollowsEachChangeOfTheVault) {
    // A capture applied: the person it made is known to the next one.
    FiledCapture first = build("call @bo");
    model->remoteSnapshot.set(first.snapshot);
    model->mentionPeople.set(first.people);
    // "@Bo" differs from the stored "bo" in case only and must find the same person: the people
    // list does not grow and the id is the same.
    const FiledCapture second = build("call @Bo again");
    EXPECT_EQ(second.snapshot.people.size(), first.snapshot.people.size());
    EXPECT_EQ(second.note.personIds, first.note.personIds);

    // A person renamed elsewhere: found by the new name only.
    VaultSnapshot renamed = model->remoteSnapshot.get();
    const std::string ana = *renamed.people[0].find("id")->stringValue();
    // Makes a sealed row for the new name and then puts Ana's id on it, so the vault holds the
    // same person under another name and not a second one.
    JSONValue row = PersonMentions::ensure({"Ana Souza"}, {}, recordsKey, 2).people.at(0);
    row.objectValue()->set("id", JSONValue(ana));
    renamed.people.edit()[0] = std::move(row);
    model->remoteSnapshot.set(std::move(renamed));
    EXPECT_EQ(build("ask @ana-souza").note.personIds, std::vector<std::string>{ana});
    // The old name no longer leads to Ana, so a new person is made and the list is one longer than
    // the vault's.
    const FiledCapture old = build("ask @ana-lima");
    EXPECT_NE(old.note.personIds, std::vector<std::string>{ana});
    EXPECT_EQ(old.snapshot.people.size(), model->remoteSnapshot->people.size() + 1);

    // Another key: nothing of the old readings is trusted.
    model->dek.set(fixtures::keyOf(6));
    // The rows are still sealed with the first key, so the name must not be matched from readings
    // kept under it; the mention gets a different id.
    const FiledCapture otherKey = build("ask @ana-souza");
    EXPECT_NE(otherKey.note.personIds, std::vector<std::string>{ana});
}

TEST_F(CaptureRecordsTest, AFormattedBodyIsKeptOnlyWhileItsTextIsTheFiledText) {
    TipTapDoc bold = RichText::plainToDoc("ship the release");
    // Puts a bold mark on the first run of text in the first paragraph. The plain text is
    // unchanged, so the formatted body still fits what is filed and is kept.
    bold.content.at(0).content->at(0).marks = JSONArray{JSONValue(JSONObject{{"type", JSONValue("bold")}})};
    const FiledCapture kept = model->buildFiledCapture(CaptureInput{.text = "ship the release", .body = bold});
    EXPECT_EQ(kept.note.body, bold);
    EXPECT_EQ(Seal::openNote(kept.snapshot.notes[0], recordsKey).note.body, bold);

    // The trigger is taken out of the filed text: the body follows the text.
    TipTapDoc marked = RichText::plainToDoc("todo: ship the release");
    const FiledCapture changed =
        model->buildFiledCapture(CaptureInput{.text = "todo: ship the release", .body = marked});
    EXPECT_EQ(changed.note.plainText, "ship the release");
    EXPECT_EQ(changed.note.body, RichText::plainToDoc("ship the release"));
    EXPECT_EQ(Seal::openNote(changed.snapshot.notes[0], recordsKey).note.body, changed.note.body);
}

class AddTodosTest : public CaptureRecordsTest {
protected:
    // The answer has three states: true when something was filed, false for a blank text, and no
    // value when the vault is locked.
    std::optional<bool> addTodos(std::string text) { return parts.rt.run(model->addTodos(std::move(text))); }
};

// Covers the empty text and one made of blanks, a line break and a tab. The saved list shows that
// nothing was written to disk either.
TEST_F(AddTodosTest, ABlankTextAnswersFalseAndTouchesNothing) {
    const VaultSnapshot before = model->remoteSnapshot.get();
    for (const char* blank : {"", "  \n\t "}) EXPECT_EQ(addTodos(blank), false);
    EXPECT_EQ(model->remoteSnapshot.get(), before);
    EXPECT_TRUE(AppModelParts::vaultRecords(*model).saved.empty());
}

TEST_F(AddTodosTest, APlainLineBecomesATodoAndSeveralLinesAThought) {
    model->setCaptureBrainId("brain-work");
    EXPECT_EQ(addTodos("  water the roses #garden  "), true);
    ASSERT_EQ(model->remoteSnapshot->todos.size(), 1u);
    const Todo todo = Seal::openTodo(model->remoteSnapshot->todos[0], recordsKey);
    // Only the first 15 characters are compared, the length of "water the roses". This shows that
    // the leading blanks are gone and leaves open what follows in the title.
    EXPECT_EQ(todo.title.substr(0, 15), "water the roses");
    EXPECT_EQ(todo.brainId, "brain-work");
    EXPECT_EQ(todo.tagIds, std::vector<std::string>{"tag-garden"});
    EXPECT_TRUE(model->remoteSnapshot->notes.empty());
    EXPECT_EQ(model->todos->size(), 1u);  // through the pipeline: the catalog was loaded

    EXPECT_EQ(addTodos("water the roses\nand the beans"), true);
    ASSERT_EQ(model->remoteSnapshot->notes.size(), 1u);
    EXPECT_EQ(Seal::openNote(model->remoteSnapshot->notes[0], recordsKey).note.brainId, "brain-work");
}

// No value differs from the false of a blank text, so a caller can tell a locked vault from having
// nothing to file.
TEST_F(AddTodosTest, ALockedVaultWritesNothingAndGivesNoAnswer) {
    model->dek.set(std::nullopt);
    EXPECT_EQ(addTodos("water the roses"), std::nullopt);
    EXPECT_TRUE(model->remoteSnapshot->todos.empty());
}

}  // namespace capture_records_tests
}  // namespace vevu
