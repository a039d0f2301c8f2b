// A renamed tag's mentions: which forms are replaced, where, and what is
// stamped and sealed again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "crypto/VevuCryptoError.hpp"
#include "model/JSONErrors.hpp"
#include "model/VaultWriteError.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/TagFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "writes/TagMentions.hpp"
#include "writes/TagWrites.hpp"

namespace vevu {
namespace {

using namespace fixtures::vault;
using fixtures::errorOf;
using fixtures::newYork;

// work > urgent, and home.
std::vector<Tag> tags() {
    // The order matters: tag-urgent is at index 1, where a test looks for it after the rename. Its
    // full mention is #work/urgent and its short one #urgent.
    return {tagNamed("tag-work", "work"), tagNamed("tag-urgent", "urgent", "tag-work"), tagNamed("tag-home", "home")};
}

// The tag ids are set by hand and not read from the text, so a thought can mention a tag that it
// does not carry.
Note taggedThought(std::string id, const std::string& text, std::vector<std::string> tagIds,
                   std::string brainId = kPersonalBrain) {
    Note note = textNote(std::move(id), text, std::move(brainId));
    note.tagIds = std::move(tagIds);
    return note;
}

// The parent defaults to tag-work, so the tag stays where it is and only its name changes, while
// nullopt moves it to the root. The tag list is passed beside the vault, so a vault given here
// should hold the same tags().
VaultSnapshot renamed(const VaultSnapshot& vault, const char* name,
                      const std::optional<std::string>& parentId = std::string("tag-work")) {
    return roundTrip(VaultWrites::updateTag("tag-urgent", name, parentId, tags(), vault, key(), kNow, newYork()));
}

TEST(TagRename, EveryFormThatNamedTheTagBecomesItsNewPath) {
    const std::string text =
        "Call #work/urgent\n"
        "then #urgent, #URGENT. and #Work/Urgent!\n"
        "not #urgentish, #work/urgent/deep, me#urgent or #home  ok";
    const VaultSnapshot vault = withTags(received({taggedThought("note-1", text, {"tag-urgent"})}, {}), tags());

    // The name is normalised first: "Critical Now" becomes critical-now, and under work the new
    // mention is #work/critical-now. Short and full forms, in whatever case, all turn into this
    // full path.
    const VaultSnapshot written = renamed(vault, "Critical Now");

    const Note rewritten = noteIn(written, "note-1");
    // The plain text is rewritten as one text, so the two spaces before "ok" shrink to one
    // although no mention stands in that line. The last line shows what is no mention of the tag:
    // a longer word, a deeper path, a # straight after a letter, and another tag.
    const std::string expected =
        "Call #work/critical-now\n"
        "then #work/critical-now, #work/critical-now. and #work/critical-now!\n"
        "not #urgentish, #work/urgent/deep, me#urgent or #home ok";
    EXPECT_EQ(rewritten.plainText, expected);
    EXPECT_EQ(rewritten.title, "Call #work/critical-now");
    // Each paragraph is a text of its own: one without a mention keeps its
    // runs of spaces.
    EXPECT_EQ(rewritten.body,
              RichText::plainToDoc("Call #work/critical-now\n"
                                   "then #work/critical-now, #work/critical-now. and #work/critical-now!\n"
                                   "not #urgentish, #work/urgent/deep, me#urgent or #home  ok"));
    EXPECT_EQ(rewritten.updatedAt, kNowMs);
    expectUnknownsKept(written, "notes", {"note-1"});
}

TEST(TagRename, OnlyThoughtsCarryingTheTagButEveryTodoTitleOutsideSharedBrains) {
    // The first three thoughts have the same text, so only the tag ids and the brain decide which
    // of them is rewritten. The order is used below, where rows are compared by index.
    const std::vector<Note> notes = {
        taggedThought("note-tagged", "Plan #urgent", {"tag-urgent"}),
        taggedThought("note-untagged", "Plan #urgent", {"tag-home"}),
        taggedThought("note-shared", "Plan #urgent", {"tag-urgent"}, kSharedBrain),
        taggedThought("note-of-todo", "Just a plan", {}),
    };
    Todo untaggedTodo = linkedTodo("todo-1", "note-of-todo", "Call #work/urgent now");
    Todo unchangedTodo = linkedTodo("todo-2", "note-untagged", "Nothing to see");
    Todo sharedTodo = linkedTodo("todo-3", "note-gone", "Call #urgent");
    sharedTodo.brainId = kSharedBrain;
    VaultSnapshot vault = withTags(received(notes, {untaggedTodo, unchangedTodo, sharedTodo}), tags());

    const VaultSnapshot written = renamed(vault, "critical");

    EXPECT_EQ(noteIn(written, "note-tagged").title, "Plan #work/critical");
    EXPECT_EQ(noteIn(written, "note-untagged").title, "Plan #urgent");
    EXPECT_EQ(written.notes[1], vault.notes[1]);
    EXPECT_EQ(written.notes[2], vault.notes[2]);
    EXPECT_EQ(todoIn(written, "todo-1").title, "Call #work/critical now");
    EXPECT_EQ(todoIn(written, "todo-1").updatedAt, kNowMs);
    // The thought of a rewritten todo is stamped along, its text unchanged.
    const Note ofTodo = noteIn(written, "note-of-todo");
    EXPECT_EQ(ofTodo.plainText, "Just a plan");
    EXPECT_EQ(ofTodo.updatedAt, kNowMs);
    EXPECT_EQ(written.todos[1], vault.todos[1]);
    EXPECT_EQ(written.todos[2], vault.todos[2]);
    expectUnknownsKept(written, "todos", {"todo-1", "todo-2", "todo-3"});
    expectUnknownsKept(written, "notes", {"note-tagged", "note-of-todo"});
}

TEST(TagRename, AMoveOrANewSpellingOfTheSameNameRewritesNothing) {
    const VaultSnapshot vault = withTags(received({taggedThought("note-1", "Plan #urgent", {"tag-urgent"})},
                                                  {linkedTodo("todo-1", "note-1", "Do #urgent")}),
                                         tags());
    struct Case {
        const char* name;
        std::optional<std::string> parentId;
    };
    // "URGENT!" normalises to urgent, the name the tag already has. The second case moves the tag
    // to the root, which shortens its path from #work/urgent to #urgent, but the name is the same
    // and so the mentions stay.
    for (const Case& c : std::vector<Case>{{"URGENT!", std::string("tag-work")}, {"urgent", std::nullopt}}) {
        const VaultSnapshot written = renamed(vault, c.name, c.parentId);
        // The stored rows must be equal, so there is no new stamp and no new seal. Only the tag
        // itself is written, and its parent is checked last.
        EXPECT_EQ(written.notes, vault.notes) << c.name;
        EXPECT_EQ(written.todos, vault.todos) << c.name;
        EXPECT_EQ(openedTags(written)[1].parentId, c.parentId) << c.name;
    }
}

TEST(TagRename, ATokenThatDiffersFromTheNewOneOnlyInCaseIsLeftAlone) {
    // A root tag "Urgent" stored unnormalised: the new token "#urgent" equals
    // its old forms but for case, so nothing is replaced.
    std::vector<Tag> oddTags = {tagNamed("tag-urgent", "Urgent")};
    // The two spaces in the text are a probe: a rewrite would shrink them to one, so their
    // survival shows that the text was left alone and not replaced by its equal.
    const VaultSnapshot vault =
        withTags(received({taggedThought("note-1", "Plan  #URGENT", {"tag-urgent"})}, {}), oddTags);
    const VaultSnapshot written =
        roundTrip(VaultWrites::updateTag("tag-urgent", "urgent", std::nullopt, oddTags, vault, key(), kNow, newYork()));
    EXPECT_EQ(noteIn(written, "note-1").plainText, "Plan  #URGENT");
    EXPECT_EQ(written.notes, vault.notes);
    // Leaving the mentions alone does not stop the rename, and the tag is still stored under its
    // normalised name.
    EXPECT_EQ(openedTags(written)[0].name, "urgent");
}

TEST(TagRename, TokensGoLongestFirstCountedInCharacters) {
    const std::vector<Tag> old = {tagNamed("tag-p", "ab"), tagNamed("tag-c", "kkkk", "tag-p")};
    Tag updated = old[1];
    updated.name = "d";
    const std::vector<Tag> now = {old[0], updated};
    // Kelvin signs: a mention of the tag in four characters of three bytes each.
    const std::string kelvins = "\u212a\u212a\u212a\u212a";
    // The text spells the tag in two ways that the tag list does not hold. The Kelvin sign becomes
    // a plain k in lower case, so four of them match kkkk.
    const std::vector<Note> thoughts = {taggedThought("note-1", "#" + kelvins + " and #AB/KKKK", {"tag-c"})};
    // The old tokens are the tag's path and name plus the spellings found in the thoughts. The
    // replacement comes from the updated tags: ab as the parent and d as the new name give #ab/d.
    const VaultWrites::detail::RenameTokens tokens = VaultWrites::detail::renameTokens(
        VaultWrites::detail::TagRename{.old = old[1], .updated = updated, .oldTags = old, .updatedTags = now, .at = 0},
        thoughts, newYork());
    EXPECT_EQ(tokens.replacement, "#ab/d");
    // Counted in bytes, "#" and the Kelvin signs (13) would come first.
    EXPECT_EQ(tokens.old, (std::vector<std::string>{"#ab/kkkk", "#AB/KKKK", "#kkkk", "#" + kelvins}));
}

TEST(TagRename, AThoughtThatDoesNotOpenFailsTheRenameAndATodoThatDoesNotIsSkipped) {
    VaultSnapshot vault = withTags(received({taggedThought("note-1", "Plan #urgent", {"tag-urgent"})},
                                            {linkedTodo("todo-1", "note-1", "Do #urgent")}),
                                   tags());
    VaultSnapshot badTodo = vault;
    badTodo.todos.push_back(Seal::todo(linkedTodo("todo-lost", "note-1", "Lost #urgent"), fixtures::keyOf(9)));
    const VaultSnapshot written = renamed(badTodo, "critical");
    EXPECT_EQ(todoIn(written, "todo-1").title, "Do #work/critical");
    EXPECT_EQ(written.todos[1], badTodo.todos[1]);

    VaultSnapshot badNote = vault;
    // The same damage to a thought that carries the tag is not skipped: the rename throws and
    // hands back no snapshot at all.
    badNote.notes[0] = Seal::note(taggedThought("note-1", "Plan #urgent", {"tag-urgent"}), fixtures::keyOf(9));
    // Any VevuCryptoError will do here, as only its presence is checked and not which one it is.
    EXPECT_TRUE(errorOf<VevuCryptoError>([&] { (void)renamed(badNote, "critical"); }).has_value());
}

TEST(TagRename, ATodoWhoseThoughtIsInASharedBrainFailsTheRename) {
    Todo todo = linkedTodo("todo-1", "note-team", "Do #urgent");
    const VaultSnapshot vault =
        withTags(received({taggedThought("note-team", "Team", {}, kSharedBrain)}, {todo}), tags());
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)renamed(vault, "critical"); }), VaultWriteError::sharedBrain());
}

}  // namespace
}  // namespace vevu
