// The capture field driven by real key, input-method, paste and drag events
// on the offscreen platform: which keys it takes, the owner's text and caret
// never echoed back, the caret clamped in UTF-16 units, focus requests, and
// attachments taken from pastes and drops.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/composer/CaptureField.hpp"
#include "kit/ColorRole.hpp"
#include "kit/Colors.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace capture_field_tests {

// Sends synthetic key, input-method, clipboard and drag events to a real CaptureField and checks
// what its callbacks append to a shared log. A test builds its input with values(), hands it over
// through apply(), then sends events, so the log shows which callback ran, in what order and with
// which arguments. Tests that need the keyboard activate the window first, because focus and
// window shortcuts depend on an active window. Clipboard tests also steer the paste callback's
// answer through pasteTakes. The drag tests extend the same fixture with helpers that send events
// straight to the viewport.
class CaptureFieldTest : public fixtures::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(field);
        window.resize(320, 160);
    }

    // The owner's values, every callback writing to the log.
    CaptureField::Values values(const QString& text = QString(), std::int64_t cursor = 0) {
        // Fields not set here keep the defaults of Values. Tests change the returned copy before
        // apply(), for instance to swap a callback or turn returnVevus off.
        CaptureField::Values v;
        v.text = text;
        v.cursor = cursor;
        v.label = QStringLiteral("Capture");
        // An edit is logged with the caret after it: typing "!" at the end of "hello world" gives
        // "text hello world! 12".
        v.onTextChange = [this](const QString& t, std::int64_t c) {
            log.push_back("text " + t.toStdString() + " " + std::to_string(c));
        };
        v.onCursorChange = [this](std::int64_t c) { log.push_back("cursor " + std::to_string(c)); };
        v.onVevu = [this] { log.emplace_back("submit"); };
        v.onMoveMention = [this](int step) { log.push_back("move " + std::to_string(step)); };
        v.onPickMention = [this] { log.emplace_back("pick"); };
        // The result tells the field whether the owner took the paste. With false the field goes
        // on to insert the text itself, which TextThatIsNotTakenPastesAtTheCaret relies on.
        v.onPaste = [this](const QMimeData& pasted) {
            log.push_back("paste " + pasted.formats().join(',').toStdString());
            return pasteTakes;
        };
        v.onDrag = [this](bool active) { log.push_back(active ? "drag on" : "drag off"); };
        // Returning true accepts the drop; ARefusedDropIsTheDropsAnswer replaces this callback to
        // answer false.
        v.onDrop = [this](const QMimeData& dropped) {
            log.push_back("drop " + dropped.formats().join(',').toStdString());
            return true;
        };
        return v;
    }

    // The window shown and active, the field holding the keyboard.
    void showFocused() {
        // The helper returns void because the ASSERT macros of GoogleTest can only be used in
        // functions that return nothing.
        ASSERT_TRUE(fixtures::showAndWait(window));
        window.activateWindow();
        // Activation is asynchronous, so the wait must come before setFocus(); hasFocus() is true
        // only for a widget in the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
    }

    // Runs the events queued so far. A focus change the field has put off to a later turn becomes
    // visible only after this.
    static void settle() { QApplication::processEvents(); }

    QWidget window;
    // The layout set on the window makes both widgets its children in SetUp, so the window deletes
    // them and these pointers must not be deleted by a test. This second widget gives focus
    // somewhere to be other than the field.
    QLineEdit* other = new QLineEdit;
    CaptureField* field = new CaptureField;
    std::vector<std::string> log;
    // The answer onPaste gives, read at the time of the paste, so a test may set it after apply().
    bool pasteTakes = false;
};

using Log = std::vector<std::string>;

// Every case starts from "ab\ncd" with the caret at 4, which is between "c" and "d". A line break
// there gives "ab\nc\nd" with the caret at 5, a tab gives "ab\nc\td" at 5, and Up goes from column
// 1 of the second line to column 1 of the first, offset 1.
TEST_F(CaptureFieldTest, KeysFollowTheTableInItsOrder) {
    struct Case {
        const char* name;
        // Passed as menuConsumesEnter. While it is set the arrows, Tab and Return without Shift
        // belong to the mention menu, whatever returnVevus says.
        bool menuOpen;
        // Passed as returnVevus. It decides whether Return alone submits or breaks the line;
        // Ctrl+Return submits either way as long as no menu takes it.
        bool returnVevus;
        int key;
        Qt::KeyboardModifiers modifiers;
        Log expected;  // a key typed changes "ab\ncd" with the caret at 4
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // The pairs with and without a menu show the precedence. Return with Ctrl or Alt still picks
    // while the menu is open, but Shift+Return skips the menu and follows the submit rules, so it
    // breaks the line. Adding Ctrl to that Shift makes it submit when returnVevus is off.
    const std::vector<Case> cases{
        {"menu up", true, true, Qt::Key_Up, none, {"move -1"}},
        {"menu up with shift", true, true, Qt::Key_Up, shift, {"move -1"}},
        {"menu down", true, true, Qt::Key_Down, none, {"move 1"}},
        {"menu return", true, true, Qt::Key_Return, none, {"pick"}},
        {"menu keypad enter", true, true, Qt::Key_Enter, Qt::KeypadModifier, {"pick"}},
        {"menu ctrl+return", true, false, Qt::Key_Return, ctrl, {"pick"}},
        {"menu alt+return", true, true, Qt::Key_Return, Qt::AltModifier, {"pick"}},
        {"menu tab", true, true, Qt::Key_Tab, none, {"pick"}},
        {"menu shift+tab", true, true, Qt::Key_Backtab, shift, {"pick"}},
        {"menu shift+return falls to submit rules: a line break",
         true,
         true,
         Qt::Key_Return,
         shift,
         {"text ab\nc\nd 5"}},
        {"menu shift+return without return-submits: a line break",
         true,
         false,
         Qt::Key_Return,
         shift,
         {"text ab\nc\nd 5"}},
        {"menu ctrl+shift+return without return-submits: submit",
         true,
         false,
         Qt::Key_Return,
         ctrl | shift,
         {"submit"}},
        {"menu escape is the view's", true, true, Qt::Key_Escape, none, {}},
        {"return submits", false, true, Qt::Key_Return, none, {"submit"}},
        {"keypad enter submits", false, true, Qt::Key_Enter, Qt::KeypadModifier, {"submit"}},
        {"ctrl+return submits too", false, true, Qt::Key_Return, ctrl, {"submit"}},
        {"shift+return breaks the line", false, true, Qt::Key_Return, shift, {"text ab\nc\nd 5"}},
        {"up moves the caret without a menu", false, true, Qt::Key_Up, none, {"cursor 1"}},
        {"tab types a tab without a menu", false, true, Qt::Key_Tab, none, {"text ab\nc\td 5"}},
        {"return breaks the line when it does not submit", false, false, Qt::Key_Return, none, {"text ab\nc\nd 5"}},
        {"ctrl+return submits when return does not", false, false, Qt::Key_Return, ctrl, {"submit"}},
        {"ctrl+keypad enter submits", false, false, Qt::Key_Enter, ctrl | Qt::KeypadModifier, {"submit"}},
        {"shift+return breaks the line when return does not submit",
         false,
         false,
         Qt::Key_Return,
         shift,
         {"text ab\nc\nd 5"}},
    };
    showFocused();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied again for each case because the one before may have left another text or caret,
        // such as "ab\nc\nd" at 5.
        CaptureField::Values v = values(QStringLiteral("ab\ncd"), 4);
        v.menuConsumesEnter = c.menuOpen;
        v.returnVevus = c.returnVevus;
        field->apply(v);
        // Cleared after apply(), so that the comparison holds just what the key itself caused.
        log.clear();
        QTest::keyClick(field, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(log, c.expected);
        // A consumed key leaves the text as it was.
        if (c.expected.empty() || c.expected.front().rfind("text", 0) != 0) {
            // The emptiness test must come first, since front() on an empty vector is undefined. A
            // search by rfind from position 0 can only match at the start, so it works as a prefix
            // test. The case of Up without a menu gets here too: it moves the caret but leaves the
            // text alone.
            EXPECT_EQ(field->toPlainText(), QStringLiteral("ab\ncd"));
        }
    }
}

// Qt offers a key to the focused widget as a shortcut override before it triggers a matching
// shortcut. The field has to claim Ctrl+Return at that point; otherwise the action would fire and
// the key press would never arrive as a submit.
TEST_F(CaptureFieldTest, AShortcutOnACommandKeyDoesNotStealItFromTheField) {
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    // With this context the shortcut is live whenever its window is active, so it really competes
    // with the focused field.
    action->setShortcutContext(Qt::WindowShortcut);
    int fired = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++fired; });
    window.addAction(action);
    showFocused();
    CaptureField::Values v = values();
    v.returnVevus = false;
    field->apply(v);
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(log, Log{"submit"});
    EXPECT_EQ(fired, 0);
}

// A second apply() has to replace the callbacks as well as the text. If the field held on to the
// first set, the log would read "submit" instead.
TEST_F(CaptureFieldTest, KeysReachTheLatestValuesCallbacks) {
    showFocused();
    field->apply(values());
    CaptureField::Values later = values();
    later.onVevu = [this] { log.emplace_back("later submit"); };
    field->apply(later);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(log, Log{"later submit"});
}

// Offsets outside the text go to the nearest end: -4 becomes 0, and 99 in "abc" becomes 3. One
// emoji has length 2, so 9 becomes 2, and with an "x" after it 3 is a valid end. In an empty text
// everything becomes 0.
TEST_F(CaptureFieldTest, TheCaretIsClampedInUtf16Units) {
    struct Case {
        QString text;
        std::int64_t cursor;
        int caret;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // outside the BMP: two units
    const std::vector<Case> cases{
        {QStringLiteral("abc"), -4, 0},      {QStringLiteral("abc"), 99, 3},
        {QStringLiteral("abc"), 2, 2},       {emoji, 9, 2},
        {emoji + QStringLiteral("x"), 3, 3}, {QString(), 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.cursor));
        field->apply(values(c.text, c.cursor));
        EXPECT_EQ(field->toPlainText(), c.text);
        EXPECT_EQ(field->caretOffset(), c.caret);
        // The same text with another caret moves only the caret.
        field->apply(values(c.text, 0));
        EXPECT_EQ(field->caretOffset(), 0);
        // Going to 0 and back makes the caret change while the text stays equal, so the field must
        // not skip the caret just because the text is unchanged.
        field->apply(values(c.text, c.cursor));
        EXPECT_EQ(field->caretOffset(), c.caret);
    }
    // The log is not cleared between cases, so this one check covers all the apply() calls above.
    EXPECT_TRUE(log.empty()) << "the owner's text and caret are never reported back";
}

// Covers a first text, a caret change alone and a new text from the owner, none of which may reach
// the callbacks; an echo would feed the owner's own values back to it.
TEST_F(CaptureFieldTest, OnlyTheUsersEditsAreReported) {
    showFocused();
    field->apply(values(QStringLiteral("hello"), 5));
    field->apply(values(QStringLiteral("hello"), 2));
    field->apply(values(QStringLiteral("hello world"), 11));
    EXPECT_TRUE(log.empty());

    QTest::keyClicks(field, QStringLiteral("!"));
    QTest::keyClick(field, Qt::Key_Left);
    // Typing gives a single text entry that already carries the caret, without a cursor entry
    // beside it. Moving the caret with Left gives a cursor entry alone, from 12 to 11.
    EXPECT_EQ(log, (Log{"text hello world! 12", "cursor 11"}));
}

// Qt's toPlainText() turns no-break spaces into ordinary ones, so a field that reported that
// string would change the draft at the first edit. The expected entries therefore hold the
// no-break space bytes.
TEST_F(CaptureFieldTest, AnEditKeepsTheDraftsNoBreakSpacesAndReportsLineBreaksAsLineFeeds) {
    showFocused();
    const QString draft = QString::fromUtf8("10\xC2\xA0km\nrun");  // a no-break space
    // The draft is 9 units long: "10", the no-break space, "km", the line feed and "run". The
    // caret starts at its end, so "!" moves it to 10 and the line break to 11.
    field->apply(values(draft, 9));
    field->apply(values(draft, 9));  // the text shown is the text given
    EXPECT_TRUE(log.empty());
    QTest::keyClicks(field, QStringLiteral("!"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(log, (Log{"text 10\xC2\xA0km\nrun! 10", "text 10\xC2\xA0km\nrun!\n 11"}));
    // Compared through text() rather than toPlainText(), because only the former is expected to
    // keep the no-break space.
    EXPECT_EQ(field->text(), draft + QStringLiteral("!\n"));
}

// Setting a caret position normally drops the selection. An owner that applies its values again
// while the user is selecting would undo that selection, so with an unchanged text the field must
// leave it in place.
TEST_F(CaptureFieldTest, TheOwnersCaretLeavesTheUsersSelectionAlone) {
    showFocused();
    field->apply(values(QStringLiteral("hello"), 0));
    // Shift+End extends from offset 0 to 5 and so selects the whole word.
    QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_EQ(field->textCursor().selectedText(), QStringLiteral("hello"));

    field->apply(values(QStringLiteral("hello"), 3));
    EXPECT_EQ(field->textCursor().selectedText(), QStringLiteral("hello"));

    // A new text replaces the selection and puts the caret where it says.
    field->apply(values(QStringLiteral("hello!"), 3));
    EXPECT_FALSE(field->textCursor().hasSelection());
    EXPECT_EQ(field->caretOffset(), 3);
}

TEST_F(CaptureFieldTest, TakesTheLabelAsItsAccessibleName) {
    CaptureField::Values v = values();
    v.label = QStringLiteral("Capture a thought");
    field->apply(v);
    EXPECT_EQ(fixtures::readAccessible(*field).name, QStringLiteral("Capture a thought"));
}

// The colour is sampled in both appearances, as the accent role may resolve differently in each.
TEST_F(CaptureFieldTest, TheCaretIsAnAccentBarOnlyWhileFocused) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        useAppearance(appearance);
        showFocused();
        field->apply(values(QStringLiteral("ab"), 1));
        // cursorRect() is in viewport coordinates, which is why the viewport is rendered and not
        // the field. The sample point lies one pixel right of the bar's left edge at half its
        // height, and the same point is read again once the focus has gone.
        const QRect caret = field->cursorRect();
        const QPointF onCaret(caret.left() + 1, caret.center().y());
        EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(fixtures::renderWidget(*field->viewport(), 2), onCaret),
                                        roleColor(ColorRole::accent, *field), 2));
        other->setFocus();
        EXPECT_FALSE(fixtures::sameColor(fixtures::pixelAt(fixtures::renderWidget(*field->viewport(), 2), onCaret),
                                         roleColor(ColorRole::accent, *field), 40));
    }
}

// The field must not take the focus inside apply(), where the owner is still updating; it queues
// the request. The check before settle() proves the delay and the one after it proves the request
// ran.
TEST_F(CaptureFieldTest, FocusesOnAppearOnALaterTurn) {
    ASSERT_TRUE(fixtures::showAndWait(window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focus starts on the other widget, so the final check cannot pass merely because the field
    // had it all along.
    other->setFocus();
    CaptureField::Values v = values();
    v.focusOnAppear = true;
    field->apply(v);
    EXPECT_FALSE(field->hasFocus()) << "not inside the update";
    settle();
    EXPECT_TRUE(field->hasFocus());
}

// The request is a counter, and a change of its value is what asks for focus. Here 4 is the
// starting value, 5 focuses the field, 5 again does nothing, and 6 comes while another window is
// active and is used up without effect.
TEST_F(CaptureFieldTest, ANewFocusRequestFocusesOnceAndOnlyInTheActiveWindow) {
    ASSERT_TRUE(fixtures::showAndWait(window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    CaptureField::Values v = values();
    v.focusRequest = 4;
    field->apply(v);  // the first update only notes the counter
    settle();
    EXPECT_TRUE(other->hasFocus());

    v.focusRequest = 5;
    field->apply(v);
    settle();
    EXPECT_TRUE(field->hasFocus());

    // The same counter again is not a new request.
    other->setFocus();
    field->apply(v);
    settle();
    EXPECT_TRUE(other->hasFocus());

    // Another window is active: the request is answered, by nothing.
    QWidget elsewhere;
    elsewhere.resize(100, 100);
    ASSERT_TRUE(fixtures::showAndWait(elsewhere));
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    v.focusRequest = 6;
    field->apply(v);
    settle();
    // A window remembers its focus widget while inactive, so this can be checked before the window
    // is activated again.
    EXPECT_EQ(window.focusWidget(), other);
    // Coming back shows that request 6 was dropped and not kept for the next activation.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle();
    EXPECT_TRUE(other->hasFocus());
}

// The counterpart to the two focus tests: neither a first update nor a later one with new text may
// move the keyboard.
TEST_F(CaptureFieldTest, NoFocusWithoutAppearOrRequest) {
    ASSERT_TRUE(fixtures::showAndWait(window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    field->apply(values());
    field->apply(values(QStringLiteral("typed")));
    settle();
    EXPECT_TRUE(other->hasFocus());
}

// What the clipboard holds for a paste.
std::unique_ptr<QMimeData> fileList(const QString& path) {
    // Callers own the result. Clipboard tests give it up with release(), as
    // QClipboard::setMimeData takes ownership, while drag tests keep it alive for as long as they
    // send events.
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

std::unique_ptr<QMimeData> picture(const QString& type) {
    auto data = std::make_unique<QMimeData>();
    // The bytes are no real picture, so what the field decides in these tests rests on the MIME
    // type alone.
    data->setData(type, QByteArray("picture bytes"));
    return data;
}

std::unique_ptr<QMimeData> plainText(const QString& text) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

// Each paste must reach onPaste exactly once and leave no text entry behind. Files arrive as the
// format text/uri-list, which could otherwise be inserted as a path.
TEST_F(CaptureFieldTest, PastedFilesAndPicturesAreOfferedFirstAndNotInserted) {
    showFocused();
    field->apply(values(QStringLiteral("note "), 5));
    pasteTakes = true;

    QApplication::clipboard()->setMimeData(fileList(QStringLiteral("/tmp/plan.pdf")).release());
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->setMimeData(picture(QStringLiteral("image/png")).release());
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(log, (Log{"paste text/uri-list", "paste image/png"}));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("note "));
}

// The paste is offered to the owner first, then inserted once it is declined. Two characters go in
// at offset 1, so the caret ends at 3.
TEST_F(CaptureFieldTest, TextThatIsNotTakenPastesAtTheCaret) {
    showFocused();
    field->apply(values(QStringLiteral("ab"), 1));
    pasteTakes = false;
    QApplication::clipboard()->setMimeData(plainText(QStringLiteral("XY")).release());
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(log, (Log{"paste text/plain", "text aXYb 3"}));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("aXYb"));
}

// The clipboard holds no text at all here, so canPaste() has to count pictures as well.
TEST_F(CaptureFieldTest, APastedPictureMakesPasteAvailable) {
    field->apply(values());
    QApplication::clipboard()->setMimeData(picture(QStringLiteral("image/png")).release());
    EXPECT_TRUE(field->canPaste());
}

// Each helper builds one event, delivers it synchronously and reports whether it was accepted. No
// real drag is running, so the test itself must keep the order of enter, move, then leave or drop.
// The events hold only a pointer to the data, which must outlive the call.
class CaptureFieldDragTest : public CaptureFieldTest {
protected:
    // Sends a drag event where Qt delivers it: to the text view's viewport.
    bool send(QEvent& event) {
        QApplication::sendEvent(field->viewport(), &event);
        return event.isAccepted();
    }
    QPoint middle() const { return field->viewport()->rect().center(); }

    bool enter(const QMimeData& data) {
        // Both copy and move are offered, which lets the tests check that the field settles on
        // copy; a move could lead the source to remove its original.
        QDragEnterEvent event(middle(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        const bool accepted = send(event);
        lastAction = event.dropAction();
        return accepted;
    }
    bool move(const QMimeData& data) {
        QDragMoveEvent event(middle(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        return send(event);
    }
    void leave() {
        QDragLeaveEvent event;
        send(event);
    }
    bool drop(const QMimeData& data) {
        QDropEvent event(QPointF(middle()), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        const bool accepted = send(event);
        lastAction = event.dropAction();
        return accepted;
    }

    Qt::DropAction lastAction = Qt::IgnoreAction;
};

// One local file is enough to accept a mixed list, while web addresses alone are refused. Pictures
// go by an explicit set of types, so gif is turned away although it is an image.
TEST_F(CaptureFieldDragTest, OnlyFilesOfThisComputerAndPicturesAreAcceptable) {
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        bool acceptable;
    };
    auto remote = std::make_unique<QMimeData>();
    remote->setUrls({QUrl(QStringLiteral("https://example.com/a.png"))});
    auto mixed = std::make_unique<QMimeData>();
    mixed->setUrls({QUrl(QStringLiteral("https://example.com/a.png")), QUrl::fromLocalFile("/tmp/b.png")});
    auto html = std::make_unique<QMimeData>();
    html->setHtml(QStringLiteral("<b>bold</b>"));
    // Filled with push_back because a Case holds a unique_ptr and cannot be copied, which a braced
    // list of cases would require.
    std::vector<Case> cases;
    cases.push_back({"a local file", fileList(QStringLiteral("/tmp/a.pdf")), true});
    cases.push_back({"a web address", std::move(remote), false});
    cases.push_back({"a web address and a local file", std::move(mixed), true});
    cases.push_back({"png", picture(QStringLiteral("image/png")), true});
    cases.push_back({"tiff", picture(QStringLiteral("image/tiff")), true});
    cases.push_back({"jpeg", picture(QStringLiteral("image/jpeg")), true});
    cases.push_back({"webp", picture(QStringLiteral("image/webp")), true});
    cases.push_back({"gif", picture(QStringLiteral("image/gif")), false});
    cases.push_back({"plain text", plainText(QStringLiteral("snippet")), false});
    cases.push_back({"html", std::move(html), false});
    field->apply(values(QStringLiteral("ab"), 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(enter(*c.data), c.acceptable);
        EXPECT_EQ(move(*c.data), c.acceptable);
        leave();
        // An accepted drag logs one "drag on" in spite of the move after the enter. A refused one
        // logs nothing, so its leave must not report the end of a drag that was never reported as
        // begun.
        EXPECT_EQ(log, c.acceptable ? (Log{"drag on", "drag off"}) : Log{});
    }
}

// The "drag off" entry has to come before the drop, so that the owner is out of its drag state
// when it receives the files. Nothing is inserted into the text.
TEST_F(CaptureFieldDragTest, ADropEndsTheDragThenHandsItOver) {
    field->apply(values(QStringLiteral("ab"), 1));
    const std::unique_ptr<QMimeData> files = fileList(QStringLiteral("/tmp/a.pdf"));
    ASSERT_TRUE(enter(*files));
    EXPECT_EQ(lastAction, Qt::CopyAction);
    EXPECT_TRUE(move(*files));
    EXPECT_TRUE(drop(*files));
    EXPECT_EQ(lastAction, Qt::CopyAction);
    EXPECT_EQ(log, (Log{"drag on", "drag off", "drop text/uri-list"}));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("ab"));
}

// The owner's false becomes the answer of the drop event, though the enter was accepted. The drag
// is still reported as ended, before the owner is asked.
TEST_F(CaptureFieldDragTest, ARefusedDropIsTheDropsAnswer) {
    CaptureField::Values v = values(QStringLiteral("ab"), 1);
    v.onDrop = [this](const QMimeData&) {
        log.emplace_back("drop");
        return false;
    };
    field->apply(v);
    const std::unique_ptr<QMimeData> png = picture(QStringLiteral("image/png"));
    ASSERT_TRUE(enter(*png));
    EXPECT_FALSE(drop(*png));
    EXPECT_EQ(log, (Log{"drag on", "drag off", "drop"}));
}

// The drop is sent even though the enter was refused, so the field has to check the data again at
// the drop and not rely on the earlier answer.
TEST_F(CaptureFieldDragTest, DroppedTextIsNeitherInsertedNorHandedOver) {
    field->apply(values(QStringLiteral("ab"), 1));
    const std::unique_ptr<QMimeData> text = plainText(QStringLiteral("snippet"));
    EXPECT_FALSE(enter(*text));
    EXPECT_FALSE(drop(*text));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("ab"));
}

// Text still being composed is shown but is not part of the document, so the two steps log
// nothing. The commit adds one character of one UTF-16 unit, which puts the caret at 2.
TEST_F(CaptureFieldTest, AComposedTextIsReportedOnceWhenCommitted) {
    showFocused();
    field->apply(values(QStringLiteral("a"), 1));
    QInputMethodEvent start(QStringLiteral("n"), {});
    QApplication::sendEvent(field, &start);
    QInputMethodEvent more(QStringLiteral("ni"), {});
    QApplication::sendEvent(field, &more);
    EXPECT_TRUE(log.empty());

    // An event built without arguments has an empty preedit, so it ends the composition at the
    // same time as it commits.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xE4\xBD\xA0"));  // 你
    QApplication::sendEvent(field, &commit);
    EXPECT_EQ(log, Log{"text a\xE4\xBD\xA0 2"});
    EXPECT_EQ(field->toPlainText(), QString::fromUtf8("a\xE4\xBD\xA0"));
}

// During composition Return usually confirms the candidate in the input method, so treating it as
// submit would send a half-written thought.
TEST_F(CaptureFieldTest, NoKeyCommandWhileComposing) {
    showFocused();
    field->apply(values(QStringLiteral("a"), 1));
    QInputMethodEvent start(QStringLiteral("ni"), {});
    QApplication::sendEvent(field, &start);
    QTest::keyClick(field, Qt::Key_Return);
    // Searches for the submit entry rather than comparing the whole log, which leaves open what
    // else the key may report.
    EXPECT_TRUE(std::find(log.begin(), log.end(), "submit") == log.end());
}

}  // namespace capture_field_tests
}  // namespace vevu
