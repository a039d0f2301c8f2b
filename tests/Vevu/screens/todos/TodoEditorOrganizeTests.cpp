// The todo editor's "Organize" and source-thought sections through real
// widgets: the brain picker (the user's choice only, archived brains, a
// brain id the vault does not name), the tag chips and the "Add a tag" menu
// built from the todo's own ids, a todo made from a thought, opening that
// thought, Tab and the names read from "Remind me" on, and the large vault.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/todos/editor/TodoOrganizeSection.hpp"
#include "Vevu/screens/todos/editor/TodoReminderSection.hpp"
#include "Vevu/screens/todos/editor/TodoSourceThought.hpp"
#include "Vevu/screens/todos/editor/TodoTitleField.hpp"
#include "forms/SettlingDatePicker.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TokenChip.hpp"
#include "tests/Vevu/screens/todos/TodoEditorSectionTest.hpp"

namespace vevu {
namespace todo_editor_organize_tests {

// The name of what assistive technology reads as the control's label.
QString labelOf(QWidget& control) {
    // A control with no accessible interface, or with no label relation, reads as an empty string,
    // so the caller's comparison fails instead of a null pointer being followed.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    if (accessible == nullptr) return {};
    const auto labels = accessible->relations(QAccessible::Label);
    // Each entry pairs the related interface with its relation flags, so first is the labelling
    // widget. Only the first label's name is read; further labels would go unnoticed.
    return labels.isEmpty() ? QString() : labels.front().first->text(QAccessible::Name);
}

class TodoEditorOrganizeTest : public fixtures::TodoEditorSectionTest {
protected:
    [[nodiscard]] TodoOrganizeSection& organize() const { return editor_->organizeSection(); }
    // The names come back in the order the section holds its chips, so comparing them checks the
    // order as well as the content.
    [[nodiscard]] std::vector<QString> chipNames() const {
        std::vector<QString> names;
        for (const TokenChip* chip : organize().tagChips()) names.push_back(chip->name());
        return names;
    }
    [[nodiscard]] std::vector<QString> pickerNames() const {
        std::vector<QString> names;
        for (int i = 0; i < organize().brainPicker().count(); ++i)
            names.push_back(organize().brainPicker().itemText(i));
        return names;
    }
    Todo seedTagged(std::vector<std::string> tagIds, std::string brainId = "brain-inbox",
                    std::optional<std::string> noteId = std::nullopt) {
        Todo todo =
            fixtures::openTodoMadeAt(now() - 120'000, "todo-tagged-" + std::to_string(++made_), "Plan the trip");
        todo.tagIds = std::move(tagIds);
        todo.brainId = std::move(brainId);
        todo.noteId = std::move(noteId);
        return seedTodo(todo);
    }
    void choose(const QString& brainName) {
        QComboBox& picker = organize().brainPicker();
        const int index = picker.findText(brainName);
        // findText() answers -1 for a name that is not listed. The assertion leaves only this
        // helper, not the calling test, so the test's own later checks still run after such a
        // failure.
        ASSERT_GE(index, 0) << brainName.toStdString();
        picker.setCurrentIndex(index);
        // QComboBox emits activated only when a user chooses an item, not when setCurrentIndex()
        // is called from code. The section has to tell the two apart, so the signal is sent by
        // hand here.
        emit picker.activated(index);
        settle();
    }
    [[nodiscard]] std::vector<std::string> tagIdsOf(const std::string& id) const {
        return modelTodo(id)->tagIds.value_or(std::vector<std::string>{});
    }

private:
    int made_ = 0;
};

TEST_F(TodoEditorOrganizeTest, ChipsFollowTheTodosOrderAndEditsKeepIdsThatNameNoTag) {
    const Tag alpha = seedTag("alpha");
    const Tag beta = seedTag("Beta");
    const Tag gamma = seedTag("gamma");
    const Tag delta = seedTag("Delta");
    // The middle id belongs to no seeded tag. It gets no chip, yet it must keep its place in the
    // stored list through both edits below.
    const Todo todo = seedTagged({beta.id, "tag-from-elsewhere", alpha.id});
    open(todo.id);
    EXPECT_EQ(chipNames(), (std::vector<QString>{"Beta", "alpha"}));
    EXPECT_TRUE(organize().tagRow().isVisible());

    QMenu* menu = organize().openAddTagMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu), (QStringList{"#Delta", "#gamma"})) << "by name without regard to case";
    ASSERT_TRUE(triggerMenu(menu, QStringLiteral("#gamma")));
    const std::vector<std::string> added{beta.id, "tag-from-elsewhere", alpha.id, gamma.id};
    ASSERT_TRUE(todoBecomes(todo.id, [&](const Todo& now) { return now.tagIds == added; }));
    settle();
    EXPECT_EQ(chipNames(), (std::vector<QString>{"Beta", "alpha", "gamma"}));

    // The first remove button belongs to the first chip, Beta. Taking its id out of the four
    // leaves the unknown id, alpha and gamma in their old order.
    click(organize().removeButtons().front());
    const std::vector<std::string> removed{"tag-from-elsewhere", alpha.id, gamma.id};
    ASSERT_TRUE(todoBecomes(todo.id, [&](const Todo& now) { return now.tagIds == removed; }));
    EXPECT_EQ(modelTodo(todo.id)->brainId, "brain-inbox") << "a tag edit sends no brain";
    (void)delta;
}

TEST_F(TodoEditorOrganizeTest, RemovingATagTakesEveryOccurrenceOfIt) {
    const Tag alpha = seedTag("alpha");
    const Tag beta = seedTag("beta");
    // The same id stands at both ends of the list, as a repeated id can in stored data.
    const Todo todo = seedTagged({beta.id, alpha.id, beta.id});
    open(todo.id);
    EXPECT_EQ(readingOf(*organize().removeButtons().front()).name, QStringLiteral("Remove tag beta"));
    // One click has to turn beta, alpha, beta into alpha alone. Removing by position would leave
    // alpha, beta.
    click(organize().removeButtons().front());
    EXPECT_TRUE(
        todoBecomes(todo.id, [&](const Todo& now) { return now.tagIds == std::vector<std::string>{alpha.id}; }));
}

TEST_F(TodoEditorOrganizeTest, WithoutTagsThereIsNoRowAndCarryingEveryTagHidesTheMenu) {
    const Tag alpha = seedTag("alpha");
    const Tag beta = seedTag("beta");
    const Todo bare = seedTagged({});
    TodoEditor& editor = open(bare.id);
    // An empty id list hides the whole row, while the button that adds the first tag stays
    // available.
    EXPECT_FALSE(organize().tagRow().isVisible());
    EXPECT_TRUE(organize().addTagButton().isVisible());
    EXPECT_EQ(menuTexts(organize().openAddTagMenu()), (QStringList{"#alpha", "#beta"}));

    const Todo full = seedTagged({beta.id, alpha.id});
    editor.setTodoId(full.id);
    settle();
    EXPECT_EQ(chipNames(), (std::vector<QString>{"beta", "alpha"}));
    EXPECT_FALSE(organize().addTagButton().isVisible());
}

TEST_F(TodoEditorOrganizeTest, ThePickerOffersTheTodosArchivedBrainAndWritesOnlyTheUsersChoice) {
    const Brain work = seedBrain("Work");
    Brain old = Brain::personal("brain-old", "Old projects", "#6B756E", std::nullopt, std::nullopt, now());
    old.archivedAt = now() - 1000;
    seedBrain(old);
    Brain other = Brain::personal("brain-other", "Other archive", "#6B756E", std::nullopt, std::nullopt, now());
    other.archivedAt = now() - 1000;
    seedBrain(other);
    const Todo todo = seedTagged({}, old.id);
    // Taken before the editor opens, so a write caused by merely filling the picker would show up
    // as a changed stamp.
    const double stamped = modelTodo(todo.id)->updatedAt;
    open(todo.id);
    const std::vector<QString> names = pickerNames();
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("Old projects")), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), QStringLiteral("Other archive")), names.end());
    EXPECT_EQ(organize().brainPicker().currentText(), QStringLiteral("Old projects"));
    EXPECT_NE(organize().brainMark(), nullptr);
    EXPECT_EQ(modelTodo(todo.id)->updatedAt, stamped) << "showing the picker writes nothing";

    choose(QStringLiteral("Work"));
    ASSERT_TRUE(todoBecomes(todo.id, [&](const Todo& now) { return now.brainId == work.id; }));
    settle();
    EXPECT_EQ(organize().brainPicker().currentText(), QStringLiteral("Work"));
}

TEST_F(TodoEditorOrganizeTest, RefillingAndRepointingThePickerWritesNothing) {
    const Brain work = seedBrain("Work");
    const Brain home = seedBrain("Home");
    const Todo atWork = seedTagged({}, work.id);
    const Todo atHome = seedTagged({}, home.id);
    // Both stamps are taken before anything is opened and compared at the very end, so a write
    // during any refill or switch in between is caught, even one that stores the same brain again.
    const double workStamp = modelTodo(atWork.id)->updatedAt;
    const double homeStamp = modelTodo(atHome.id)->updatedAt;
    TodoEditor& editor = open(atWork.id);
    EXPECT_EQ(organize().brainPicker().currentText(), QStringLiteral("Work"));

    // The catalog changes under the picker: a brain added, the current one
    // renamed. The picker is filled again and points at the stored brain.
    seedBrain("Garden");
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    for (Brain& brain : snapshot.brains) {
        if (brain.id == work.id) brain.name = "Work and errands";
    }
    model().remoteSnapshot.set(std::move(snapshot));
    model().loadCatalog();
    settle();
    const std::vector<QString> names = pickerNames();
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("Garden")), names.end());
    EXPECT_EQ(organize().brainPicker().currentText(), QStringLiteral("Work and errands"));

    editor.setTodoId(atHome.id);
    settle();
    EXPECT_EQ(organize().brainPicker().currentText(), QStringLiteral("Home"));
    editor.setTodoId(atWork.id);
    settle();
    close();
    EXPECT_EQ(modelTodo(atWork.id)->brainId, work.id);
    EXPECT_EQ(modelTodo(atHome.id)->brainId, home.id);
    EXPECT_EQ(modelTodo(atWork.id)->updatedAt, workStamp) << "only the user's choice writes";
    EXPECT_EQ(modelTodo(atHome.id)->updatedAt, homeStamp);
}

TEST_F(TodoEditorOrganizeTest, ABrainIdTheVaultDoesNotNameSelectsNothingAndIsKept) {
    const Tag alpha = seedTag("alpha");
    const Todo todo = seedTagged({}, "brain-from-elsewhere");
    open(todo.id);
    EXPECT_EQ(organize().brainPicker().currentIndex(), -1);
    EXPECT_EQ(organize().brainMark(), nullptr);
    // A tag edit is made while nothing is selected, because that is when a careless save could
    // replace the unknown brain id with an empty or default one.
    ASSERT_TRUE(triggerMenu(organize().openAddTagMenu(), QStringLiteral("#alpha")));
    ASSERT_TRUE(
        todoBecomes(todo.id, [&](const Todo& now) { return now.tagIds == std::vector<std::string>{alpha.id}; }));
    EXPECT_EQ(modelTodo(todo.id)->brainId, "brain-from-elsewhere");
    settle();
    EXPECT_EQ(organize().brainPicker().currentIndex(), -1);
}

TEST_F(TodoEditorOrganizeTest, ATodoFromAThoughtKeepsItsBrainAndOpensTheThoughtAfterSavingTheTitle) {
    const Note note = seedNote("Trip ideas\nA long second line that the button does not need to show at all");
    const Tag alpha = seedTag("alpha");
    const Todo todo = seedTagged({}, "brain-inbox", note.id);
    TodoEditor& editor = open(todo.id);
    std::vector<std::string> opened;
    // The action only records the ids it is given, so the test can check that one click opens the
    // thought exactly once.
    editor.setOpenThought([&](const std::string& noteId) { opened.push_back(noteId); });
    EXPECT_FALSE(organize().brainPicker().isEnabled());
    ASSERT_TRUE(organize().footer().isVisible());
    EXPECT_EQ(organize().footer().text(), QStringLiteral("A todo from a thought stays in that thought's brain."));
    EXPECT_TRUE(organize().addTagButton().isEnabled()) << "its tags still change";

    ASSERT_TRUE(editor.sourceThought().isVisible());
    EXPECT_EQ(editor.sourceThought().titleLabel().text(), QString::fromStdString(note.title));
    EXPECT_EQ(editor.sourceThought().titleLabel().lineLimit(), 2);

    // The typed text goes after the seeded "Plan the trip", giving "Plan the trip soon". The click
    // follows with no pause, so the title is still unsaved when the thought opens.
    typeInto(&editor.titleField(), " soon");
    click(&editor.sourceThought().button());
    EXPECT_EQ(opened, std::vector<std::string>{note.id});
    EXPECT_TRUE(todoBecomes(todo.id, [](const Todo& now) { return now.title == "Plan the trip soon"; }))
        << "the title is saved without waiting for its pause";
    (void)alpha;
}

TEST_F(TodoEditorOrganizeTest, WithoutAnOpenActionTheThoughtOpensInTheMainWindow) {
    const Note note = seedNote("Trip ideas");
    const Todo todo = seedTagged({}, "brain-inbox", note.id);
    TodoEditor& editor = open(todo.id);
    // No action was set with setOpenThought(), so the click has to fall back to the model's
    // windowNoteId.
    click(&editor.sourceThought().button());
    EXPECT_EQ(model().windowNoteId.get(), note.id);
}

TEST_F(TodoEditorOrganizeTest, ATodoWhoseThoughtIsGoneKeepsThePickerDisabledWithoutASourceSection) {
    // The note id names no seeded note. The picker's lock depends on the id alone, while the
    // source section needs the note itself, so one stays and the other is hidden.
    const Todo todo = seedTagged({}, "brain-inbox", "note-deleted-elsewhere");
    TodoEditor& editor = open(todo.id);
    EXPECT_FALSE(organize().brainPicker().isEnabled());
    EXPECT_TRUE(organize().footer().isVisible());
    EXPECT_FALSE(editor.sourceThought().isVisible());
}

TEST_F(TodoEditorOrganizeTest, WithoutTheVaultKeyTheOrganizeControlsAreDisabled) {
    const Tag alpha = seedTag("alpha");
    const Tag beta = seedTag("beta");
    const Todo todo = seedTagged({alpha.id});
    open(todo.id);
    model().dek.set(std::nullopt);
    settle();
    EXPECT_FALSE(organize().brainPicker().isEnabled());
    EXPECT_FALSE(organize().addTagButton().isEnabled());
    EXPECT_FALSE(organize().removeButtons().front()->isEnabled());
    (void)beta;
}

TEST_F(TodoEditorOrganizeTest, InTheLargeVaultThePickerListsTheBrainsAndTheMenuIsBuiltOncePerOpening) {
    openLargeVault();
    const std::vector<Todo>& todos = model().todos.get();
    const auto plain = std::find_if(todos.begin(), todos.end(), [](const Todo& todo) { return !todo.isAwait(); });
    ASSERT_NE(plain, todos.end());
    // The list is a reference into the model, so the id is copied out instead of keeping the
    // iterator in use across open().
    const std::string id = plain->id;
    open(id);
    EXPECT_GE(organize().brainPicker().count(), 100);
    EXPECT_EQ(organize().menuBuilds(), 0) << "nothing is built before the menu opens";
    // Opening is what triggers the build. With thousands of tags, building on each redraw would be
    // costly, which is why the count is checked before, during and after.
    QMenu* menu = organize().openAddTagMenu();
    EXPECT_EQ(organize().menuBuilds(), 1);
    EXPECT_GE(menu->actions().size(), 2000);
    settle();
    EXPECT_EQ(organize().menuBuilds(), 1) << "redraws do not build it again";
    menu->close();
    organize().openAddTagMenu();
    EXPECT_EQ(organize().menuBuilds(), 2);
}

TEST_F(TodoEditorOrganizeTest, ATodoCarryingEveryTagOfTheLargeVaultHidesTheMenuAndOneLeftOutShowsIt) {
    openLargeVault();
    const std::vector<Tag> catalog = model().tags.get();  // seeding replaces the model's
    ASSERT_GE(catalog.size(), 2000U);
    // Every tag twice over and as many ids from elsewhere: a synced todo's
    // ids are outside input, and the check runs on every redraw.
    std::vector<std::string> every;
    for (const Tag& tag : catalog) every.push_back(tag.id);
    for (const Tag& tag : catalog) every.push_back(tag.id);
    // With a catalog of 2000 tags the list holds 6000 ids: each tag twice and 2000 that name no
    // tag.
    for (std::size_t i = 0; i < catalog.size(); ++i) every.push_back("tag-from-elsewhere-" + std::to_string(i));
    const Todo full = seedTagged(every);
    std::vector<std::string> allButOne = every;
    // One tag from the middle is left out. With 2000 tags, 5998 ids remain, still far more than
    // the catalog, so a check that compared counts would wrongly hide the button.
    const Tag left = catalog[catalog.size() / 2];
    std::erase(allButOne, left.id);
    const Todo almost = seedTagged(allButOne);

    TodoEditor& editor = open(full.id);
    EXPECT_FALSE(organize().addTagButton().isVisible());
    editor.setTodoId(almost.id);
    settle();
    ASSERT_TRUE(organize().addTagButton().isVisible());
    EXPECT_EQ(menuTexts(organize().openAddTagMenu()), QStringList{"#" + QString::fromStdString(left.name)});
}

TEST_F(TodoEditorOrganizeTest, TabGoesOnFromRemindMeThroughOrganizeToTheThoughtEachNamed) {
    const Note note = seedNote("Trip ideas");
    const Tag alpha = seedTag("alpha");
    const Tag beta = seedTag("beta");
    seedTag("gamma");
    struct Case {
        const char* name;
        std::optional<std::string> noteId;
    };
    for (const Case& one : {Case{"a todo of its own", std::nullopt}, Case{"a todo from a thought", note.id}}) {
        SCOPED_TRACE(one.name);
        Todo seeded = fixtures::openTodoMadeAt(now() - 120'000, std::string("todo-tab-") + (one.noteId ? "n" : "o"),
                                               "Plan the trip");
        seeded.dueAt = now() + 86'400'000;
        // A pending reminder two hours ahead keeps the switch on and its picker shown, which puts
        // the date edit in the Tab order.
        seeded.nudgeAt = now() + 7'200'000;
        seeded.nudgeStatus = "pending";
        seeded.tagIds = std::vector<std::string>{alpha.id, beta.id};
        seeded.noteId = one.noteId;
        const Todo todo = seedTodo(seeded);
        TodoEditor& editor = open(todo.id);
        TodoReminderSection& reminder = editor.reminderSection();

        // On Linux a combo box is read by its entry and labelled by a relation.
        EXPECT_EQ(labelOf(organize().brainPicker()), QStringLiteral("Brain"));
        // Asserted before the indexing below, which would otherwise read past the end of a shorter
        // list.
        ASSERT_EQ(organize().removeButtons().size(), 2U);
        for (std::size_t i = 0; i < 2; ++i) {
            const fixtures::AccessibleReading remove = readingOf(*organize().removeButtons()[i]);
            EXPECT_EQ(remove.name, QStringLiteral("Remove tag ") + (i == 0 ? "alpha" : "beta"));
            EXPECT_EQ(remove.role, QAccessible::Button);
        }
        const fixtures::AccessibleReading add = readingOf(organize().addTagButton());
        EXPECT_EQ(add.name, QStringLiteral("Add a tag"));
        EXPECT_EQ(add.role, QAccessible::Button);

        std::vector<QWidget*> wanted{&reminder.reminderSwitch().box(), reminder.picker()->findChild<QDateTimeEdit*>()};
        if (!one.noteId) wanted.push_back(&organize().brainPicker());
        wanted.push_back(organize().removeButtons()[0]);
        wanted.push_back(organize().removeButtons()[1]);
        wanted.push_back(&organize().addTagButton());
        if (one.noteId) {
            const fixtures::AccessibleReading source = readingOf(editor.sourceThought().button());
            EXPECT_EQ(source.name, QStringLiteral("From a thought: Trip ideas"));
            EXPECT_EQ(source.role, QAccessible::Button);
            wanted.push_back(&editor.sourceThought().button());
        }

        // The reminder's date edit walks its own fields before it lets go;
        // the disabled brain picker of a todo from a thought is passed by.
        const std::vector<QWidget*> reached = tabWalk(reminder.reminderSwitch().box(), wanted.back());
        EXPECT_EQ(amongReached(reached, wanted), wanted);
        EXPECT_EQ(std::find(reached.begin(), reached.end(), &organize().brainPicker()) != reached.end(),
                  !one.noteId.has_value());
        close();
    }
}

}  // namespace todo_editor_organize_tests
}  // namespace vevu
