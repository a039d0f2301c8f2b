// The Format menu and the editor's shortcuts: the entries, their keys as
// the user presses them (with the menu in a window's menu bar and without
// any menu), which editor the items act on, and when they are enabled.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.hpp"
#include "editor/RichShortcut.hpp"
#include "richtext/AttributeKey.hpp"

using namespace vevu;

namespace {

// The title is also what an item carries as its data and what looks its command up. An entry
// without a key has an empty shortcut.
struct Entry {
    const char* title;
    const char* shortcut;  // Qt's native text
};

// In menu order with the separators left out. The first test walks this table, the menu and
// RichShortcut::all() with one counter, so a new entry has to go in at the same place in each.
const std::vector<Entry> entries = {
    {"Bold", "Ctrl+B"},
    {"Italic", "Ctrl+I"},
    {"Underline", "Ctrl+U"},
    {"Strikethrough", "Ctrl+Shift+X"},
    {"Code", "Ctrl+E"},
    {"Link\u2026", "Ctrl+K"},
    {"Heading", "Ctrl+Alt+2"},
    {"Subheading", "Ctrl+Alt+3"},
    {"Bulleted List", "Ctrl+Shift+8"},
    {"Numbered List", "Ctrl+Shift+7"},
    {"Quote", "Ctrl+Shift+B"},
    {"Code Block", "Ctrl+Alt+C"},
    {"Divider", ""},
};

TEST(FormatMenu, HoldsTheThirteenEntriesInGroups) {
    // Fatal on purpose: the loop at the end indexes both lists with the same counter, which needs
    // equal lengths.
    ASSERT_EQ(RichShortcut::all().size(), entries.size());
    // Created without a parent, so the unique_ptr is the menu's only owner.
    std::unique_ptr<QMenu> menu(RichTextView::formatMenu());
    EXPECT_EQ(menu->title(), "Format");
    std::vector<std::string> layout;
    for (QAction* item : menu->actions()) {
        // A dash stands for a separator, so a single comparison covers the order and the grouping.
        layout.push_back(item->isSeparator() ? "-" : item->text().toStdString());
    }
    EXPECT_EQ(layout, (std::vector<std::string>{"Bold", "Italic", "Underline", "-", "Strikethrough", "Code",
                                                "Link\u2026", "-", "Heading", "Subheading", "-", "Bulleted List",
                                                "Numbered List", "Quote", "Code Block", "Divider"}));
    // Counts only the real items. Strikethrough, for one, is action 4 of the menu because of the
    // separator before it, but entry 3 of the table.
    std::size_t index = 0;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        const Entry& entry = entries[index];
        SCOPED_TRACE(entry.title);
        EXPECT_EQ(RichShortcut::all()[index].title, entry.title);
        // Divider has an empty key sequence, whose text is the empty string in the table.
        EXPECT_EQ(item->shortcut().toString(QKeySequence::NativeText), entry.shortcut);
        EXPECT_EQ(item->data().toString(), entry.title);
        ++index;
    }
}

// What a Format command leaves on "Hello" selected whole: a mark on every
// character or the block of the paragraph.
struct KeyedCase {
    // Matched against the text of the menu's actions to find the item under test.
    const char* title;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Empty for the block commands, which must then leave none of the five marks on the text.
    std::optional<AttributeKey> mark;
    // The encoded block of the paragraph afterwards. The mark commands keep the plain "p".
    const char* block;
};

const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

// Link and Divider are left out: Link changes no text when its key is pressed, so it is tested
// apart, and Divider has no key.
const std::vector<KeyedCase> keyedCases = {
    {"Bold", Qt::Key_B, ctrl, AttributeKey::vevuBold, "p"},
    {"Italic", Qt::Key_I, ctrl, AttributeKey::vevuItalic, "p"},
    {"Underline", Qt::Key_U, ctrl, AttributeKey::vevuUnderline, "p"},
    {"Strikethrough", Qt::Key_X, ctrlShift, AttributeKey::vevuStrike, "p"},
    {"Code", Qt::Key_E, ctrl, AttributeKey::vevuCode, "p"},
    {"Heading", Qt::Key_2, ctrlAlt, std::nullopt, "h2"},
    {"Subheading", Qt::Key_3, ctrlAlt, std::nullopt, "h3"},
    {"Bulleted List", Qt::Key_8, ctrlShift, std::nullopt, "i:b"},
    {"Numbered List", Qt::Key_7, ctrlShift, std::nullopt, "i:o1"},
    {"Quote", Qt::Key_B, ctrlShift, std::nullopt, "q"},
    {"Code Block", Qt::Key_C, ctrlAlt, std::nullopt, "c"},
};

class FormatKeys : public fixtures::EditorFixture {
protected:
    // Loads the text again for each row, so no mark or block of the row before is left. Clearing
    // the edits afterwards lets expectEffect count only what the key caused.
    void selectHello() {
        load(paragraphs({"Hello"}));
        selectRange(0, 5);
        edits.clear();
    }

    void expectEffect(const KeyedCase& row) {
        // The text is searched for instead of assumed at 0, because the list commands put a marker
        // in front of it.
        const std::u16string::size_type at = text().find(u"Hello");
        ASSERT_NE(at, std::u16string::npos);
        EXPECT_EQ(blockOf(at), row.block);
        for (AttributeKey key : {AttributeKey::vevuBold, AttributeKey::vevuItalic, AttributeKey::vevuUnderline,
                                 AttributeKey::vevuStrike, AttributeKey::vevuCode}) {
            // An empty mark equals no key, so a block row expects false five times, while the Bold
            // row expects true for bold alone. Position at + 4 is the "o", the last character that
            // was selected.
            EXPECT_EQ(controller.text().attribute(key, at + 4).has_value(), row.mark == key);
        }
        // One key press has to arrive as one edit. A command run by both the menu item and the
        // editor would show up here.
        EXPECT_EQ(edits.size(), 1u);
        expectInStep();
    }
};

// The keys reach the menu's items when the menu is in the window's menu
// bar; Qt's own bindings of the same keys (Ctrl+E, Ctrl+K, Ctrl+U in its
// X11 scheme) never get them.
TEST_F(FormatKeys, EveryKeyReachesItsMenuItem) {
    QMainWindow window;
    // The window is the parent here and deletes the menu, unlike in the tests that hold it in a
    // unique_ptr.
    QMenu* menu = RichTextView::formatMenu(&window);
    window.menuBar()->addMenu(menu);
    // The window becomes the view's parent and would delete it, though the fixture still owns it.
    // That is why the view is taken out again at the end of the test.
    window.setCentralWidget(view.get());
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    // Shortcuts go to the active window, so key clicks sent before the activation would not reach
    // the items.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();

    for (const KeyedCase& row : keyedCases) {
        SCOPED_TRACE(row.title);
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == row.title) item = action;
        }
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        // Tells the two ways apart: the effect alone could also come from the editor running the
        // command itself, but then the item would not be triggered.
        QSignalSpy triggered(item, &QAction::triggered);
        selectHello();
        QTest::keyClick(view.get(), row.key, row.modifiers);
        EXPECT_EQ(triggered.count(), 1);
        expectEffect(row);
    }

    // The index counts the separator too: Bold, Italic, Underline, separator, Strikethrough, Code,
    // Link. The next check guards against a changed layout.
    QAction* link = menu->actions()[6];
    ASSERT_EQ(link->text(), "Link\u2026");
    QSignalSpy linkTriggered(link, &QAction::triggered);
    // With the caret at 2, Qt's own Ctrl+K would delete to the end of the line and leave "ke". The
    // unchanged text shows that the text edit did not get the key.
    load(paragraphs({"keep all"}));
    placeCaret(2);
    QTest::keyClick(view.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(linkTriggered.count(), 1);
    EXPECT_EQ(text(), u"keep all");
    (void)window.takeCentralWidget();
}

// In a window without the menu the editor runs the commands itself.
TEST_F(FormatKeys, EveryKeyWorksWithoutAMenu) {
    for (const KeyedCase& row : keyedCases) {
        SCOPED_TRACE(row.title);
        selectHello();
        QTest::keyClick(view.get(), row.key, row.modifiers);
        expectEffect(row);
    }
    // Link leaves no mark or block to check, so the text is compared: it must not be cut off at
    // the caret.
    load(paragraphs({"keep all"}));
    placeCaret(2);
    QTest::keyClick(view.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(text(), u"keep all");
}

// With Shift a digit key reports what the layout types on it ("*" and "&"
// over the 8 and the 7 of a US layout, "(" and "/" on a German one); the
// key's place on the top row still makes it the digit. The keypad's "*" is
// no digit.
TEST_F(FormatKeys, AShiftedDigitWorksWhateverTheLayoutTypes) {
    // One key as the layout reports it, with the native scan code that tells which physical key it
    // was. The block "p" means that no command may run.
    struct Case {
        Qt::Key key;
        quint32 scanCode;
        Qt::KeyboardModifiers modifiers;
        const char* block;
    };
    constexpr quint32 scanOfEight = 17;
    constexpr quint32 scanOfSeven = 16;
    constexpr quint32 scanOfKeypadStar = 63;
    // The first five rows are the 8 and the 7 of the top row under various names. The last three
    // must do nothing: the star comes from the keypad, there is no scan code to place it by, or
    // Shift is missing and the combination is no Format key.
    const Case cases[] = {
        {Qt::Key_Asterisk, scanOfEight, ctrlShift, "i:b"},
        {Qt::Key_Ampersand, scanOfSeven, ctrlShift, "i:o1"},
        {Qt::Key_ParenLeft, scanOfEight, ctrlShift, "i:b"},
        {Qt::Key_Slash, scanOfSeven, ctrlShift, "i:o1"},
        {Qt::Key_8, scanOfEight, ctrlShift, "i:b"},
        {Qt::Key_Asterisk, scanOfKeypadStar, ctrlShift | Qt::KeypadModifier, "p"},
        {Qt::Key_Asterisk, 0, ctrlShift, "p"},
        {Qt::Key_Asterisk, scanOfEight, ctrl, "p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " scan " << c.scanCode);
        selectHello();
        // Built by hand because QTest::keyClick takes no scan code. The order is that of a real
        // key: first the question whether the widget claims it, then the press and the release.
        QKeyEvent override(QEvent::ShortcutOverride, c.key, c.modifiers, c.scanCode, 0, 0);
        QApplication::sendEvent(view.get(), &override);
        // Only keys that are Format commands must be left unclaimed. For the other rows the test
        // leaves open what the text edit answers.
        if (std::string(c.block) != "p") {
            EXPECT_FALSE(override.isAccepted());
        }
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, 0, 0);
        QApplication::sendEvent(view.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, c.scanCode, 0, 0);
        QApplication::sendEvent(view.get(), &release);
        // Compares from "Hello" to the end, so a list marker before it does not matter, but a
        // character typed after it would.
        EXPECT_EQ(text().substr(text().find(u"Hello")), u"Hello");
        EXPECT_EQ(blockOf(text().find(u"Hello")), c.block);
        expectInStep();
    }
}

// The editor leaves the Format keys to the shortcuts (Qt's X11 scheme would
// have the text edit take Ctrl+K and Ctrl+E), and other keys to the text
// edit as before.
TEST_F(FormatKeys, TheEditorLeavesItsFormatKeysToTheShortcuts) {
    for (const KeyedCase& row : keyedCases) {
        SCOPED_TRACE(row.title);
        // An accepted ShortcutOverride means that the widget wants the key as ordinary input, and
        // Qt then does not run the shortcut. An item in the menu bar can fire only if this stays
        // unaccepted.
        QKeyEvent override(QEvent::ShortcutOverride, row.key, row.modifiers);
        QApplication::sendEvent(view.get(), &override);
        EXPECT_FALSE(override.isAccepted());
    }
    QKeyEvent link(QEvent::ShortcutOverride, Qt::Key_K, Qt::ControlModifier);
    QApplication::sendEvent(view.get(), &link);
    EXPECT_FALSE(link.isAccepted());
    // The counterpart: Ctrl+C differs from Code Block's key only by the missing Alt, and the text
    // edit must still claim it for copying.
    QKeyEvent copy(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(view.get(), &copy);
    EXPECT_TRUE(copy.isAccepted());
}

TEST_F(FormatKeys, BoldAndQuoteShareTheKeyAndDifferByShift) {
    selectHello();
    QTest::keyClick(view.get(), Qt::Key_B, ctrlShift);
    EXPECT_EQ(blockOf(0), "q");
    EXPECT_FALSE(controller.text().attribute(AttributeKey::vevuBold, 0).has_value());
    // Nothing is loaded or selected again in between: "Hello" is still selected after Quote, so
    // Bold lands on the quoted text and must keep its block.
    QTest::keyClick(view.get(), Qt::Key_B, ctrl);
    EXPECT_TRUE(controller.text().attribute(AttributeKey::vevuBold, 0).has_value());
    EXPECT_EQ(blockOf(0), "q");
}

// For tests that trigger the items directly. The items act on the focused editor, so the setup
// gives the view the focus and stops the test if that fails.
class FormatItems : public fixtures::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        menu.reset(RichTextView::formatMenu());
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), view.get());
    }

    // Gives null when no item has the title. Separators are not skipped.
    [[nodiscard]] QAction* item(const QString& title) const {
        for (QAction* action : menu->actions()) {
            if (action->text() == title) return action;
        }
        return nullptr;
    }

    // Every item enabled, or every one disabled.
    [[nodiscard]] std::optional<bool> allEnabled() const {
        // Empty until the first item is seen. Two items that differ return empty as well, which
        // equals neither true nor false, so each comparison in the tests then fails.
        std::optional<bool> seen;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            if (seen && *seen != action->isEnabled()) return std::nullopt;
            seen = action->isEnabled();
        }
        return seen;
    }

    std::unique_ptr<QMenu> menu;
};

TEST_F(FormatItems, DividerComesFromTheMenuOnly) {
    load(paragraphs({"above"}));
    placeCaret(5);
    QAction* divider = item(QStringLiteral("Divider"));
    ASSERT_NE(divider, nullptr);
    EXPECT_TRUE(divider->shortcut().isEmpty());
    divider->trigger();
    // The divider is a single U+FFFC, the object replacement character, in the text.
    EXPECT_NE(text().find(u'\uFFFC'), std::u16string::npos);
    EXPECT_EQ(controller.revision(), 1);
}

TEST_F(FormatItems, AreEnabledExactlyWhileAnEditableEditorHasTheFocus) {
    EXPECT_EQ(allEnabled(), true);
    // The menu is not opened between these checks, so the items have to follow the editor's state
    // by themselves and not only when the menu is shown.
    view->setEditable(false);
    EXPECT_EQ(allEnabled(), false);
    view->setEditable(true);
    EXPECT_EQ(allEnabled(), true);

    // A widget that is no editor takes the focus in a window of its own, while the view stays
    // editable.
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    EXPECT_EQ(allEnabled(), false);
}

// A read-only editor, or none focused: the items and the keys do nothing.
TEST_F(FormatItems, DoNothingOnAReadOnlyEditorOrWithNoneFocused) {
    load(paragraphs({"Hello"}));
    selectRange(0, 5);
    view->setEditable(false);
    item(QStringLiteral("Bold"))->trigger();
    QTest::keyClick(view.get(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_B, ctrlShift);
    // Goes past the items. A disabled action ignores trigger(), so the item alone would not show
    // that the view refuses the command too.
    view->vevuRichAction(QStringLiteral("Bold"));
    EXPECT_EQ(controller.revision(), 0);
    EXPECT_EQ(blockOf(0), "p");

    // Editable again, so that the missing focus is the only thing left that can stop the command.
    view->setEditable(true);
    view->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    // The item has to be enabled by hand, or trigger() would return before looking for an editor.
    QAction* bold = item(QStringLiteral("Bold"));
    bold->setEnabled(true);  // as a stale menu would still be
    bold->trigger();
    EXPECT_EQ(controller.revision(), 0);
}

TEST_F(FormatItems, TheActionLooksItsTitleUp) {
    struct Sent {
        const char* name;
        QVariant value;
        std::int64_t revision;
    };
    load(paragraphs({"Hello"}));
    selectRange(0, 5);
    // The rows share one document, so the revision is a running count. The only title that works
    // comes last; an earlier one would shift the numbers after it.
    for (const Sent& row : {Sent{"nothing", QVariant(), 0}, Sent{"a number", QVariant(5), 0},
                            Sent{"an unknown title", QVariant(QStringLiteral("Bolder")), 0},
                            Sent{"a title", QVariant(QStringLiteral("Italic")), 1}}) {
        SCOPED_TRACE(row.name);
        view->vevuRichAction(row.value);
        EXPECT_EQ(controller.revision(), row.revision);
    }
    EXPECT_TRUE(controller.text().attribute(AttributeKey::vevuItalic, 0).has_value());
}

TEST_F(FormatItems, AControllerGoneWhileTheMenuIsOpenLeavesTheItemsHarmless) {
    // A controller of its own, because this test destroys it before its view, the reverse of the
    // order in which the two locals would go.
    auto owned = std::make_unique<RichTextController>();
    RichTextView other(*owned);
    other.resize(300, 200);
    ASSERT_TRUE(fixtures::showAndWait(other));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    // popup() returns at once, unlike exec(), so the controller can be deleted while the menu is
    // still open.
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    owned.reset();
    for (QAction* action : menu->actions()) action->trigger();
    menu->close();
    // The view has to report null and not keep a pointer to the deleted controller.
    EXPECT_EQ(other.controller(), nullptr);
}

}  // namespace
