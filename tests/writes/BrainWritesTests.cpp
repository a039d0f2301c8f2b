// Making, changing and deleting brains, each checked on the snapshot as it
// reads back after being written as JSON: a parent cleared only in the
// typed row, or a thought refiled without its raw row, would come back
// there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/VaultWriteError.hpp"
#include "platform/text/Regex.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "writes/BrainWrites.hpp"
#include "writes/OrganizeError.hpp"

namespace vevu {
namespace {

using namespace fixtures::vault;
using fixtures::brainIds;
using fixtures::brainNamed;
using fixtures::errorOf;
using fixtures::openTodoMadeAt;

// The snapshot with these brains, received with a member no row type reads.
VaultSnapshot withBrains(VaultSnapshot snapshot, std::vector<Brain> brains) {
    snapshot.brains = std::move(brains);
    // The raw rows belong to the brains just replaced. They are cleared so that they cannot be
    // written back beside the new ones.
    snapshot.rawBrains.clear();
    JSONValue document = snapshot.toJSON();
    // No typed field holds this member, so it survives a write only if the raw row is carried
    // along. Tests look for it to prove that.
    for (JSONValue& row : *document.objectValue()->find("brains")->arrayValue()) {
        row.objectValue()->set(std::string(kFutureKey), futureValue());
    }
    // Reading the document back fills the typed brains and their raw rows from the same source, as
    // for a vault received from outside.
    return VaultSnapshot::fromJSON(document);
}

// Work > Clients > Acme, Home beside them, the inbox and a shared brain.
// A thought and a todo in Clients, a thought in Acme.
VaultSnapshot organized() {
    // Acme is at the third level, the deepest allowed, so a brain put under it would be at a
    // fourth. The tests of nesting rest on this, and those of deletion on the order of the list.
    return withBrains(
        received({titleOnlyNote("note-clients", "Call Acme", "brain-clients"),
                  titleOnlyNote("note-acme", "Acme contract", "brain-acme"),
                  titleOnlyNote("note-home", "Paint the fence", "brain-home")},
                 {openTodoMadeAt(kBefore, "todo-clients", "Send invoice")}),
        {brainNamed(kPersonalBrain, "Inbox"), brainNamed("brain-work", "Work"),
         brainNamed("brain-clients", "Clients", "brain-work"), brainNamed("brain-acme", "Acme", "brain-clients"),
         brainNamed("brain-home", "Home"), brainNamed(kSharedBrain, "Team", std::nullopt, "share-1")});
}

// The todo of organized() sits in Clients.
VaultSnapshot organizedWithTodoInClients() {
    VaultSnapshot snapshot = organized();
    Todo todo = todoIn(snapshot, "todo-clients");
    // Changed on a copy and stored through put(), so the round trip also proves that the new brain
    // reached the written row.
    todo.brainId = "brain-clients";
    return roundTrip(VaultWrites::put(todo, snapshot, key()));
}

// The reference points into the snapshot. A caller that passes a temporary must finish with it in
// the same expression, or copy the brain.
const Brain& brainIn(const VaultSnapshot& snapshot, std::string_view id) {
    for (const Brain& brain : snapshot.brains) {
        if (brain.id == id) return brain;
    }
    // Throwing ends the test with the id that was not found, where a null or a default brain would
    // only confuse later checks.
    throw std::out_of_range("no brain " + std::string(id));
}

// Leaving out the parent asks for the top level. It does not mean that the parent stays as it is.
BrainChange change(std::string name, std::optional<std::string> parentId = std::nullopt) {
    return BrainChange{std::move(name), "#118AB2", std::string("\U0001F680"), std::move(parentId)};
}

TEST(OrganizeError, EachCaseSaysWhatToDoAndTheSharedOnesNameTheWebHost) {
    struct Case {
        OrganizeError error;
        const char* description;
    };
    const Case cases[] = {
        {OrganizeError::emptyName(), "Give it a name."},
        {OrganizeError::tooDeep(), "Nest up to three levels."},
        {OrganizeError::badNest(), "That nest would be too deep or loop."},
        {OrganizeError::inboxAtRoot(), "Inbox stays at the root."},
        {OrganizeError::inboxStays(), "Inbox is the fallback brain. It stays."},
        {OrganizeError::sharedBrain(), "Edit shared brains on vevu.example."},
        {OrganizeError::sharedTag(), "Edit tags in a shared brain on vevu.example."},
    };
    // The host name is passed in, and only the two errors about shared brains use it. what() has
    // no host to name and says "the web" instead.
    for (const Case& c : cases) EXPECT_EQ(c.error.errorDescription("vevu.example"), c.description);
    EXPECT_STREQ(OrganizeError::sharedBrain().what(), "Edit shared brains on the web.");
    EXPECT_NE(OrganizeError::tooDeep(), OrganizeError::badNest());
}

TEST(BrainWrites, TheInboxIsTheSettingWhenItNamesABrain) {
    VaultSnapshot snapshot;
    EXPECT_EQ(VaultWrites::inboxId(snapshot), "brain-inbox");
    // This snapshot holds no brains at all, so the setting is returned without checking that such
    // a brain exists.
    snapshot.settings.inboxBrainId = "brain-mine";
    EXPECT_EQ(VaultWrites::inboxId(snapshot), "brain-mine");
    snapshot.settings.inboxBrainId = "";  // names no brain: things moved there would be filed nowhere
    EXPECT_EQ(VaultWrites::inboxId(snapshot), "brain-inbox");
}

TEST(BrainWrites, ANewBrainIsAppendedPersonalAndWithoutARawRow) {
    const VaultSnapshot vault = organized();
    // The spaces and the newline around the name are trimmed, while the colour below is not
    // checked.
    BrainChange made = change("  Projects \n", "brain-work");
    made.color = "not a colour";  // stored as given

    const VaultWrites::MadeBrain result = VaultWrites::createBrain(made, vault, kNow);

    // The id is "brain-" and a random version 4 UUID in lower case: the third group starts with 4,
    // the fourth with 8, 9, a or b.
    static const text::Regex newId(R"(^brain-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$)");
    EXPECT_TRUE(newId.matchesWhole(result.brain.id)) << result.brain.id;
    // The id is random, so it is taken from the result. Every other field must follow from the
    // change and the time given.
    Brain expected = Brain::personal(result.brain.id, "Projects", "not a colour", std::string("\U0001F680"),
                                     std::string("brain-work"), kNowMs);
    EXPECT_EQ(result.brain, expected);
    ASSERT_EQ(result.snapshot.brains.size(), vault.brains.size() + 1);
    EXPECT_EQ(result.snapshot.brains.back(), expected);
    EXPECT_EQ(result.snapshot.rawBrains, vault.rawBrains);
    // With no raw row to start from, the brain must be written from its typed fields alone and
    // still read back equal.
    EXPECT_EQ(brainIn(roundTrip(result.snapshot), result.brain.id), expected);

    BrainChange unmarked = change("Plain");
    // An empty emoji means no mark, so it is stored as absent and not as an empty string.
    unmarked.emoji = "";
    EXPECT_FALSE(VaultWrites::createBrain(unmarked, vault, kNow).brain.emoji.has_value());
}

TEST(BrainWrites, MakingABrainIsRefusedWhereItCannotGo) {
    const VaultSnapshot vault = organized();
    struct Case {
        const char* why;
        BrainChange change;
        std::optional<OrganizeError> organizeError;  // else VaultWriteError::missing
    };
    // The second row has two faults and shows the order: the name is judged before the parent is
    // looked up. A missing parent is a VaultWriteError, since the brain is gone, while the other
    // refusals are OrganizeErrors.
    const Case cases[] = {
        {"blank name", change(" \n\t "), OrganizeError::emptyName()},
        {"blank name before a missing parent", change("", "brain-gone"), OrganizeError::emptyName()},
        {"missing parent", change("New", "brain-gone"), std::nullopt},
        {"shared parent", change("New", kSharedBrain), OrganizeError::sharedBrain()},
        {"a fourth level", change("New", "brain-acme"), OrganizeError::tooDeep()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.organizeError) {
            EXPECT_EQ(errorOf<OrganizeError>([&] { (void)VaultWrites::createBrain(c.change, vault, kNow); }),
                      c.organizeError);
        } else {
            EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::createBrain(c.change, vault, kNow); }),
                      VaultWriteError::missing());
        }
    }
    // Clients is at the second level, so its child lands on the third, which is still allowed.
    EXPECT_NO_THROW((void)VaultWrites::createBrain(change("New", "brain-clients"), vault, kNow));
}

TEST(BrainWrites, AChangeRestylesInPlaceAndAMoveToTheTopSticks) {
    const VaultSnapshot vault = organized();
    // Clients sits under Work, so an absent parent here is a real move to the top.
    BrainChange moved = change(" Customers ", std::nullopt);
    moved.emoji = "triforce";

    const VaultSnapshot written = roundTrip(VaultWrites::updateBrain("brain-clients", moved, vault));

    // The brain keeps its place in the list, although its name and parent changed.
    EXPECT_EQ(brainIds(written.brains), brainIds(vault.brains));
    const Brain& brain = brainIn(written, "brain-clients");
    EXPECT_EQ(brain.name, "Customers");
    EXPECT_EQ(brain.color, "#118AB2");
    EXPECT_EQ(brain.emoji, "triforce");
    EXPECT_FALSE(brain.parentId.has_value());  // the raw row lost its parent too
    EXPECT_EQ(brain.createdAt, brainIn(vault, "brain-clients").createdAt);
    // The raw row is edited, not built anew: the member that no type reads must still be there
    // after the update.
    const JSONValue row = writtenRow(written, "brains", "brain-clients");
    ASSERT_TRUE(row.find(kFutureKey));
    EXPECT_EQ(*row.find(kFutureKey), futureValue());

    // Starts again from the untouched vault, where Clients is under Work. The parent is repeated,
    // so only the mark is at stake.
    BrainChange unmarked = change("Customers", "brain-work");
    unmarked.emoji = "";
    EXPECT_FALSE(brainIn(roundTrip(VaultWrites::updateBrain("brain-clients", unmarked, vault)), "brain-clients")
                     .emoji.has_value());
}

TEST(BrainWrites, ChangesAndMovesAreRefusedWhereTheForestWouldBreak) {
    VaultSnapshot vault = organized();
    struct Case {
        const char* why;
        const char* brain;
        BrainChange change;
        std::optional<OrganizeError> organizeError;  // else VaultWriteError::missing
    };
    // A move reports both loops and too many levels as badNest, where making a brain reports
    // tooDeep. Counting depth from 0, Acme is at 2, so Home under it would be at 3. Work under its
    // grandchild Acme would close a loop.
    const Case cases[] = {
        {"no such brain", "brain-gone", change("X"), std::nullopt},
        {"a shared brain", kSharedBrain.c_str(), change("Team"), OrganizeError::sharedBrain()},
        {"a blank name", "brain-home", change("  "), OrganizeError::emptyName()},
        {"the inbox under a brain", kPersonalBrain.c_str(), change("Inbox", "brain-home"),
         OrganizeError::inboxAtRoot()},
        {"under a shared brain", "brain-home", change("Home", kSharedBrain), OrganizeError::sharedBrain()},
        {"under itself", "brain-home", change("Home", "brain-home"), OrganizeError::badNest()},
        {"under its grandchild", "brain-work", change("Work", "brain-acme"), OrganizeError::badNest()},
        {"to a fourth level", "brain-home", change("Home", "brain-acme"), OrganizeError::badNest()},
        // Work itself would land at depth 1, but Acme, two levels below it, at 3.
        {"its subtree to a fourth level", "brain-work", change("Work", "brain-home"), OrganizeError::badNest()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.organizeError) {
            EXPECT_EQ(errorOf<OrganizeError>([&] { (void)VaultWrites::updateBrain(c.brain, c.change, vault); }),
                      c.organizeError);
        } else {
            EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::updateBrain(c.brain, c.change, vault); }),
                      VaultWriteError::missing());
        }
    }
}

TEST(BrainWrites, OnlyANewParentIsChecked) {
    VaultSnapshot vault = organized();
    // Damaged already: a brain at the fourth level. Repeating its parent
    // runs no check at all.
    vault.brains.push_back(brainNamed("brain-deep", "Deep", "brain-acme"));

    struct Case {
        const char* why;
        const char* brain;
        BrainChange change;
        std::optional<std::string> parentAfter;
    };
    // A parent equal to the stored one is not judged, so a brain that is already too deep can
    // still be renamed, and so can the inbox at the top. "brain-nowhere" is stored as given,
    // unlike in createBrain(), which refuses a missing parent. Clients moves up from Work, which
    // leaves Acme at the second level.
    const Case cases[] = {
        {"the same parent", "brain-deep", change("Deeper", "brain-acme"), "brain-acme"},
        {"the inbox renamed at the top", kPersonalBrain.c_str(), change("Catch-all"), std::nullopt},
        {"a parent no brain has", "brain-home", change("Home", "brain-nowhere"), "brain-nowhere"},
        {"a move that fits", "brain-clients", change("Clients"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const VaultSnapshot written = roundTrip(VaultWrites::updateBrain(c.brain, c.change, vault));
        EXPECT_EQ(brainIn(written, c.brain).parentId, c.parentAfter);
    }
}

TEST(BrainWrites, DeletingAMiddleBrainMovesItsThingsToTheInboxAndItsChildrenUp) {
    VaultSnapshot vault = organizedWithTodoInClients();
    // Both settings point at the brain about to go, so the deletion must redirect them along with
    // the things filed in it.
    vault.settings.defaultBrainId = "brain-clients";
    vault.settings.homePage = HomePageSetting("brain", std::string("brain-clients"));
    vault.settings.homePage->unknown.set("scroll", JSONValue(3.0));

    const VaultSnapshot written = roundTrip(VaultWrites::deleteBrain("brain-clients", vault, kNow));

    EXPECT_EQ(brainIds(written.brains),
              (std::vector<std::string>{kPersonalBrain, "brain-work", "brain-acme", "brain-home", kSharedBrain}));
    // Acme takes the parent of the deleted brain, so it rises one level and stays under Work.
    EXPECT_EQ(brainIn(written, "brain-acme").parentId, "brain-work");
    // The written row must be gone as well, or the brain would come back on the next read.
    EXPECT_TRUE(writtenRow(written, "brains", "brain-clients").isNull());
    EXPECT_EQ(*writtenRow(written, "brains", "brain-acme").find(kFutureKey), futureValue());

    const Note moved = noteIn(written, "note-clients");
    EXPECT_EQ(moved.brainId, kPersonalBrain);
    // Refiling counts as a change of the thought, so it gets the time of the deletion.
    EXPECT_EQ(moved.updatedAt, kNowMs);
    const Todo todo = todoIn(written, "todo-clients");
    EXPECT_EQ(todo.brainId, kPersonalBrain);
    EXPECT_EQ(todo.updatedAt, kNowMs);
    const Note stays = noteIn(written, "note-acme");  // Acme keeps its own
    EXPECT_EQ(stays.brainId, "brain-acme");
    // Only Acme's parent changed. The thought in it was not touched and keeps its old time.
    EXPECT_EQ(stays.updatedAt, kBefore);
    expectUnknownsKept(written, "notes", {"note-clients", "note-acme"});
    expectUnknownsKept(written, "todos", {"todo-clients"});

    EXPECT_EQ(written.settings.defaultBrainId, kPersonalBrain);
    // A page of kind "brain" has nothing left to show, so the home page falls back to "today"
    // without a brain.
    EXPECT_EQ(written.settings.homePage, HomePageSetting("today", std::nullopt));
    // Just the two settings that were redirected get a time, each under its own key.
    EXPECT_EQ(written.settings.prefsUpdatedAt,
              (std::map<std::string, double>{{"defaultBrainId", kNowMs}, {"homePage", kNowMs}}));
    // The things were moved, not deleted, so no record of a deletion may appear for them.
    EXPECT_EQ(written.deletedNotes, vault.deletedNotes);
    EXPECT_EQ(written.deletedTodos, vault.deletedTodos);
}

TEST(BrainWrites, DeletingATopBrainLeavesOtherSettingsAlone) {
    VaultSnapshot vault = organized();
    vault.settings.defaultBrainId = "brain-work";
    // The id is that of the brain to be deleted, but the kind is "today". Only a page of kind
    // "brain" is redirected.
    vault.settings.homePage = HomePageSetting("today", std::string("brain-home"));
    vault.settings.prefsUpdatedAt = std::map<std::string, double>{{"feedSort", 5.0}};

    const VaultSnapshot written = roundTrip(VaultWrites::deleteBrain("brain-home", vault, kNow));

    EXPECT_EQ(written.settings.defaultBrainId, "brain-work");
    EXPECT_EQ(written.settings.homePage, vault.settings.homePage);  // another kind of page
    // No setting was redirected, so the map keeps its single entry and gains no new time.
    EXPECT_EQ(written.settings.prefsUpdatedAt, vault.settings.prefsUpdatedAt);
    EXPECT_EQ(noteIn(written, "note-home").brainId, kPersonalBrain);

    // A top brain's children become top brains.
    const VaultSnapshot withoutWork = roundTrip(VaultWrites::deleteBrain("brain-work", vault, kNow));
    EXPECT_FALSE(brainIn(withoutWork, "brain-clients").parentId.has_value());
    // Only direct children move up. Acme is a grandchild of Work and stays under Clients.
    EXPECT_EQ(brainIn(withoutWork, "brain-acme").parentId, "brain-clients");
    // Work was the default brain, so that key is added with the new time, while "feedSort" keeps
    // its 5.0.
    EXPECT_EQ(withoutWork.settings.prefsUpdatedAt,
              (std::map<std::string, double>{{"feedSort", 5.0}, {"defaultBrainId", kNowMs}}));
}

TEST(BrainWrites, ThingsMoveToTheInboxIdEvenWithoutSuchABrain) {
    struct Case {
        const char* why;
        std::optional<std::string> inboxSetting;
        std::string inbox;
    };
    const Case cases[] = {
        {"no setting", std::nullopt, "brain-inbox"},
        {"an empty setting", "", "brain-inbox"},
        {"another inbox", "brain-catch", "brain-catch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        VaultSnapshot vault = organized();
        // With no such brain left in the list, the destination must come from the setting or the
        // fallback id, and not from a search among the brains.
        std::erase_if(vault.brains.edit(), [](const Brain& brain) { return brain.id == kPersonalBrain; });
        vault.settings.inboxBrainId = c.inboxSetting;
        const VaultSnapshot written = roundTrip(VaultWrites::deleteBrain("brain-home", vault, kNow));
        EXPECT_EQ(noteIn(written, "note-home").brainId, c.inbox);
    }
}

TEST(BrainWrites, DeletingIsRefusedForTheInboxSharedAndMissingBrains) {
    VaultSnapshot vault = organized();
    vault.settings.inboxBrainId = "brain-catch";  // no brain has it
    // No brain has this id, yet the answer is inboxStays and not missing: the inbox is recognised
    // by its id before the brain is looked up.
    EXPECT_EQ(errorOf<OrganizeError>([&] { (void)VaultWrites::deleteBrain("brain-catch", vault, kNow); }),
              OrganizeError::inboxStays());
    EXPECT_EQ(errorOf<OrganizeError>([&] { (void)VaultWrites::deleteBrain(kSharedBrain, vault, kNow); }),
              OrganizeError::sharedBrain());
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)VaultWrites::deleteBrain("brain-gone", vault, kNow); }),
              VaultWriteError::missing());
    // With the setting elsewhere, "brain-inbox" is an ordinary brain.
    EXPECT_NO_THROW((void)VaultWrites::deleteBrain(kPersonalBrain, vault, kNow));
    // Without the setting the inbox id falls back to "brain-inbox", so the brain that could be
    // deleted just above is now refused.
    vault.settings.inboxBrainId.reset();
    EXPECT_EQ(errorOf<OrganizeError>([&] { (void)VaultWrites::deleteBrain(kPersonalBrain, vault, kNow); }),
              OrganizeError::inboxStays());
}

}  // namespace
}  // namespace vevu
