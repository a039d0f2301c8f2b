// The pure edits of an opened thought and the rule that archives a thought
// whose last todo is done.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/RichText.hpp"
#include "model/TipTapNode.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"
#include "writes/NoteEdits.hpp"

namespace vevu {
namespace {

// The half millisecond shows that an edit cuts its time to whole milliseconds: rounding to nearest
// would give ...001, not the value below.
constexpr double kEditedAt = 1'749'560'400'000.5;
constexpr double kEditedAtMs = 1'749'560'400'000;

// Builds the body from the plain text so that both agree from the start. The old time of 5 differs
// from the edit time, which makes a missing stamp visible.
Note thought(std::string title, std::string text) {
    Note note = fixtures::blankNote("note-1");
    note.title = std::move(title);
    note.plainText = std::move(text);
    note.body = RichText::plainToDoc(note.plainText);
    note.updatedAt = 5;
    return note;
}

TipTapNode paragraph(std::string text) {
    return TipTapNode("paragraph", std::nullopt, std::vector{TipTapNode("text", std::move(text))});
}

// setPinned returns the thought untouched, old time included, when the pin already has the wanted
// value or the thought is archived. An absent pin is not the same as false: unpinning such a
// thought writes false and stamps it.
TEST(NoteEdits, PinningStampsOnlyARealChangeOfALiveThought) {
    struct Case {
        const char* name;
        std::optional<bool> pinned;
        std::optional<double> archivedAt;
        bool value;
        bool changes;
    };
    const Case cases[] = {
        {"the same pin", true, std::nullopt, true, false},
        {"unpinning a thought without a pin", std::nullopt, std::nullopt, false, true},
        {"pinning", false, std::nullopt, true, true},
        {"an archived thought", false, 100.0, true, false},
    };
    for (const Case& c : cases) {
        Note note = thought("T", "T");
        note.pinned = c.pinned;
        note.archivedAt = c.archivedAt;
        const Note result = VaultEdits::setPinned(note, c.value, kEditedAt);
        if (c.changes) {
            // Comparing whole thoughts proves that nothing besides the pin and the time moved.
            Note expected = note;
            expected.pinned = c.value;
            expected.updatedAt = kEditedAtMs;
            EXPECT_EQ(result, expected) << c.name;
        } else {
            EXPECT_EQ(result, note) << c.name;
        }
    }
}

// A title follows the text while it is empty or equals the first line of the old text. "Trip" over
// "Trip\nTrain" therefore becomes "Holiday" with the new body, whereas "My trip" was typed and
// stays.
TEST(NoteEdits, NewTextKeepsBodyPlainTextAndAFollowingTitleInStep) {
    const TipTapDoc body("doc", {paragraph("Holiday"), paragraph("Pack bags")});
    struct Case {
        const char* name;
        Note note;
        VaultEdits::NoteChange change;
        std::string title;
        std::string plainText;
    };
    // When both a body and plain text are given, the body wins and the text is derived from it,
    // one line per paragraph. A title of blanks counts as none and is taken from the text, or from
    // the untitled name when the text is empty too.
    const Case cases[] = {
        {"a body replaces the text and carries the first-line title",
         thought("Trip", "Trip\nTrain"),
         {.plainText = "ignored", .body = body},
         "Holiday",
         "Holiday\nPack bags"},
        {"an empty title follows too", thought("", "Trip"), {.plainText = "  \nNew line"}, "New line", "  \nNew line"},
        {"a typed title stays", thought("My trip", "Trip\nTrain"), {.body = body}, "My trip", "Holiday\nPack bags"},
        {"a blank title takes the new text's",
         thought("My trip", "Trip"),
         {.title = " \n\t", .plainText = "Go"},
         "Go",
         "Go"},
        {"a given title is trimmed", thought("My trip", "Trip"), {.title = "  Paris  "}, "Paris", "Trip"},
        {"a blank title on empty text", thought("Old", ""), {.title = ""}, std::string(RichText::untitled), ""},
    };
    for (const Case& c : cases) {
        const Note result = VaultEdits::updateNote(c.note, c.change, kEditedAt);
        EXPECT_EQ(result.title, c.title) << c.name;
        EXPECT_EQ(result.plainText, c.plainText) << c.name;
        // Three sources in order: the given body, else a body rebuilt from the given plain text,
        // else the old body. A change of title alone must not rebuild the body.
        EXPECT_EQ(result.body, c.change.body ? *c.change.body
                                             : (c.change.plainText ? RichText::plainToDoc(c.plainText) : c.note.body))
            << c.name;
        EXPECT_EQ(result.updatedAt, kEditedAtMs) << c.name;
    }
}

// The two directions are not mirror images: archiving clears the pin, but unarchiving only removes
// the archive time and leaves the pin as it finds it.
TEST(NoteEdits, ArchivingUnpinsAndUnarchivingKeepsThePin) {
    Note pinned = thought("T", "T");
    pinned.pinned = true;

    const Note archived = VaultEdits::updateNote(pinned, {.archived = true}, kEditedAt);
    EXPECT_EQ(archived.archivedAt, kEditedAtMs);
    EXPECT_EQ(archived.pinned, false);

    // Set by hand, because archiving through updateNote would have cleared the pin.
    Note archivedPinned = pinned;
    archivedPinned.archivedAt = 7;
    const Note back = VaultEdits::updateNote(archivedPinned, {.archived = false}, kEditedAt);
    EXPECT_FALSE(back.archivedAt.has_value());
    EXPECT_EQ(back.pinned, true);

    Note expected = pinned;
    expected.brainId = "brain-work";
    expected.updatedAt = kEditedAtMs;
    EXPECT_EQ(VaultEdits::updateNote(pinned, {.brainId = "brain-work"}, kEditedAt), expected);
    expected.brainId = pinned.brainId;
    // A change with no field set still stamps the time, unlike setPinned, which leaves an
    // unchanged thought alone.
    EXPECT_EQ(VaultEdits::updateNote(pinned, {}, kEditedAt), expected);
}

TEST(NoteEdits, MovingAThoughtMovesOnlyItsTodosThatAreElsewhere) {
    Todo linked = fixtures::openTodo("todo-1");
    linked.noteId = "note-1";
    Todo alreadyThere = linked;
    alreadyThere.id = "todo-2";
    // Already in the target brain, so its old time must survive: a new stamp would report an edit
    // that did not happen.
    alreadyThere.brainId = "brain-work";
    Todo other = fixtures::openTodo("todo-3");
    other.noteId = "note-2";
    const Todo unlinked = fixtures::openTodo("todo-4");

    const std::vector<Todo> moved =
        VaultEdits::moveLinkedTodos({linked, alreadyThere, other, unlinked}, "note-1", "brain-work", kEditedAt);

    Todo expected = linked;
    expected.brainId = "brain-work";
    expected.updatedAt = kEditedAtMs;
    EXPECT_EQ(moved, (std::vector<Todo>{expected, alreadyThere, other, unlinked}));
}

TEST(NoteEdits, OnlyLiveThoughtsAreActive) {
    Note archived = thought("A", "A");
    archived.id = "note-a";
    // Zero is still an archive time. Whether one is present decides, not its value, so a test for
    // a nonzero number would wrongly keep this thought active.
    archived.archivedAt = 0;
    const Note live = thought("B", "B");
    EXPECT_EQ(VaultEdits::activeNotes({archived, live}), std::vector<Note>{live});
}

// The rule looks at the text and at the shape of the body. The text must be empty or say the same
// as the title once outer blanks and heading or bold marks are set aside, and the body may hold
// only paragraphs with text and hard breaks.
TEST(NoteEdits, AThoughtIsOnlyItsTitleWhenItsPlainParagraphsRepeatIt) {
    // Replaces the body alone and leaves the plain text, so body and text can disagree and the
    // check of the body is tested by itself.
    const auto withBody = [](Note note, std::vector<TipTapNode> content) {
        note.body = TipTapDoc("doc", std::move(content));
        return note;
    };
    const TipTapNode list("bulletList", std::nullopt,
                          std::vector{TipTapNode("listItem", std::nullopt, std::vector{paragraph("Call Bob")})});
    TipTapNode deepParagraph = paragraph("x");
    // Ten thousand levels would cost a recursive walk as many stack frames, so this case guards
    // against a check that goes one call deeper per level.
    for (int i = 0; i < 10'000; ++i) {
        std::vector<TipTapNode> inner;
        // Pushing moves the node. A braced vector would copy it, and with it the whole tree built
        // so far, on every pass.
        inner.push_back(std::move(deepParagraph));
        deepParagraph = TipTapNode("paragraph", std::nullopt, std::move(inner));
    }
    TipTapNode withBreak("paragraph", std::nullopt,
                         std::vector{TipTapNode("text", "Call"), TipTapNode("hardBreak"), TipTapNode("text", "Bob")});
    struct Case {
        const char* name;
        Note note;
        bool onlyTitle;
    };
    const Case cases[] = {
        {"text repeating the title", thought("Call Bob", " Call Bob\n"), true},
        {"empty text", thought("Call Bob", ""), true},
        {"a heading title over its words", thought("## Plan for **Q3**", "Plan for Q3"), true},
        {"a hard break", withBody(thought("Call Bob", ""), {withBreak}), true},
        {"more text", thought("Call Bob", "Call Bob\nSoon"), false},
        {"a list even with the title's text", withBody(thought("Call Bob", "Call Bob"), {list}), false},
        {"a node deep down that is no paragraph",
         withBody(thought("x", "x"), {TipTapNode("paragraph", std::nullopt, std::vector{TipTapNode("image")})}), false},
        {"deeply nested paragraphs", withBody(thought("x", "x"), {deepParagraph}), true},
    };
    for (const Case& c : cases) EXPECT_EQ(VaultEdits::thoughtHasOnlyTitle(c.note), c.onlyTitle) << c.name;
}

TEST(NoteEdits, CompletingTheLastTodoOfABareThoughtArchivesItUnlessAnythingElseHoldsIt) {
    const Note bare = thought("Call Bob", "Call Bob");
    Todo todo = fixtures::openTodo("todo-1", "Call Bob");
    todo.noteId = "note-1";
    const VaultEdits::AutoArchiveContext only{.linkedTodos = 1};
    struct Case {
        const char* name;
        // The change gets all four inputs by reference and alters only the one its case is about;
        // the others stay unnamed.
        std::function<void(Note&, Todo&, VaultEdits::AutoArchiveContext&, SnapshotSettings&)> change;
        bool archives;
    };
    // Default settings archive just as an explicit true does, and only an explicit false stops it.
    // A repeat rule holds the thought when its kind names a repeat such as weekly; the kind
    // "none", or a rule without a kind, does not. A pin counts from either place, the thought
    // itself or the pinned ids in the settings.
    const Case cases[] = {
        {"nothing else", [](auto&, auto&, auto&, auto&) {}, true},
        {"archiving switched on", [](auto&, auto&, auto&, SnapshotSettings& s) { s.autoArchiveDoneThoughts = true; },
         true},
        {"a repeat rule that names no repeat",
         [](auto&, Todo& t, auto&, auto&) { t.repeatRule = JSONValue::parse(R"({"kind":"none"})"); }, true},
        {"a repeat rule of another shape",
         [](auto&, Todo& t, auto&, auto&) { t.repeatRule = JSONValue::parse(R"({"every":"week"})"); }, true},
        {"two linked todos", [](auto&, auto&, VaultEdits::AutoArchiveContext& c, auto&) { c.linkedTodos = 2; }, false},
        {"a checklist item", [](auto&, auto&, VaultEdits::AutoArchiveContext& c, auto&) { c.checklistItems = 1; },
         false},
        {"a weekly todo", [](auto&, Todo& t, auto&, auto&) { t.recurrence = TodoRecurrence::weekly; }, false},
        {"a weekly rule", [](auto&, Todo& t, auto&, auto&) { t.repeatRule = JSONValue::parse(R"({"kind":"weekly"})"); },
         false},
        {"an await", [](auto&, Todo& t, auto&, auto&) { t.kind = "await"; }, false},
        {"a file", [](auto&, auto&, VaultEdits::AutoArchiveContext& c, auto&) { c.attachments = 1; }, false},
        {"a shared brain", [](auto&, auto&, VaultEdits::AutoArchiveContext& c, auto&) { c.shared = true; }, false},
        {"a pin", [](Note& n, auto&, auto&, auto&) { n.pinned = true; }, false},
        {"a pin in the settings",
         [](auto&, auto&, auto&, SnapshotSettings& s) { s.pinnedNoteIds = std::vector<std::string>{"note-1"}; }, false},
        {"a habit", [](Note& n, auto&, auto&, auto&) { n.habitId = "habit-1"; }, false},
        {"already archived", [](Note& n, auto&, auto&, auto&) { n.archivedAt = 1; }, false},
        {"archiving switched off", [](auto&, auto&, auto&, SnapshotSettings& s) { s.autoArchiveDoneThoughts = false; },
         false},
        {"more than its title", [](Note& n, auto&, auto&, auto&) { n.plainText = "Call Bob\nabout it"; }, false},
    };
    // Fresh copies for each case keep one change from leaking into the next.
    for (const Case& c : cases) {
        Note note = bare;
        Todo t = todo;
        VaultEdits::AutoArchiveContext context = only;
        SnapshotSettings settings;
        c.change(note, t, context, settings);
        EXPECT_EQ(VaultEdits::shouldAutoArchive(note, t, context, settings), c.archives) << c.name;
    }
}

}  // namespace
}  // namespace vevu
