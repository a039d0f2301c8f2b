// The thought header bar through real widgets: which controls show for
// which thought and place, the brain menu, focus in its three places (the
// thought window's full screen included), pin, share, the More menu, and the
// delete alert with the order of the delete.
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/screens/thought/header/HeaderMenuButton.hpp"
#include "Vevu/screens/thought/header/ThoughtBrainMenu.hpp"
#include "Vevu/screens/thought/header/ThoughtHeaderBar.hpp"
#include "kit/PlainText.hpp"
#include "tests/Vevu/screens/todos/TodoScreenTest.hpp"

namespace vevu {
namespace thought_header_bar_tests {

// What the editor around the bar holds, as the bar reads and changes it.
struct EditorState {
    // The focus flag for a thought in its own window or in a sheet. The main window keeps its
    // focus in the model instead, so this stays false there.
    bool localFocus = false;
    // Empty once the bar has told the editor to forget the thought. A save that comes due later
    // looks here first and writes nothing when it is empty.
    std::optional<std::string> loadedId;
    // The drafts may be newer than the stored note. Sharing reads them through the host, not
    // through the model.
    std::string titleDraft;
    std::string plainDraft;
    // Calls are kept in order, and tests compare the whole list, so an extra call fails them too.
    // The way back adds a plain "back".
    std::vector<std::string> opened;  // "open <id>", "close <id>"
};

// Where the editor stands, which decides what focus does and whether a new window is offered. A
// sheet is the place that sets neither window flag in the host.
enum class Place { mainWindow, ownWindow, sheet };

class ThoughtHeaderBarTest : public fixtures::TodoScreenTest {
protected:
    // The bar works on the model, so its window is destroyed while the base fixture is still
    // whole.
    void TearDown() override {
        window_.reset();
        fixtures::TodoScreenTest::TearDown();
    }

    // Each function goes through `this` to `editor_`, so the bar sees drafts and flags as they are
    // at the moment of the call, even when a test changes them after the bar was built. Without
    // `withBack` the function stays empty, and the bar shows no back button.
    [[nodiscard]] ThoughtHeaderHost hostFor(Place place, bool withBack = false) {
        ThoughtHeaderHost host;
        if (withBack) host.back = [this] { editor_.opened.push_back("back"); };
        host.ownWindow = place == Place::ownWindow;
        host.mainWindow = place == Place::mainWindow;
        host.localFocus = [this] { return editor_.localFocus; };
        host.setLocalFocus = [this](bool on) { editor_.localFocus = on; };
        host.forgetLoaded = [this] { editor_.loadedId.reset(); };
        host.titleText = [this] { return editor_.titleDraft; };
        host.plainText = [this] { return editor_.plainDraft; };
        host.openInNewWindow = [this](const std::string& id) { editor_.opened.push_back("open " + id); };
        host.closeOwnWindow = [this](const std::string& id) { editor_.opened.push_back("close " + id); };
        return host;
    }

    // The bar at the top of a window of its own, as the editor places it.
    ThoughtHeaderBar& barFor(const Note& note, ThoughtHeaderHost host) {
        // The editor's state is filled in before the bar is built, so the host's functions answer
        // for this note from the first call on.
        editor_.loadedId = note.id;
        editor_.titleDraft = note.title;
        editor_.plainDraft = note.plainText;
        // Ends the window of an earlier call together with its bar. A test that loops over cases
        // must not use the earlier reference after this.
        window_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window_.get());
        column->setContentsMargins(0, 0, 0, 0);
        // The window owns the bar as its parent, and `bar_` is a plain pointer that is valid as
        // long as the window is.
        bar_ = new ThoughtHeaderBar(model(), note.id, std::move(host), seams(), window_.get());
        column->addWidget(bar_);
        column->addStretch(1);
        window_->resize(720, 240);
        window_->show();
        settle();
        return *bar_;
    }

    // Opens the menu as a click does; the texts it shows.
    QStringList openedMenu(HeaderMenuButton& button) {
        // Going through a click matters: the rows are worked out when the menu opens, so reading
        // them from a closed menu could give old ones. A disabled button opens nothing and fails
        // the expectation below.
        click(&button);
        EXPECT_TRUE(button.popupMenu().isVisible());
        return menuTexts(&button.popupMenu());
    }

    // Reads the model afresh on each call and returns a copy, so a waiting condition sees every
    // change. It searches the user's own notes, not those inside shared brains, and a deleted note
    // gives nullopt.
    [[nodiscard]] std::optional<Note> modelNote(const std::string& id) const {
        for (const Note& note : model().notes.get()) {
            if (note.id == id) return note;
        }
        return std::nullopt;
    }

    // The alert's buttons, sorted: the desktop's button box lays them out
    // in its own order.
    [[nodiscard]] static QStringList buttonTexts(const QMessageBox& alert) {
        QStringList texts;
        for (QAbstractButton* button : alert.buttons()) texts.append(button->text());
        texts.sort();
        return texts;
    }

    // The text must match exactly. A missing button is reported with the texts that were there,
    // and the caller gets null.
    static QAbstractButton* buttonNamed(const QMessageBox& alert, const QString& text) {
        for (QAbstractButton* button : alert.buttons()) {
            if (button->text() == text) return button;
        }
        ADD_FAILURE() << "no button " << text.toStdString() << " among " << buttonTexts(alert).join(", ").toStdString();
        return nullptr;
    }

    // A personal brain becomes a shared one here through its `sharedId`, which is what locks its
    // thoughts in the bar. For "Team" the ids are "brain-shared-Team" and "share-Team".
    Brain sharedBrain(std::string name) {
        Brain brain = Brain::personal("brain-shared-" + name, name, "#E76F51", std::nullopt, std::nullopt, now());
        brain.sharedId = "share-" + name;
        return seedBrain(brain);
    }

    // Declared before the window, so it is destroyed after it and outlives the bar, whose
    // functions reach into it.
    EditorState editor_;
    std::unique_ptr<QWidget> window_;
    ThoughtHeaderBar* bar_ = nullptr;
};

TEST_F(ThoughtHeaderBarTest, EachThoughtAndPlaceShowsItsControls) {
    const Brain work = seedBrain("Work");
    const Brain team = sharedBrain("Team");
    struct Case {
        const char* name;
        std::string brainId;
        bool archive;
        Place place;
        bool withBack;
        bool brainEnabled;
        bool pinShown;
        bool moreEnabled;
        QStringList more;
    };
    // Two rules meet in this table. A locked thought loses Archive and Delete, and a thought in
    // its own window loses "Open in New Window". With both, nothing is left and More is disabled.
    // An archived thought keeps its brain menu but loses the pin.
    const std::vector<Case> cases{
        {"a thought in the main window with a way back",
         work.id,
         false,
         Place::mainWindow,
         true,
         true,
         true,
         true,
         {"Open in New Window", "Archive", "Delete…"}},
        {"in its own window", work.id, false, Place::ownWindow, false, true, true, true, {"Archive", "Delete…"}},
        {"archived",
         work.id,
         true,
         Place::sheet,
         false,
         true,
         false,
         true,
         {"Open in New Window", "Unarchive", "Delete…"}},
        {"locked", team.id, false, Place::mainWindow, false, false, false, true, {"Open in New Window"}},
        {"locked in its own window: More has nothing to offer",
         team.id,
         false,
         Place::ownWindow,
         false,
         false,
         false,
         false,
         {}},
    };
    // Seeded first, archived through the model last: the seeder writes
    // beside the model's own writes, not while they run.
    std::vector<Note> notes;
    // Each case gets a note of its own, even where the brain is the same, so archiving one leaves
    // the others as they are.
    for (const Case& c : cases) notes.push_back(seedNote("Garden plan\nBeans", c.brainId));
    for (std::size_t index = 0; index < cases.size(); ++index) {
        if (!cases[index].archive) continue;
        const std::string id = notes[index].id;
        (void)async::spawn(model().runtime(), model().setNoteArchived(id, true));
        // The archiving runs on the model's runtime, so it is waited for here. Otherwise the bar
        // below could be built for a thought that is not archived yet.
        ASSERT_TRUE(waitFor([&] { return modelNote(id)->archivedAt.has_value(); }));
    }
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name);
        ThoughtHeaderBar& bar = barFor(notes[index], hostFor(c.place, c.withBack));
        // No back button and a hidden one count the same. The null check has to come first.
        EXPECT_EQ(bar.backButton() != nullptr && bar.backButton()->isVisible(), c.withBack);
        EXPECT_EQ(bar.brainMenu().isEnabled(), c.brainEnabled);
        EXPECT_EQ(bar.pinButton().isVisible(), c.pinShown);
        EXPECT_TRUE(bar.focusButton().isVisible());
        EXPECT_TRUE(bar.shareButton().isVisible());
        EXPECT_TRUE(bar.moreButton().isVisible());
        EXPECT_EQ(bar.moreButton().isEnabled(), c.moreEnabled);
        // A disabled More button cannot be clicked open, so its empty list is covered by the
        // enabled check alone.
        if (c.moreEnabled) {
            EXPECT_EQ(openedMenu(bar.moreButton()), c.more);
            // Each opened menu is closed again, so that it does not take the keys and clicks meant
            // for what follows.
            bar.moreMenu().hide();
        }
        if (!c.brainEnabled) {
            // Keys are a second way into the menu, so the disabled button must refuse Space as
            // well.
            press(&bar.brainMenu(), Qt::Key_Space);
            EXPECT_FALSE(bar.brainMenu().popupMenu().isVisible());
        }
    }
}

TEST_F(ThoughtHeaderBarTest, AThoughtOfASharedBrainsContentsIsLockedToo) {
    SharedBrainContents shared = sharedBrainWith({});
    Note note = seedNote("Shared plan\nFor all of us", "brain-shared");
    // Takes the note out of the user's own notes and leaves it only in the shared brain's
    // contents. The bar then has to look there to find the thought and see that it is locked.
    model().notes.set({});
    shared.notes = {note};
    model().sharedBrains.set({shared});
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::sheet));
    EXPECT_FALSE(bar.brainMenu().isEnabled());
    EXPECT_FALSE(bar.pinButton().isVisible());
    EXPECT_EQ(openedMenu(bar.moreButton()), QStringList{"Open in New Window"});
    // The alert can be asked for without the menu, so hiding the Delete row is not enough: the bar
    // itself has to refuse for a locked thought.
    EXPECT_EQ(bar.confirmDelete(), nullptr);
}

TEST_F(ThoughtHeaderBarTest, ButtonsAreNamedByTheirLabelsWithTheirHelpAsToolTips) {
    const Note note = seedNote("Garden plan\nBeans");
    // Built with a way back, since the first case below needs the back button to exist.
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow, true));
    struct Case {
        QPushButton* button;
        QString name;
        QString help;
        QString shownTitle;  // empty: the image only
    };
    const std::vector<Case> cases{
        {bar.backButton(), "Stream", "Back to Stream", "Stream"},
        {&bar.focusButton(), "Focus", "Focus: fill the window with this thought (Ctrl+Shift+Return)", ""},
        {&bar.pinButton(), "Pin", "Pin to the top of Stream", ""},
        {&bar.shareButton(), "Share", "Share", ""},
        {&bar.moreButton(), "More", "More", "More"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr);
        SCOPED_TRACE(c.name.toStdString());
        // Image-only buttons have no text to be read out, so their accessible name must be set
        // apart from it. The help is kept separate from the name and goes into the tool tip.
        EXPECT_EQ(readingOf(*c.button).name, c.name);
        EXPECT_EQ(c.button->toolTip(), plainToolTip(c.help));
        EXPECT_EQ(c.button->text(), c.shownTitle);
        EXPECT_FALSE(c.button->icon().isNull());
    }
}

TEST_F(ThoughtHeaderBarTest, TheBrainMenuShowsTheBrainAndMovesTheThoughtOnTheUsersChoice) {
    const Brain work = seedBrain("Work");
    const Brain home = seedBrain("Home");
    const Brain team = sharedBrain("Team");
    const Note note = seedNote("Garden plan\nBeans", work.id);
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow));
    ThoughtBrainMenu& brain = bar.brainMenu();
    EXPECT_EQ(brain.brainName(), "Work");
    EXPECT_TRUE(brain.showsMark());
    EXPECT_EQ(readingOf(brain).name, "Brain: Work");
    EXPECT_EQ(brain.toolTip(), plainToolTip("Move to another brain"));

    const QStringList rows = openedMenu(brain);
    EXPECT_TRUE(rows.contains("Home"));
    EXPECT_TRUE(rows.contains("Work"));
    // A shared brain is no target for a move, although the model holds it alongside the others.
    EXPECT_FALSE(rows.contains("Team"));
    QStringList checked;
    for (const QAction* row : brain.popupMenu().actions()) {
        if (row->isChecked()) checked.append(row->text());
    }
    // Comparing the whole list shows that exactly one row is checked, and that it is the thought's
    // present brain.
    EXPECT_EQ(checked, QStringList{"Work"});

    ASSERT_TRUE(triggerMenu(&brain.popupMenu(), "Home"));
    // The model changes first and the bar redraws after it, so the two are waited for one after
    // the other.
    ASSERT_TRUE(waitFor([&] { return modelNote(note.id)->brainId == home.id; }));
    EXPECT_TRUE(waitFor([&] { return brain.brainName() == "Home"; }));
    EXPECT_EQ(readingOf(brain).name, "Brain: Home");
    (void)team;
}

TEST_F(ThoughtHeaderBarTest, AThoughtWhoseBrainWasRemovedElsewhereShowsInboxAndNoChoice) {
    const Brain work = seedBrain("Work");
    // No brain has this id. "Work" exists all the same, so the menu has a row that could be
    // checked by mistake.
    const Note note = seedNote("Garden plan\nBeans", "brain-removed-elsewhere");
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow));
    ThoughtBrainMenu& brain = bar.brainMenu();
    EXPECT_EQ(brain.brainName(), "Inbox");
    EXPECT_FALSE(brain.showsMark());
    EXPECT_EQ(readingOf(brain).name, "Brain: Inbox");
    const QStringList rows = openedMenu(brain);
    EXPECT_TRUE(rows.contains("Work"));
    // The button says Inbox, but the thought still names a brain that is gone, so no row may claim
    // to be its present place.
    for (const QAction* row : brain.popupMenu().actions()) EXPECT_FALSE(row->isChecked()) << row->text().toStdString();
    (void)work;
}

TEST_F(ThoughtHeaderBarTest, TheFocusCommandFlipsTheFlagOfItsPlace) {
    struct Case {
        Place place;
        const char* offHelp;
    };
    const std::vector<Case> cases{
        {Place::mainWindow, "Focus: fill the window with this thought (Ctrl+Shift+Return)"},
        {Place::ownWindow, "Focus: full screen, todos hidden (Ctrl+Shift+Return)"},
        {Place::sheet, "Focus: hide the todos (Ctrl+Shift+Return)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offHelp);
        // Both flags are reset because model and editor state last through the whole loop, and a
        // flag left on would turn the next click into leaving focus.
        model().setWindowFocus(false);
        editor_.localFocus = false;
        const Note note = seedNote("Garden plan\nBeans");
        ThoughtHeaderBar& bar = barFor(note, hostFor(c.place));
        QPushButton& focus = bar.focusButton();
        EXPECT_EQ(focus.toolTip(), plainToolTip(c.offHelp));

        click(&focus);
        // Exactly one of the two flags may change. In the main window it is the model's, and in
        // the other two places it is the editor's.
        EXPECT_EQ(model().windowFocus.get(), c.place == Place::mainWindow);
        EXPECT_EQ(editor_.localFocus, c.place != Place::mainWindow);
        EXPECT_EQ(readingOf(focus).name, "Exit Focus");
        EXPECT_EQ(focus.toolTip(), plainToolTip("Exit Focus (Ctrl+Shift+Return)"));
        // Only a thought in its own window goes full screen. The bar remembers that window, so
        // that it knows which one to bring back when focus ends.
        EXPECT_EQ(window_->isFullScreen(), c.place == Place::ownWindow);
        EXPECT_EQ(bar.focusWindow(), c.place == Place::ownWindow ? window_.get() : nullptr);

        // The shortcut, from anywhere in the window.
        press(window_.get(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        // Both flags are off, whichever of them the click had set, so these checks hold for each
        // place without a condition.
        EXPECT_FALSE(model().windowFocus.get());
        EXPECT_FALSE(editor_.localFocus);
        EXPECT_EQ(readingOf(focus).name, "Focus");
        EXPECT_FALSE(window_->isFullScreen());
        EXPECT_EQ(bar.focusWindow(), nullptr);
    }
}

TEST_F(ThoughtHeaderBarTest, TheMainWindowsFocusSetElsewhereShowsOnTheButton) {
    const Note note = seedNote("Garden plan\nBeans");
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow));
    // Set past the bar, as another part of the program would do it. The button has to learn of it
    // from the model, not from its own click.
    model().setWindowFocus(true);
    settle();
    EXPECT_EQ(readingOf(bar.focusButton()).name, "Exit Focus");
}

TEST_F(ThoughtHeaderBarTest, LeavingFullScreenByOtherMeansEndsFocusButOnlyForItsOwnWindow) {
    const Note note = seedNote("Garden plan\nBeans");
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::ownWindow));
    // A second top-level window, there to change its state while the bar's window is in focus.
    QWidget other;
    other.resize(300, 200);
    other.show();
    click(&bar.focusButton());
    ASSERT_TRUE(window_->isFullScreen());

    // Another window in and out of full screen changes nothing.
    other.showFullScreen();
    other.showNormal();
    settle();
    // The bar must compare the window whose state changed with the one it put into full screen.
    // Reacting to any window would end focus here.
    EXPECT_TRUE(editor_.localFocus);
    EXPECT_EQ(bar.focusWindow(), window_.get());

    // The window's own control (here, as the window manager would).
    window_->showNormal();
    settle();
    EXPECT_FALSE(editor_.localFocus);
    EXPECT_EQ(bar.focusWindow(), nullptr);
    EXPECT_EQ(readingOf(bar.focusButton()).name, "Focus");

    // Focus again takes it back in.
    click(&bar.focusButton());
    // One click is enough to go in again. Had the flag stayed on, this click would have ended
    // focus instead.
    EXPECT_TRUE(window_->isFullScreen());
    EXPECT_TRUE(editor_.localFocus);
}

TEST_F(ThoughtHeaderBarTest, AWindowAlreadyFullScreenIsLeftWhenFocusEnds) {
    const Note note = seedNote("Garden plan\nBeans");
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::ownWindow));
    // Full screen comes first and focus second, so the bar finds nothing to switch on but still
    // has to remember the window.
    window_->showFullScreen();
    settle();
    click(&bar.focusButton());
    EXPECT_EQ(bar.focusWindow(), window_.get());
    click(&bar.focusButton());
    // The earlier state is not restored: ending focus leaves full screen even though focus did not
    // start it.
    EXPECT_FALSE(window_->isFullScreen());
    EXPECT_FALSE(editor_.localFocus);
}

TEST_F(ThoughtHeaderBarTest, AThoughtWindowClosedInFullScreenFocusLeavesNothingBehind) {
    const Note note = seedNote("Garden plan\nBeans");
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::ownWindow));
    click(&bar.focusButton());
    ASSERT_TRUE(window_->isFullScreen());
    // Turns null by itself when the bar is destroyed, so it can be asked about safely after the
    // window has gone.
    QPointer<ThoughtHeaderBar> watched(&bar);
    // From here on Qt owns the window and deletes it on closing. If `window_` kept it, the
    // teardown would delete it a second time. The deletion comes later than `close`, which is why
    // it is waited for.
    QWidget* window = window_.release();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->close();
    EXPECT_TRUE(waitFor([&] { return watched.isNull(); }));
    // State changes of windows still on screen reach nothing that has gone.
    QWidget other;
    other.show();
    other.showFullScreen();
    other.showNormal();
    settle();
}

TEST_F(ThoughtHeaderBarTest, PinFollowsTheModel) {
    const Note note = seedNote("Garden plan\nBeans");
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow));
    click(&bar.pinButton());
    // `pinned` may be missing from a note, which counts as not pinned. The button's name follows
    // in a second step, once the model's change has reached the bar.
    ASSERT_TRUE(waitFor([&] { return modelNote(note.id)->pinned.value_or(false); }));
    EXPECT_TRUE(waitFor([&] { return readingOf(bar.pinButton()).name == "Unpin"; }));
    EXPECT_EQ(bar.pinButton().toolTip(), plainToolTip("Unpin"));
    // The same button now does the opposite, so the bar has to read the pinned state at the time
    // of the click.
    click(&bar.pinButton());
    EXPECT_TRUE(waitFor([&] { return !modelNote(note.id)->pinned.value_or(false); }));
    EXPECT_TRUE(waitFor([&] { return readingOf(bar.pinButton()).name == "Pin"; }));
}

TEST_F(ThoughtHeaderBarTest, ShareCopiesOrMailsWhatTheEditorShowsNow) {
    const Note note = seedNote("Garden plan\nBeans by the fence");
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow));
    // Unsaved drafts of the editor: a new title the text does not begin
    // with, its outer white space not yet trimmed by a save.
    editor_.titleDraft = " Allotment \n";
    editor_.plainDraft = "Beans & peas";
    EXPECT_EQ(openedMenu(bar.shareButton()), (QStringList{"Copy", "Email"}));
    ASSERT_TRUE(triggerMenu(&bar.shareMenu(), "Copy"));
    ASSERT_EQ(recorded().copied.size(), 1u);
    // The title loses its outer white space, then come an empty line and the text. It is put in
    // front because the text does not already begin with it. Nothing of the stored note appears.
    EXPECT_EQ(recorded().copied[0], "Allotment\n\nBeans & peas");

    ASSERT_TRUE(triggerMenu(&bar.shareMenu(), "Email"));
    const std::vector<std::string>& calls = shell().calls;
    // In a mailto address each line break becomes %0D%0A and each space %20. The "&" has to become
    // %26, since a bare one would end the body and start another field.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "open mailto:?body=Allotment%0D%0A%0D%0ABeans%20%26%20peas"),
              calls.end());
}

TEST_F(ThoughtHeaderBarTest, MoreOpensANewWindowAndArchives) {
    const Note note = seedNote("Garden plan\nBeans");
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow));
    (void)openedMenu(bar.moreButton());
    ASSERT_TRUE(triggerMenu(&bar.moreMenu(), "Open in New Window"));
    // The bar only asks the host to open the window, with the note's id, and no other call may
    // have been made.
    EXPECT_EQ(editor_.opened, std::vector<std::string>{"open " + note.id});

    (void)openedMenu(bar.moreButton());
    ASSERT_TRUE(triggerMenu(&bar.moreMenu(), "Archive"));
    ASSERT_TRUE(waitFor([&] { return modelNote(note.id)->archivedAt.has_value(); }));
    // An archived thought has no pin, so the button goes without the bar being built again.
    EXPECT_TRUE(waitFor([&] { return !bar.pinButton().isVisible(); }));
    bar.moreMenu().hide();
    // The rows are worked out again at this opening, and "Archive" has turned into "Unarchive" in
    // the same place.
    EXPECT_EQ(openedMenu(bar.moreButton()), (QStringList{"Open in New Window", "Unarchive", "Delete…"}));
    ASSERT_TRUE(triggerMenu(&bar.moreMenu(), "Unarchive"));
    EXPECT_TRUE(waitFor([&] { return !modelNote(note.id)->archivedAt.has_value(); }));
    // Unarchiving brings the pin back, so the change works in both directions on one bar.
    EXPECT_TRUE(waitFor([&] { return bar.pinButton().isVisible(); }));
}

TEST_F(ThoughtHeaderBarTest, TheDeleteAlertOffersWhatBecomesOfTheLinkedTodos) {
    struct Case {
        const char* name;
        bool linked;
        QStringList buttons;
        QString chosen;
        bool noteStays;
        bool todoStays;
    };
    const std::vector<Case> cases{
        {"keep the todo",
         true,
         {"Delete thought, keep the todo", "Delete thought and todo", "Cancel"},
         "Delete thought, keep the todo",
         false,
         true},
        {"the todo goes too",
         true,
         {"Delete thought, keep the todo", "Delete thought and todo", "Cancel"},
         "Delete thought and todo",
         false,
         false},
        {"cancelled with todos",
         true,
         {"Delete thought, keep the todo", "Delete thought and todo", "Cancel"},
         "Cancel",
         true,
         true},
        {"no todos", false, {"Delete", "Cancel"}, "Delete", false, true},
        {"cancelled", false, {"Delete", "Cancel"}, "Cancel", true, true},
    };
    // Every thought seeded before the first delete: the seeder writes
    // beside the model's own writes, not while they run.
    std::vector<std::pair<Note, std::optional<Todo>>> thoughts;
    for (const Case& c : cases) {
        const Note note = seedNote("Garden plan\nBeans");
        thoughts.emplace_back(
            note, c.linked ? std::optional(seedTodoWith("Buy beans", TodoStatus::open(), note.id)) : std::nullopt);
    }
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name);
        const auto& [note, todo] = thoughts[index];
        ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow));
        (void)openedMenu(bar.moreButton());
        ASSERT_TRUE(triggerMenu(&bar.moreMenu(), "Delete…"));
        QMessageBox* alert = bar.deleteAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->text(), "Delete this thought?");
        EXPECT_EQ(alert->informativeText(), "It's removed from every device, with its files.");
        // Sorted like the texts read from the alert, since the order of the buttons is up to the
        // desktop.
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(buttonTexts(*alert), expected);

        click(buttonNamed(*alert, c.chosen));
        // The bar must let go of its alert once that has been answered, by Cancel as well as by a
        // delete.
        EXPECT_TRUE(waitFor([&] { return bar.deleteAlert() == nullptr; }));
        if (!c.noteStays) {
            EXPECT_TRUE(waitFor([&] { return !modelNote(note.id).has_value(); }));
        }
        // Where the note stays there is no change to wait for. Settling first gives a wrong delete
        // the chance to happen before the note is looked up.
        settle();
        EXPECT_EQ(modelNote(note.id).has_value(), c.noteStays);
        if (todo) {
            EXPECT_EQ(modelTodo(todo->id).has_value(), c.todoStays);
        }
        // A delete makes the editor forget its thought, while Cancel must leave it loaded so that
        // typing goes on being saved.
        EXPECT_EQ(editor_.loadedId.has_value(), c.noteStays);
    }
}

TEST_F(ThoughtHeaderBarTest, DeletingForgetsTheDraftFirstThenClearsTheMainWindowAndClosesItsOwnWindow) {
    const Note note = seedNote("Garden plan\nBeans");
    // The thought is open in the main window and in its own window at once, so the delete has two
    // places to clear.
    model().setWindowNoteId(note.id);
    ThoughtHeaderHost host = hostFor(Place::ownWindow);
    // What the model holds at the moment the editor forgets the thought.
    std::optional<std::string> openWhenForgotten;
    bool storedWhenForgotten = false;
    // Replaces the host's plain version with one that also notes the state of the model. It refers
    // to variables of this test, so it may be called only while the test runs.
    host.forgetLoaded = [&] {
        editor_.loadedId.reset();
        openWhenForgotten = model().windowNoteId.get();
        storedWhenForgotten = modelNote(note.id).has_value();
    };
    ThoughtHeaderBar& bar = barFor(note, std::move(host));
    QMessageBox* alert = bar.confirmDelete();
    ASSERT_NE(alert, nullptr);
    click(buttonNamed(*alert, "Delete"));
    // At the moment of forgetting, the note was still open in the main window and still stored.
    // The editor lets go first, so no draft can be written back once the delete has begun.
    EXPECT_EQ(openWhenForgotten, note.id);
    EXPECT_TRUE(storedWhenForgotten);
    // Clearing the main window and closing the thought's own window happen within the click. The
    // removal from the model takes longer and is waited for.
    EXPECT_EQ(model().windowNoteId.get(), std::nullopt);
    EXPECT_EQ(editor_.opened, std::vector<std::string>{"close " + note.id});
    EXPECT_TRUE(waitFor([&] { return !modelNote(note.id).has_value(); }));
}

TEST_F(ThoughtHeaderBarTest, ASaveDueAfterTheDeleteWritesNothingForTheDeletedThought) {
    const Note note = seedNote("Garden plan\nBeans");
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow));
    // The editor's debounced save, due a second after the last keystroke:
    // it writes only while the thought is still loaded.
    std::vector<std::string> saved;
    // The timer comes from the fixture, and the test moves the clock itself with `advance`. The
    // save therefore cannot come due before the delete.
    auto pending = timers()();
    pending->start(std::chrono::milliseconds(1000), [&] {
        // The guard under test: after the delete the editor has no loaded thought, so a save that
        // was already scheduled ends here.
        if (!editor_.loadedId) return;
        saved.push_back(*editor_.loadedId);
        (void)async::spawn(model().runtime(),
                           model().updateNote(*editor_.loadedId, "Garden plan", "Garden plan\nBeans and peas",
                                              modelNote(note.id)->body));
    });
    QMessageBox* alert = bar.confirmDelete();
    ASSERT_NE(alert, nullptr);
    click(buttonNamed(*alert, "Delete"));
    // Two seconds take the clock past the save's one second, so the callback has had its turn. An
    // empty `saved` then means that it was stopped, not that it never came due.
    advance(std::chrono::seconds(2));
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(waitFor([&] { return !modelNote(note.id).has_value(); }));
}

TEST_F(ThoughtHeaderBarTest, TheBarIsReachedWithTabAndItsMenusOpenWithSpaceAndDown) {
    const Note note = seedNote("Garden plan\nBeans");
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow, true));
    // Keyboard focus belongs to the active window, and without this `focusWidget` could be null.
    QApplication::setActiveWindow(window_.get());
    bar.backButton()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> reached{bar.backButton()};
    // Five steps from the back button reach the other five controls. Each key goes to the widget
    // that has the focus by then, so one wrong stop shows in the rest of the list.
    for (int step = 0; step < 5; ++step) {
        press(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    // The order of the controls in the bar from the back button on, which has to be the order of
    // Tab as well.
    const std::vector<QWidget*> order{bar.backButton(), &bar.brainMenu(),   &bar.focusButton(),
                                      &bar.pinButton(), &bar.shareButton(), &bar.moreButton()};
    EXPECT_EQ(reached, order);

    press(&bar.shareButton(), Qt::Key_Space);
    EXPECT_TRUE(bar.shareMenu().isVisible());
    // Closed before the next key, since an open menu would take it.
    bar.shareMenu().hide();
    press(&bar.moreButton(), Qt::Key_Down);
    EXPECT_TRUE(bar.moreMenu().isVisible());
    bar.moreMenu().hide();
    press(&bar.brainMenu(), Qt::Key_Down);
    EXPECT_TRUE(bar.brainMenu().popupMenu().isVisible());
    bar.brainMenu().popupMenu().hide();
}

TEST_F(ThoughtHeaderBarTest, ALargeVaultsBrainsAreWorkedOutWhenTheMenuOpensNotOnEachRedraw) {
    openLargeVault();
    settle();
    const Note note = model().notes->front();
    ThoughtHeaderBar& bar = barFor(note, hostFor(Place::mainWindow));
    QMenu& menu = bar.brainMenu().popupMenu();
    const QStringList first = openedMenu(bar.brainMenu());
    // The expected number comes from the function that picks the brains for this note, so shared
    // ones it leaves out are not missed here.
    EXPECT_EQ(static_cast<std::size_t>(first.size()),
              thought_header::pickerBrains(model().brains.get(), note.brainId).size());
    // Makes sure that the vault really is large. With a handful of brains the test would say
    // nothing about the cost.
    EXPECT_GT(first.size(), 100);
    // The row objects themselves are kept. A rebuilt menu would hold new ones, even with the same
    // texts.
    const QList<QAction*> rows = menu.actions();

    // A brain renamed elsewhere redraws the bar; the open menu stays as it was.
    std::vector<Brain> brains = model().brains.get();
    // Any brain but the note's own, so that the new name belongs to a row of the menu and not to
    // the text on the button.
    auto renamed = std::find_if(brains.begin(), brains.end(), [&](const Brain& b) { return b.id != note.brainId; });
    ASSERT_NE(renamed, brains.end());
    renamed->name = "Renamed elsewhere";
    model().brains.set(brains);
    settle();
    // The redraw has run by now, and the same rows are still there: it did not work out the list
    // again under the user's pointer.
    EXPECT_EQ(menu.actions(), rows);
    menu.hide();
    // The next opening reads the model afresh and shows the new name, so the rows kept above were
    // not kept for good.
    EXPECT_TRUE(openedMenu(bar.brainMenu()).contains("Renamed elsewhere"));
    menu.hide();
}

}  // namespace thought_header_bar_tests
}  // namespace vevu
