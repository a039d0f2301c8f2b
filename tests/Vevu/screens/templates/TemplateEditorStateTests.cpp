// The template editor's rules without widgets: when a draft is written,
// when the message shows, what the store may change in an open editor, the
// delete's hold on saving, and the moves of sub-items.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/templates/TemplateEditorState.hpp"

namespace vevu {
namespace template_editor_state_tests {

// Exercises the editor's rules on a plain state object, with the test playing the store. A state
// is loaded once from a template and edited through its setters; save() is given the stored
// template and answers with the one to write, or nothing. The test then reports the outcome
// through written(), or deleteAnswered() for a delete, and passes changes from elsewhere to
// follow(). That order matters: a write handed out stays under way until it is answered. travel()
// is the common starting point and returns a new copy on each call.
TodoTemplate travel() {
    return {.id = "todo-tpl-1",
            .name = "Travel",
            .title = "Pack for the trip",
            .items = {{"i-1", "Passport"}, {"i-2", "Charger"}, {"i-3", "Meds"}},
            .createdAt = 1000,
            .updatedAt = 1000};
}

// The template as the store keeps it after writing the state's answer.
TodoTemplate storedAs(const TodoTemplate& written) {
    TodoTemplate stored = written;
    // A write moves the time stamp, say from 1000 to 1001, so the stored template differs from the
    // written one even when the fields the user edits are the same.
    stored.updatedAt += 1;
    return stored;
}

// Titles in the draft's order, so that comparing them checks the order as well as the content.
std::vector<std::string> titles(const TemplateEditorState& state) {
    std::vector<std::string> out;
    for (const TodoTemplateItem& item : state.draft().items) out.push_back(item.title);
    return out;
}

TEST(TemplateEditorStateTest, LoadsOnceAndOnlyAPresentTemplate) {
    TemplateEditorState state("todo-tpl-1");
    // A missing template does not use up the one load: the state stays unloaded, and the load with
    // a real template below still succeeds.
    EXPECT_FALSE(state.load(std::nullopt));
    EXPECT_FALSE(state.loaded());
    EXPECT_EQ(state.save(travel()), std::nullopt) << "nothing is saved before the fields are loaded";
    ASSERT_TRUE(state.load(travel()));
    EXPECT_EQ(state.draft(), TemplateDraft::of(travel()));
    TodoTemplate renamed = travel();
    renamed.name = "Trip";
    // Once loaded, a newer stored version has to come in through follow(); a second load is
    // refused and leaves the draft alone.
    EXPECT_FALSE(state.load(renamed)) << "loaded once";
    EXPECT_EQ(state.draft().name, "Travel");
}

TEST(TemplateEditorStateTest, AnUneditedDraftIsNeverWritten) {
    TemplateEditorState state("todo-tpl-1");
    ASSERT_TRUE(state.load(travel()));
    EXPECT_EQ(state.save(travel()), std::nullopt);
    // Edited and edited back: the store already holds it.
    ASSERT_TRUE(state.setName("Trip"));
    ASSERT_TRUE(state.setName("Travel"));
    // Being edited is a matter of content, not of having been touched: Travel to Trip and back to
    // Travel counts as unedited.
    EXPECT_FALSE(state.edited());
    EXPECT_EQ(state.save(travel()), std::nullopt);
    EXPECT_EQ(state.error(), std::nullopt);
}

// A rename on another device reaches an unedited editor, and leaving it
// writes nothing back over the rename.
TEST(TemplateEditorStateTest, AStoredChangeIsTakenWhileUneditedAndNeverReverted) {
    TemplateEditorState state("todo-tpl-1");
    ASSERT_TRUE(state.load(travel()));
    TodoTemplate renamed = travel();
    renamed.name = "Trip abroad";
    renamed.items.push_back({"i-4", "Adapter"});
    // follow() replaces the draft and also what it is compared with. Otherwise the taken name
    // would count as an edit, and the save below would write it back.
    ASSERT_TRUE(state.follow(renamed));
    EXPECT_EQ(state.draft(), TemplateDraft::of(renamed));
    EXPECT_FALSE(state.edited());
    EXPECT_EQ(state.save(renamed), std::nullopt);
    EXPECT_FALSE(state.follow(renamed)) << "the same stored fields change nothing";
}

// While the user edits, the store's change does not replace the fields; the
// user's draft is written.
TEST(TemplateEditorStateTest, AnEditedDraftKeepsItsFieldsAndIsWritten) {
    TemplateEditorState state("todo-tpl-1");
    ASSERT_TRUE(state.load(travel()));
    ASSERT_TRUE(state.setTitle("Pack"));
    TodoTemplate renamed = travel();
    renamed.name = "Trip abroad";
    // One edited field holds back the whole stored change, the untouched name included.
    EXPECT_FALSE(state.follow(renamed));
    EXPECT_EQ(state.draft().title, "Pack");
    const std::optional<TodoTemplate> write = state.save(renamed);
    ASSERT_TRUE(write.has_value());
    EXPECT_EQ(write->id, "todo-tpl-1");
    EXPECT_EQ(write->title, "Pack");
    // The draft is written whole and not merged field by field: only the title was edited, yet the
    // draft's "Travel" goes out over the stored "Trip abroad".
    EXPECT_EQ(write->name, "Travel");
}

TEST(TemplateEditorStateTest, AWriteUnderWayIsNotStartedTwiceAndItsAnswerSettlesTheDraft) {
    TemplateEditorState state("todo-tpl-1");
    ASSERT_TRUE(state.load(travel()));
    // The spaces are typed on purpose, so that the store's trimmed answer differs from the field.
    ASSERT_TRUE(state.setName("  Trip  "));
    // Handing out a template marks the write as under way; until written() is called, the same
    // draft is not handed out again.
    const std::optional<TodoTemplate> write = state.save(travel());
    ASSERT_TRUE(write.has_value());
    EXPECT_EQ(state.save(travel()), std::nullopt) << "the same draft is on its way";
    // The store trims; the field keeps what was typed, and no rewrite follows.
    TodoTemplate stored = storedAs(*write);
    stored.name = "Trip";
    EXPECT_FALSE(state.follow(stored)) << "no stored change is taken while a write is under way";
    // The answer names the draft that was sent, the error if there was one, and what the store now
    // holds. From then on "  Trip  " counts as saved although the store has "Trip"; comparing the
    // field with the stored name alone would start a write again and again.
    state.written(TemplateDraft::of(*write), std::nullopt, stored);
    EXPECT_EQ(state.draft().name, "  Trip  ");
    EXPECT_FALSE(state.edited());
    EXPECT_EQ(state.save(stored), std::nullopt);
    EXPECT_FALSE(state.follow(stored)) << "our own write is no stored change";
}

TEST(TemplateEditorStateTest, AFailedWriteShowsItsMessageAndIsTriedAgain) {
    TemplateEditorState state("todo-tpl-1");
    ASSERT_TRUE(state.load(travel()));
    ASSERT_TRUE(state.setName("Trip"));
    const std::optional<TodoTemplate> write = state.save(travel());
    ASSERT_TRUE(write.has_value());
    // With an error the sent draft does not become the saved one: the state stays edited, and the
    // write no longer counts as under way.
    state.written(TemplateDraft::of(*write), std::string("Unlock your vault first."), travel());
    EXPECT_EQ(state.error(), "Unlock your vault first.");
    EXPECT_TRUE(state.edited());
    EXPECT_TRUE(state.save(travel()).has_value()) << "the next save tries again";
}

// One draft that must not be written. An empty `error` means that no message may appear, which is
// how a blank sub-item differs from a blank name.
struct BlockedCase {
    const char* what;
    std::string name;
    std::vector<std::string> itemTitles;
    std::optional<std::string> error;
};

// A blank name shows the message; a blank sub-item blocks silently and
// leaves the message as it was.
TEST(TemplateEditorStateTest, ABlankNameOrSubItemWritesNothing) {
    // Blank covers more than spaces: a name made of a space, a line feed, a tab and the line
    // separator U+2028 is as good as empty.
    const std::vector<BlockedCase> cases{
        {"empty name", "", {"Passport"}, "Name the template."},
        {"spaces and line ends", " \n\t\u2028", {"Passport"}, "Name the template."},
        {"blank sub-item", "Travel", {"Passport", "  "}, std::nullopt},
        {"empty sub-item", "Travel", {""}, std::nullopt},
    };
    for (const BlockedCase& c : cases) {
        TemplateEditorState state("todo-tpl-1");
        ASSERT_TRUE(state.load(travel()));
        (void)state.setName(c.name);
        // Walks a fresh copy and not the draft's own list, which shrinks with each removal. The
        // loop keeps the temporary template alive until it ends.
        for (const TodoTemplateItem& item : travel().items) (void)state.removeItem(item.id);
        for (const std::string& title : c.itemTitles) (void)state.addItem(title);
        EXPECT_EQ(state.save(travel()), std::nullopt) << c.what;
        EXPECT_EQ(state.error(), c.error) << c.what;
    }
}

TEST(TemplateEditorStateTest, TheNameMessageClearsAtTheNextGoodSave) {
    TemplateEditorState state("todo-tpl-1");
    ASSERT_TRUE(state.load(travel()));
    ASSERT_TRUE(state.setName(""));
    EXPECT_EQ(state.save(travel()), std::nullopt);
    ASSERT_EQ(state.error(), "Name the template.");
    ASSERT_TRUE(state.setName("Travel"));
    // Nothing needs writing, as the name is back to the stored one, but the message still goes: a
    // save that finds the name good clears it even when it returns nothing.
    EXPECT_EQ(state.save(travel()), std::nullopt);
    EXPECT_EQ(state.error(), std::nullopt);
}

TEST(TemplateEditorStateTest, NothingIsWrittenIntoAMissingTemplate) {
    TemplateEditorState state("todo-tpl-1");
    ASSERT_TRUE(state.load(travel()));
    ASSERT_TRUE(state.setName("Trip"));
    // With no stored template an edited draft has nowhere to go, so a late save cannot bring a
    // deleted template back.
    EXPECT_EQ(state.save(std::nullopt), std::nullopt);
    // A missing template is not taken as a change either: the fields keep what the user typed.
    EXPECT_FALSE(state.follow(std::nullopt));
    EXPECT_EQ(state.draft().name, "Trip");
}

TEST(TemplateEditorStateTest, ADeleteStopsSavingUntilItFails) {
    TemplateEditorState state("todo-tpl-1");
    ASSERT_TRUE(state.load(travel()));
    ASSERT_TRUE(state.setName("Trip"));
    ASSERT_TRUE(state.startDelete());
    EXPECT_FALSE(state.startDelete()) << "one delete at a time";
    // The draft is edited and would be written otherwise; the running delete alone holds it back.
    EXPECT_EQ(state.save(travel()), std::nullopt);
    // The result says whether the template is gone. An error gives false, keeps its message for
    // the user and lifts the hold on saving.
    EXPECT_FALSE(state.deleteAnswered(std::string("That is gone.")));
    EXPECT_EQ(state.error(), "That is gone.");
    EXPECT_FALSE(state.deleted());
    EXPECT_TRUE(state.save(travel()).has_value()) << "saving works again";

    // The good outcome needs its own state, since the first one has already been told that its
    // delete failed.
    TemplateEditorState gone("todo-tpl-1");
    ASSERT_TRUE(gone.load(travel()));
    ASSERT_TRUE(gone.startDelete());
    EXPECT_TRUE(gone.deleteAnswered(std::nullopt));
    EXPECT_TRUE(gone.deleted());
}

// One step of one item: `by` is -1 for up and +1 for down, and `expected` is the whole order
// afterwards.
struct MoveCase {
    const char* what;
    std::string itemId;
    int by;
    std::vector<std::string> expected;
};

TEST(TemplateEditorStateTest, AMoveSwapsWithTheNeighbourAndTheEndsChangeNothing) {
    const std::vector<MoveCase> cases{
        {"first up", "i-1", -1, {"Passport", "Charger", "Meds"}},
        {"last down", "i-3", +1, {"Passport", "Charger", "Meds"}},
        {"first down", "i-1", +1, {"Charger", "Passport", "Meds"}},
        {"last up", "i-3", -1, {"Passport", "Meds", "Charger"}},
        {"middle up", "i-2", -1, {"Charger", "Passport", "Meds"}},
        {"unknown id", "i-9", -1, {"Passport", "Charger", "Meds"}},
    };
    for (const MoveCase& c : cases) {
        TemplateEditorState state("todo-tpl-1");
        ASSERT_TRUE(state.load(travel()));
        // Derived from the expected order: "first up" leaves the list as it was, so no move is
        // expected, while "first down" changes it. An unknown id counts as no move too.
        const bool moved = c.expected != std::vector<std::string>{"Passport", "Charger", "Meds"};
        // Asked before moveItem(), which changes the order the answer depends on. Both have to
        // agree, so a move that is offered also happens.
        EXPECT_EQ(state.canMove(c.itemId, c.by), moved) << c.what;
        EXPECT_EQ(state.moveItem(c.itemId, c.by), moved) << c.what;
        EXPECT_EQ(titles(state), c.expected) << c.what;
    }
}

TEST(TemplateEditorStateTest, DraggedItemsLandBeforeTheDropPosition) {
    struct DragCase {
        std::vector<std::size_t> from;
        std::size_t to;
        std::vector<std::string> expected;
    };
    // `to` counts positions in the list before the items are taken out, and 3 is the end. Dragging
    // 0 to 3 thus leaves Passport at index 2. Dragging 0 and 2 to 2 keeps Charger in front, then
    // sets down Passport and Meds in their old order.
    const std::vector<DragCase> cases{
        {{0}, 3, {"Charger", "Meds", "Passport"}},    {{2}, 0, {"Meds", "Passport", "Charger"}},
        {{0, 2}, 2, {"Charger", "Passport", "Meds"}}, {{1}, 1, {"Passport", "Charger", "Meds"}},
        {{1}, 4, {"Passport", "Charger", "Meds"}},  // beyond the list: refused
    };
    for (const DragCase& c : cases) {
        TemplateEditorState state("todo-tpl-1");
        ASSERT_TRUE(state.load(travel()));
        (void)state.moveItems(c.from, c.to);
        EXPECT_EQ(titles(state), c.expected) << "to " << c.to;
    }
}

TEST(TemplateEditorStateTest, AddedItemsGetFreshIdsAndRemovalTakesEveryItemOfTheId) {
    TemplateEditorState state("todo-tpl-1");
    TodoTemplate twice = travel();
    // A second item with an id already in use, so that the removal below has two to find.
    twice.items.push_back({"i-1", "Passport copy"});
    ASSERT_TRUE(state.load(twice));
    const std::string first = state.addItem("Socks");
    // The same title again, so the ids can differ only because each one is made anew.
    const std::string second = state.addItem("Socks");
    EXPECT_TRUE(first.starts_with("todo-tpl-item-"));
    EXPECT_EQ(first.size(), std::string("todo-tpl-item-").size() + 36);
    EXPECT_NE(first, second);
    ASSERT_TRUE(state.removeItem("i-1"));
    // Of six items both with the id i-1 are gone, the first and the fourth; the other four keep
    // their order.
    EXPECT_EQ(titles(state), (std::vector<std::string>{"Charger", "Meds", "Socks", "Socks"}));
    // Nothing has that id any more, so the removal reports that it changed nothing.
    EXPECT_FALSE(state.removeItem("i-1"));
}

}  // namespace template_editor_state_tests
}  // namespace vevu
