// The thought editor driven as a user drives it, over a model signed in to
// the fake service, with the save pause on the model's fake clock: when the
// title and body are saved (and how often), what a switch, a close, another
// device's edit or delete, a locked vault or a service that is down do, and
// what an archived, a shared or a focused thought shows.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/thought/LinkedTodoRow.hpp"
#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/thought/ThoughtFiles.hpp"
#include "Vevu/screens/thought/ThoughtFooterLine.hpp"
#include "Vevu/screens/thought/header/ThoughtHeaderBar.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "Vevu/screens/todos/editor/TodoTitleField.hpp"
#include "crypto/Seal.hpp"
#include "editor/RichFormatBar.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "kit/AddThoughtTodoField.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "kit/ThoughtLinksRow.hpp"
#include "kit/VevuCard.hpp"
#include "model/RichText.hpp"
#include "richtext/PlainText.hpp"
#include "support/NoteFixtures.hpp"
#include "support/VaultSeeds.hpp"
#include "tests/Vevu/screens/thought/ThoughtEditorScreenTest.hpp"
#include "tests/VevuUI/support/WidgetProbe.hpp"

namespace vevu {
namespace thought_editor_tests {

using namespace std::chrono_literals;

class ThoughtEditorTest : public fixtures::ThoughtEditorScreenTest {
protected:
    void TearDown() override {
        editor_.reset();
        if (token_) model().notes.unobserve(*token_);
        fixtures::ThoughtEditorScreenTest::TearDown();
    }

    void close() {
        editor_.reset();
        settle();
    }
    void deleteElsewhere(const std::string& id) {
        VaultSnapshot snapshot = model().remoteSnapshot.get();
        std::vector<StoredNote> rows = snapshot.notes;
        std::erase_if(rows, [&](const StoredNote& row) { return row.id == id; });
        snapshot.notes = std::move(rows);
        model().remoteSnapshot.set(std::move(snapshot));
        model().loadCatalog();
        settle();
    }
    // Counts the writes of the thought from now on.
    void countWrites(const std::string& id) {
        lastUpdatedAt_ = stored(id)->updatedAt;
        token_ = model().notes.observe([this, id](const std::vector<Note>& notes) {
            for (const Note& note : notes) {
                if (note.id == id && note.updatedAt != lastUpdatedAt_) {
                    lastUpdatedAt_ = note.updatedAt;
                    ++writes_;
                }
            }
        });
    }
    void typeInBody(ThoughtEditor& editor, const QString& text) { typeInto(&editor.body(), text); }

    int writes_ = 0;

private:
    double lastUpdatedAt_ = 0;
    std::optional<Observable<std::vector<Note>>::Token> token_;
};

TEST_F(ThoughtEditorTest, AnIdThatNamesNoThoughtShowsItIsGoneAndWritesNothing) {
    ThoughtEditor& editor = open("note-nowhere");
    EXPECT_EQ(editor.shows(), ThoughtEditor::Shows::gone);
    EXPECT_TRUE(editor.goneView().isVisible());
    EXPECT_EQ(editor.goneView().icon(), QStringLiteral("tray"));
    EXPECT_EQ(readingOf(editor.goneView().titleLabel()).name, ThoughtEditor::goneTitle);
    pause(3s);
    close();
    EXPECT_FALSE(stored("note-nowhere"));
}

TEST_F(ThoughtEditorTest, OpeningAThoughtShowsItAndSavesNothing) {
    const Note note = thought("Shopping", "Milk\nEggs");
    countWrites(note.id);
    ThoughtEditor& editor = open(note.id);
    EXPECT_EQ(editor.shows(), ThoughtEditor::Shows::thought);
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Shopping"));
    EXPECT_EQ(editor.plainText(), "Milk\nEggs");
    EXPECT_EQ(editor.titleField().accessibleName(), QStringLiteral("Title"));
    EXPECT_EQ(editor.body().accessibleName(), QStringLiteral("Text"));
    EXPECT_EQ(editor.titleField().font().pixelSize(), ThoughtEditor::titleFontPixels);
    EXPECT_TRUE(editor.titleField().font().bold());
    EXPECT_FALSE(editor.archivedCard().isVisible());
    EXPECT_FALSE(editor.lockedLine().isVisible());
    EXPECT_TRUE(editor.formatBar().isVisible());
    EXPECT_TRUE(editor.makeTodoButton().isVisible());
    EXPECT_EQ(editor.body().width(), ThoughtEditor::contentWidth) << "the column is 680 wide in a wide editor";
    EXPECT_EQ(editor.body().mapTo(&editor, QPoint(0, 0)).x(), 23) << "at the leading edge";
    model().setWindowFocus(true);
    settle();
    EXPECT_EQ(editor.body().mapTo(&editor, QPoint(0, 0)).x(), (900 - ThoughtEditor::contentWidth) / 2)
        << "centred while the main window is focused";
    model().setWindowFocus(false);
    pause(3s);
    close();
    EXPECT_EQ(writes_, 0);
}

TEST_F(ThoughtEditorTest, ARetitleWithOuterSpacesIsSavedOnceTrimmedAndTheEchoTrimsTheField) {
    const Note note = thought("Shopping", "Milk");
    ThoughtEditor& editor = open(note.id);
    countWrites(note.id);
    editor.titleField().selectAll();
    typeInto(&editor.titleField(), QStringLiteral("  Groceries  "));
    pause(999ms);
    EXPECT_EQ(storedTitle(note.id), "Shopping");
    pause(1ms);
    EXPECT_TRUE(waitFor([&] { return storedTitle(note.id) == "Groceries"; }));
    EXPECT_EQ(storedText(note.id), "Milk");
    EXPECT_TRUE(waitFor([&] { return editor.titleField().toPlainText() == QStringLiteral("Groceries"); }))
        << "the stored title comes back trimmed into the field";
    pause(3s);
    EXPECT_EQ(writes_, 1);

    typeInto(&editor.titleField(), QStringLiteral(" "));
    pause(2s);
    EXPECT_EQ(writes_, 1) << "white space alone changes nothing";
}

TEST_F(ThoughtEditorTest, TypingInTheBodyIsSavedASecondAfterTheLastKey) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    countWrites(note.id);
    typeInBody(editor, QStringLiteral("First "));
    pause(600ms);
    typeInBody(editor, QStringLiteral("then "));
    pause(999ms);
    EXPECT_EQ(storedText(note.id), "the rest") << "each key postpones the save";
    pause(1ms);
    EXPECT_TRUE(waitFor([&] { return storedText(note.id) == "First then the rest"; }));
    EXPECT_TRUE(waitFor([&] { return editor.state().savedEdits() == editor.state().edits(); }));
    EXPECT_EQ(editor.state().edits(), 11);
    pause(3s);
    EXPECT_EQ(writes_, 1);
}

TEST_F(ThoughtEditorTest, ReturnInTheTitleMovesToTheStartOfTheBody) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    press(&editor.titleField(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return editor.body().hasFocus(); }));
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Plans"));
    EXPECT_EQ(editor.bodyController().selection().location, 0U);
}

TEST_F(ThoughtEditorTest, SwitchingHalfASecondAfterTypingSavesTheFirstThoughtsTextIntoIt) {
    const Note first = thought("First", "one");
    const Note second = thought("Second", "two");
    ThoughtEditor& editor = open(first.id);
    typeInBody(editor, QStringLiteral("more "));
    pause(500ms);
    editor.setNoteId(second.id);
    EXPECT_EQ(editor.noteId(), second.id);
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Second"));
    EXPECT_EQ(editor.plainText(), "two");
    EXPECT_TRUE(waitFor([&] { return storedText(first.id) == "more one"; }));
    pause(2s);
    EXPECT_EQ(storedText(second.id), "two");
}

TEST_F(ThoughtEditorTest, ClosingSavesAtOnce) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    typeInBody(editor, QStringLiteral("Now "));
    close();
    EXPECT_TRUE(waitFor([&] { return storedText(note.id) == "Now the rest"; }));
}

TEST_F(ThoughtEditorTest, AnotherDevicesEditReloadsACleanEditorAndLosesToUnsavedEdits) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    Note phone = *stored(note.id);
    phone.title = "Plans for May";
    phone.body = RichText::plainToDoc("from the phone");
    phone.updatedAt = now();
    storeElsewhere(phone);
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Plans for May"));
    EXPECT_EQ(editor.plainText(), "from the phone");

    typeInBody(editor, QStringLiteral("Mine "));
    phone.body = RichText::plainToDoc("from the laptop");
    phone.updatedAt = now() + 1;
    storeElsewhere(phone);
    EXPECT_EQ(editor.plainText(), "Mine from the phone") << "unsaved edits are not replaced";
    pause(1s);
    EXPECT_TRUE(waitFor([&] { return storedText(note.id) == "Mine from the phone"; }));
}

TEST_F(ThoughtEditorTest, AThoughtDeletedElsewhereWhileEditedShowsItIsGoneAndIsNotRecreated) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    typeInBody(editor, QStringLiteral("Lost "));
    deleteElsewhere(note.id);
    EXPECT_EQ(editor.shows(), ThoughtEditor::Shows::gone);
    pause(2s);
    close();
    pause(1s);
    EXPECT_FALSE(stored(note.id));
}

TEST_F(ThoughtEditorTest, AFailedSaveIsTriedAgainAndItsTextIsNotReplaced) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    const auto key = model().dek.get();
    typeInBody(editor, QStringLiteral("Kept "));
    model().dek.set(std::nullopt);
    pause(1s);
    EXPECT_EQ(storedText(note.id), "the rest");
    EXPECT_NE(editor.state().savedEdits(), editor.state().edits()) << "a refused save leaves the edits unsaved";
    EXPECT_FALSE(editor.body().isEditable()) << "nothing can be typed while the vault is locked";
    model().dek.set(key);
    settle();
    EXPECT_TRUE(editor.body().isEditable());
    close();
    EXPECT_TRUE(waitFor([&] { return storedText(note.id) == "Kept the rest"; }));
}

TEST_F(ThoughtEditorTest, WithTheServiceDownEditsAreStillKeptInTheLocalVault) {
    const Note note = thought("Plans", "the rest");
    fake().addSwitch(fixtures::FakeSwitchPlan("/").count(1000).status(503));
    ThoughtEditor& editor = open(note.id);
    typeInBody(editor, QStringLiteral("Offline "));
    pause(1s);
    EXPECT_TRUE(waitFor([&] { return storedText(note.id) == "Offline the rest"; }));
    EXPECT_TRUE(waitFor([&] { return editor.state().savedEdits() == editor.state().edits(); }));
    fake().clearSwitches();
}

TEST_F(ThoughtEditorTest, AThoughtOfASharedBrainIsReadOnlyAndSaysWhere) {
    Note note = fixtures::blankNote("note-shared");
    note.title = "Team plan";
    note.body = RichText::plainToDoc("agenda");
    note.brainId = "brain-team";
    SharedBrainContents brain;
    brain.id = "brain-team";
    brain.name = "Team";
    Brain root;
    root.id = "brain-team";
    root.name = "Team";
    brain.brains = {root};
    brain.notes = {note};
    model().sharedBrains.set({brain});
    ThoughtEditor& editor = open(note.id);
    EXPECT_EQ(editor.shows(), ThoughtEditor::Shows::thought);
    EXPECT_TRUE(editor.lockedLine().isVisible());
    EXPECT_EQ(editor.lockedLine().text(), ThoughtEditor::lockedText);
    EXPECT_FALSE(editor.titleField().isEnabled());
    EXPECT_FALSE(editor.body().isEditable());
    EXPECT_FALSE(editor.formatBar().isVisible());
    EXPECT_FALSE(editor.makeTodoButton().isVisible());
    EXPECT_EQ(editor.addTodoField(), nullptr);
    typeInBody(editor, QStringLiteral("no"));
    EXPECT_EQ(editor.plainText(), "agenda");
    EXPECT_EQ(editor.state().edits(), 0);
}

TEST_F(ThoughtEditorTest, AnArchivedThoughtSaysSoAndUnarchives) {
    Note note = fixtures::blankNote("note-archived");
    note.title = "Old plan";
    note.body = RichText::plainToDoc("done");
    note.archivedAt = now() - 1000;
    seedNote(note);
    ThoughtEditor& editor = open(note.id);
    EXPECT_TRUE(editor.archivedCard().isVisible());
    EXPECT_FALSE(editor.makeTodoButton().isVisible());
    click(&editor.unarchiveButton());
    EXPECT_TRUE(waitFor([&] { return !stored(note.id)->archivedAt; }));
    EXPECT_TRUE(waitFor([&] { return !editor.archivedCard().isVisible(); }));
    EXPECT_TRUE(editor.makeTodoButton().isVisible());
}

TEST_F(ThoughtEditorTest, LinkedTodosShowAsRowsAndFocusHidesThemBehindOneButton) {
    const Note note = thought("Trip", "pack");
    ThoughtEditor& editor = open(note.id, {.ownWindow = false, .mainWindow = false});
    click(&editor.makeTodoButton());
    ASSERT_TRUE(waitFor([&] { return editor.todoRows().size() == 1; }));
    EXPECT_FALSE(editor.makeTodoButton().isVisible());
    ASSERT_NE(editor.addTodoField(), nullptr);
    const int oneRow = editor.todoScroll().height();
    EXPECT_EQ(oneRow, editor.todoRows().front()->sizeHint().height()) << "as tall as its rows";

    editor.setLocalFocus(true);
    settle();
    EXPECT_FALSE(editor.todoScroll().isVisible());
    EXPECT_TRUE(editor.hiddenTodosButton().isVisible());
    EXPECT_EQ(readingOf(editor.hiddenTodosButton()).name, QStringLiteral("1 todo hidden. Show it"));
    click(&editor.hiddenTodosButton());
    EXPECT_TRUE(waitFor([&] { return !editor.localFocus(); }));
    EXPECT_TRUE(editor.todoScroll().isVisible());
}

TEST_F(ThoughtEditorTest, InItsOwnWindowALinkedTodoIsEditedInASheetHoldingTheTodoEditor) {
    const Note note = thought("Trip", "pack");
    const Todo todo = seedTodoWith("Book the train", TodoStatus::open(), note.id);
    ThoughtEditor& editor = open(note.id, {.ownWindow = true, .mainWindow = false});
    ASSERT_EQ(editor.todoRows().size(), 1U);
    LinkedTodoRow& row = *editor.todoRows().front();
    click(row.editButton());
    ASSERT_TRUE(waitFor([&] { return row.sheet() != nullptr; }));
    auto* todoEditor = dynamic_cast<TodoEditor*>(row.sheet()->content());
    ASSERT_NE(todoEditor, nullptr);
    EXPECT_EQ(todoEditor->todoId(), todo.id);
    row.sheet()->reject();
}

TEST_F(ThoughtEditorTest, TabWalksTitleLinksTodosFormatBarBodyAndFiles) {
    const Note note = thought("Trip", "pack");
    seedTodoWith("Book the train", TodoStatus::open(), note.id);
    ThoughtEditor& editor = open(note.id);
    editor.titleField().setFocus();
    std::vector<QWidget*> walked;
    for (int i = 0; i < 40 && !editor.body().hasFocus(); ++i) {
        press(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(QApplication::focusWidget());
    }
    ASSERT_TRUE(editor.body().hasFocus());
    const auto firstIn = [&](QWidget& area) {
        return std::find_if(walked.begin(), walked.end(), [&](QWidget* w) { return area.isAncestorOf(w); });
    };
    const auto links = firstIn(editor.linksRow());
    const auto todos = firstIn(editor.todoScroll());
    const auto bar = firstIn(editor.formatBar());
    ASSERT_NE(links, walked.end());
    ASSERT_NE(todos, walked.end());
    ASSERT_NE(bar, walked.end());
    EXPECT_EQ(links, walked.begin()) << "the links row follows the title";
    EXPECT_LT(links, todos);
    EXPECT_LT(todos, bar);
}

TEST_F(ThoughtEditorTest, ManyLinkedTodosScrollInASectionOfAtMostItsHeight) {
    const Note note = thought("Move", "boxes");
    for (int i = 0; i < 8; ++i) seedTodoWith("Box " + std::to_string(i), TodoStatus::open(), note.id);
    ThoughtEditor& editor = open(note.id);
    ASSERT_EQ(editor.todoRows().size(), 8U);
    EXPECT_EQ(editor.todoScroll().height(), ThoughtEditor::todoSectionHeight);
    EXPECT_EQ(ThoughtEditor::hiddenTodosText(3), QStringLiteral("3 todos hidden. Show them"));
}

TEST_F(ThoughtEditorTest, TheAddTodoFieldStartsEmptyForEachThought) {
    const Note first = thought("One", "a");
    const Note second = thought("Two", "b");
    seedTodoWith("A todo", TodoStatus::open(), first.id);
    seedTodoWith("B todo", TodoStatus::open(), second.id);
    ThoughtEditor& editor = open(first.id);
    ASSERT_NE(editor.addTodoField(), nullptr);
    typeInto(&editor.addTodoField()->field(), QStringLiteral("half typed"));
    editor.setNoteId(second.id);
    settle();
    ASSERT_NE(editor.addTodoField(), nullptr);
    EXPECT_TRUE(editor.addTodoField()->text().isEmpty());
}

TEST_F(ThoughtEditorTest, AFileOnlyTheServiceHoldsIsFetchedWhenTheThoughtOpens) {
    const Note note = thought("Lease", "signed");
    StoredAttachment row = Seal::attachment(
        IncomingAttachment{"lease.pdf", "application/pdf", std::vector<std::uint8_t>{'p', 'd', 'f'}, {}, {}}, note.id,
        *model().dek.get(), now());
    (void)fake().control("PUT", "/_fake/blobs/" + account().accountId + "/" + row.id,
                         JSONValue(JSONObject{{"noteId", JSONValue(note.id)}, {"envelope", row.data.toJSON()}}));
    row.data = CipherEnvelope{};
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    snapshot.attachments.emplace();
    snapshot.attachments->push_back(row);
    model().remoteSnapshot.set(std::move(snapshot));
    ASSERT_FALSE(model().attachmentSummaries(note.id).front().onThisMac);

    ThoughtEditor& editor = open(note.id);
    EXPECT_TRUE(editor.files().isVisible());
    EXPECT_GT(editor.files().height(), 0);
    EXPECT_TRUE(waitFor([&] { return model().attachmentSummaries(note.id).front().onThisMac; }));
}

TEST_F(ThoughtEditorTest, AHeaderBarSitsAboveTheContentAndGoesWithTheEditor) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    const QPointer<QWidget> own(editor.headerBar());
    ASSERT_NE(dynamic_cast<ThoughtHeaderBar*>(own.data()), nullptr) << "the editor makes its own bar";
    EXPECT_LT(own->mapTo(&editor, QPoint(0, 0)).y(), editor.titleField().mapTo(&editor, QPoint(0, 0)).y());
    editor.setHeaderBar(nullptr);
    settle();
    EXPECT_TRUE(own.isNull());
    const int titleTop = editor.titleField().mapTo(&editor, QPoint(0, 0)).y();
    auto* bar = new QWidget();
    bar->setFixedHeight(30);
    editor.setHeaderBar(bar);
    settle();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LT(bar->mapTo(&editor, QPoint(0, 0)).y(), editor.titleField().mapTo(&editor, QPoint(0, 0)).y());
    const QPointer<QWidget> watched(bar);
    editor.setHeaderBar(nullptr);
    settle();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(editor.titleField().mapTo(&editor, QPoint(0, 0)).y(), titleTop) << "no room is kept without a bar";
}

TEST_F(ThoughtEditorTest, TheFooterSaysItIsEncryptedAndWhenTheThoughtCame) {
    Note note = fixtures::blankNote("note-mail");
    note.title = "Invoice";
    note.body = RichText::plainToDoc("due");
    note.source = NoteSource::email;
    note.createdAt = now() - 3'600'000;
    note.updatedAt = note.createdAt + 120'000;
    seedNote(note);
    ThoughtEditor& editor = open(note.id);
    EXPECT_NE(find<TextLabel>(ThoughtEditor::encryptedText), nullptr);
    EXPECT_EQ(editor.footerLine().text(), QStringLiteral("Vevued Dec 14, 2026, 8:00\u202FAM from email · edited"));
}

TEST_F(ThoughtEditorTest, TheFooterLineFollowsTheSourceAndTheEditRules) {
    struct Case {
        const char* name;
        NoteSource source;
        std::optional<double> sealedAfter;
        double updatedAfter;
        const char* expected;
    };
    // ICU's English short time puts a narrow no-break space before "AM".
    const std::string day = "Vevued Dec 14, 2026, 9:00\u202FAM";
    const std::vector<Case> cases{
        {"web: no source", NoteSource::web, std::nullopt, 0, ""},
        {"phone: no source", NoteSource::mobile, std::nullopt, 0, ""},
        {"e-mail", NoteSource::email, std::nullopt, 0, " from email"},
        {"share extension", NoteSource::extensionSource, std::nullopt, 0, " from share"},
        {"a minute exactly is not an edit", NoteSource::web, std::nullopt, 60'000, ""},
        {"past a minute is", NoteSource::web, std::nullopt, 60'001, " · edited"},
        {"counted from the seal", NoteSource::sms, 120'000, 180'000, " from sms"},
        {"edited after the seal", NoteSource::sms, 120'000, 180'001, " from sms · edited"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        Note note = fixtures::blankNote("note-1");
        note.source = one.source;
        note.createdAt = mondayMorning;
        if (one.sealedAfter) note.sealedAt = note.createdAt + *one.sealedAfter;
        note.updatedAt = note.createdAt + one.updatedAfter;
        EXPECT_EQ(thoughtFooterLine(note, calendar()), day + one.expected);
    }
}

}  // namespace thought_editor_tests
}  // namespace vevu
