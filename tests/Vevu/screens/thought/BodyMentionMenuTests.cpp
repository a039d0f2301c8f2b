// The body's mention list over a real rich-text editor: it appears, moves and
// hides with the controller, a click picks while the body keeps the focus,
// its line without choices, scrolling, the corners of a narrow editor, and
// the choices of a large vault.
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/composer/MentionMenu.hpp"
#include "Vevu/composer/MentionMenuRow.hpp"
#include "Vevu/screens/thought/BodyMentionMenu.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "model/RichText.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu {
namespace body_mention_menu_tests {

// The order counts, because tests pick rows by index: "wo" leaves Work and Workshop, so row 1 is
// Workshop. An empty query keeps all four, "fa" only Family.
const std::vector<MentionChoice> tagChoices{
    {"t1", "Work", "work"}, {"t2", "Workshop", "workshop"}, {"t3", "Weekend", "weekend"}, {"t4", "Family", "family"}};

// The tags whose label starts with the query, case aside.
std::vector<MentionChoice> startingWith(const ComposerToken& token) {
    std::vector<MentionChoice> found;
    const QString query = QString::fromStdString(token.query);
    for (const MentionChoice& choice : tagChoices) {
        // Only the query is compared, not the token's kind, so an @ token would be offered these
        // tags too. Every label starts with the empty query, which is why a bare # lists them all.
        if (QString::fromStdString(choice.label).startsWith(query, Qt::CaseInsensitive)) found.push_back(choice);
    }
    return found;
}

// The host holds a title field above the body editor, so a test can move the focus away and back.
// Typing goes into view_, controller_ asks mentionChoices about the token at the caret, and menu_
// shows the result as a child of the view's viewport. The tests then compare menu_ with the
// controller and with a placement they compute themselves.
class BodyMentionMenuTest : public fixtures::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        makeEditor(400, 300);
    }

    // Can be called again for another size. Assigning host_ destroys the earlier host with its
    // children, and every pointer is then set anew, so a pointer or row taken before the call must
    // not be used after it.
    void makeEditor(int width, int height) {
        host_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(host_.get());
        column->setContentsMargins(0, 0, 0, 0);
        title_ = new QLineEdit(host_.get());
        title_->setAccessibleName(QStringLiteral("Title"));
        column->addWidget(title_);
        controller_ = new RichTextController(host_.get());
        controller_->mentionChoices = startingWith;
        view_ = new RichTextView(*controller_, host_.get());
        view_->setEditable(true);
        // A fixed size keeps the layout from stretching the view, since the placement depends on
        // the viewport's size.
        view_->setFixedSize(width, height);
        column->addWidget(view_);
        menu_ = new BodyMentionMenu(model(), *view_, &BodyMentionMenu::staysAsTypedText);
        host_->show();
        // Typing nothing only gives the body the focus, without which the list stays hidden.
        typeInto(view_, QString());
    }

    // The caret where the list is placed from, in the viewport's corner.
    [[nodiscard]] QRectF caret() const { return view_->caretRect().translated(-QPointF(view_->viewport()->pos())); }
    [[nodiscard]] QRect viewportArea() const { return QRect(QPoint(0, 0), view_->viewport()->size()); }
    [[nodiscard]] QString bodyText() const { return QString::fromStdU16String(controller_->text().string()); }
    // The list shows where the placement for the caret as it is now says.
    void expectBesideTheCaret() const {
        // These assertions leave only this helper, not the calling test. They guard the
        // dereference of the placement below.
        ASSERT_TRUE(menu_->isVisible());
        ASSERT_TRUE(menu_->placement().has_value());
        // Worked out afresh from the present viewport, caret and number of choices, so a list
        // still standing where an earlier caret put it fails here.
        const MentionPlacement fresh =
            placeMentionMenu(QSizeF(view_->viewport()->size()), caret(), menu_->list().values().choices.size());
        EXPECT_EQ(*menu_->placement(), fresh);
        // The frame has fractions and a widget has whole pixels, so it is rounded outwards: a
        // frame from 10.4 to 30.4 covers 10 to 31.
        EXPECT_EQ(menu_->geometry(), fresh.frame.toAlignedRect());
    }

    // Owns the widgets below through Qt's parent tree, so none of the raw pointers may be deleted
    // by hand.
    std::unique_ptr<QWidget> host_;
    QLineEdit* title_ = nullptr;
    RichTextController* controller_ = nullptr;
    RichTextView* view_ = nullptr;
    BodyMentionMenu* menu_ = nullptr;
};

// One body text grows through all the steps, so each step depends on those before it. The text
// checked at the end also shows that Down and Escape typed nothing into the body.
TEST_F(BodyMentionMenuTest, AppearsMovesAndHidesWithTheController) {
    EXPECT_FALSE(menu_->isVisible());
    typeInto(view_, QStringLiteral("Plan #"));
    ASSERT_TRUE(menu_->isVisible());
    EXPECT_EQ(menu_->parentWidget(), view_->viewport());
    EXPECT_EQ(menu_->list().rows().size(), 4u);
    EXPECT_TRUE(menu_->placement()->below);
    expectBesideTheCaret();
    const int leftBefore = menu_->x();

    typeInto(view_, QStringLiteral("wo"));
    EXPECT_EQ(menu_->list().rows().size(), 2u);
    EXPECT_EQ(menu_->height(), 72);
    EXPECT_GT(menu_->x(), leftBefore) << "it follows the caret";
    expectBesideTheCaret();

    SCOPED_TRACE("the highlight is the controller's, and the list reads it");
    press(view_, Qt::Key_Down);
    // The selection counts from zero, so 1 is Workshop. With two rows, the next Down goes from 1
    // back to 0.
    EXPECT_EQ(controller_->mentionSelection(), 1);
    EXPECT_TRUE(menu_->list().rows()[1]->isHighlighted());
    EXPECT_EQ(readingOf(*menu_).role, QAccessible::List);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(menu_)->text(QAccessible::Value), QStringLiteral("Workshop"));
    press(view_, Qt::Key_Down);
    EXPECT_TRUE(menu_->list().rows()[0]->isHighlighted()) << "wraps around";
    EXPECT_TRUE(view_->hasFocus());

    SCOPED_TRACE("Escape dismisses it for this token; more typing brings it back");
    press(view_, Qt::Key_Escape);
    EXPECT_FALSE(menu_->isVisible());
    // The token is now "#wor", which still matches Work and Workshop, so there is something to
    // list again.
    typeInto(view_, QStringLiteral("r"));
    EXPECT_TRUE(menu_->isVisible());

    SCOPED_TRACE("the token ends");
    typeInto(view_, QStringLiteral(" "));
    EXPECT_FALSE(menu_->isVisible());
    EXPECT_FALSE(menu_->placement().has_value());

    SCOPED_TRACE("the body loses the focus");
    typeInto(view_, QStringLiteral("#"));
    EXPECT_TRUE(menu_->isVisible());
    // The token "#" is still in the text, so it is the loss of focus alone that hides the list
    // here.
    typeInto(title_, QString());
    EXPECT_FALSE(controller_->isFocused());
    EXPECT_FALSE(menu_->isVisible());
    EXPECT_EQ(bodyText(), QStringLiteral("Plan #wor #"));
}

TEST_F(BodyMentionMenuTest, AClickPicksAndTheBodyKeepsTheFocus) {
    typeInto(view_, QStringLiteral("See #wo"));
    ASSERT_EQ(menu_->list().rows().size(), 2u);
    click(menu_->list().rows()[1]);
    // The pick replaces "#wo" and adds a space. That space ends the token, so the list has nothing
    // left to show.
    EXPECT_TRUE(waitFor([&] { return bodyText() == QStringLiteral("See #workshop "); })) << bodyText().toStdString();
    EXPECT_FALSE(menu_->isVisible());
    EXPECT_TRUE(view_->hasFocus());
    EXPECT_TRUE(controller_->isFocused());

    SCOPED_TRACE("a click on the list's own edge leaves the body's caret alone");
    typeInto(view_, QStringLiteral("#fa"));
    ASSERT_TRUE(menu_->isVisible());
    // The list is a child of the viewport. A press it let through would reach the editor beneath,
    // move the caret off "#fa" and so hide the list.
    QTest::mouseClick(menu_, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    settle();
    EXPECT_TRUE(menu_->isVisible());
    EXPECT_EQ(bodyText(), QStringLiteral("See #workshop #fa"));
}

TEST_F(BodyMentionMenuTest, WithoutChoicesItSaysToTypeOrThatTheMentionStaysAsTyped) {
    controller_->mentionChoices = [](const ComposerToken&) { return std::vector<MentionChoice>{}; };
    struct Case {
        QString typed;
        QString line;
    };
    // An empty query gets the prompt. Otherwise the line repeats the token as typed, with its own
    // sign in front.
    const std::vector<Case> cases{{"#", "Type a name."},
                                  {"#zz", "No match. #zz stays as typed."},
                                  {"@ann", "No match. @ann stays as typed."},
                                  {"/work", "No match. /work stays as typed."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Emptying the body makes each case's token the only text, so nothing typed earlier can
        // join it.
        controller_->load(RichText::plainToDoc(""));
        typeInto(view_, c.typed);
        ASSERT_TRUE(menu_->isVisible());
        EXPECT_EQ(menu_->list().emptyText(), c.line);
        EXPECT_EQ(menu_->height(), 44);
        expectBesideTheCaret();
    }
    const ComposerToken typed{ComposerTokenKind::person, 0, 4, "ann"};
    // The query "ann" is not empty, yet without a function to word the line the result is the
    // prompt, not "No match".
    EXPECT_EQ(BodyMentionMenu::unmatchedCopy(typed, nullptr), "Type a name.") << "no owner's words: the prompt";
}

TEST_F(BodyMentionMenuTest, ScrollingTakesItBackBesideTheCaret) {
    std::string text;
    // Sixty lines overflow the editor, so there is room to scroll. Only the twelfth holds a
    // mention.
    for (int line = 0; line < 60; ++line)
        text += (line == 11 ? std::string("see #w") : "line " + std::to_string(line)) + "\n";
    controller_->load(RichText::plainToDoc(text));
    typeInto(view_, QString());
    QTextCursor cursor = view_->document()->find(QStringLiteral("#w"));
    ASSERT_FALSE(cursor.isNull());
    // The search selects "#w". Clearing the selection leaves the caret at its end, as if the token
    // had just been typed.
    cursor.clearSelection();
    view_->setTextCursor(cursor);
    settle();
    ASSERT_TRUE(menu_->isVisible());
    ASSERT_FALSE(menu_->placement()->below) << "the caret is low in the view: above it " << caret().top();
    expectBesideTheCaret();

    // Neither the text nor the caret's place in it changes, only where the caret appears, so the
    // list has to follow the scrolling itself.
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->value() + 150);
    settle();
    expectBesideTheCaret();
    EXPECT_TRUE(menu_->placement()->below) << "once scrolled high, below it";
    EXPECT_TRUE(viewportArea().contains(menu_->geometry()));
}

TEST_F(BodyMentionMenuTest, AtEveryCornerOfANarrowEditorTheListStaysInside) {
    makeEditor(200, 300);
    // The caret counts as near the right edge within 45 pixels of it: in a viewport 200 wide, from
    // 155 on.
    const int right = view_->viewport()->width() - 45;
    struct Case {
        const char* name;
        bool bottom;
        bool rightEdge;
    };
    for (const Case& c : {Case{"top left", false, false}, Case{"top right", false, true},
                          Case{"bottom left", true, false}, Case{"bottom right", true, true}}) {
        SCOPED_TRACE(c.name);
        controller_->load(RichText::plainToDoc(""));
        typeInto(view_, QString());
        if (c.bottom) {
            for (int line = 0; line < 30; ++line) QTest::keyClick(view_, Qt::Key_Return);
        }
        if (c.rightEdge) {
            // The limit of 200 keys ends the loop even if the caret never gets that far. The space
            // after it parts the word from the "#", which then starts a token of its own.
            for (int typed = 0; typed < 200 && caret().left() < right; ++typed) QTest::keyClick(view_, Qt::Key_M);
            QTest::keyClick(view_, Qt::Key_Space);
        }
        typeInto(view_, QStringLiteral("#"));
        ASSERT_TRUE(menu_->isVisible());
        EXPECT_EQ(menu_->width(), view_->viewport()->width()) << "as wide as the editor";
        EXPECT_TRUE(viewportArea().contains(menu_->geometry()))
            << menu_->geometry().x() << "," << menu_->geometry().y() << " " << menu_->width() << "x" << menu_->height();
        // The list opens below the caret on the top line and above it at the bottom, where no room
        // is left below.
        EXPECT_EQ(menu_->placement()->below, !c.bottom);
        expectBesideTheCaret();
    }
}

TEST_F(BodyMentionMenuTest, TheChoicesOfALargeVault) {
    // As many tags and people as the large sample vault holds.
    std::vector<Tag> tags;
    for (int index = 0; index < 3000; ++index) {
        Tag tag;
        tag.id = "tag-large-" + std::to_string(index);
        tag.name = "area" + std::to_string(index);
        tags.push_back(std::move(tag));
    }
    model().tags.set(std::move(tags));
    std::vector<MentionPerson> people;
    for (int index = 0; index < 2000; ++index) {
        people.push_back({"person-large-" + std::to_string(index), "Alex Person " + std::to_string(index)});
    }
    model().mentionPeople.set(std::move(people));
    // Replaces the small fixed list with the model's own search, so the queries run over all 5000
    // entries.
    controller_->mentionChoices = [this](const ComposerToken& token) { return model().mentionChoices(token); };
    for (const QString& typed :
         {QStringLiteral("@"), QStringLiteral("#"), QStringLiteral("#area12"), QStringLiteral("@alex")}) {
        SCOPED_TRACE(typed.toStdString());
        controller_->load(RichText::plainToDoc(""));
        typeInto(view_, typed);
        ASSERT_TRUE(menu_->isVisible());
        // How many choices are offered is left to the model. The test asks only that rows and
        // height agree with that number and that the height stays within 176.
        const std::size_t shown = menu_->list().values().choices.size();
        EXPECT_EQ(menu_->list().rows().size(), shown);
        EXPECT_EQ(menu_->height(), MentionMenu::heightFor(shown));
        EXPECT_LE(menu_->height(), 176);
        // With a single choice, the first row is also the last and wrapping would show nothing.
        if (shown > 1) {
            press(view_, Qt::Key_Up);
            EXPECT_TRUE(menu_->list().rows().back()->isHighlighted()) << "Up from the first wraps to the last";
        }
    }
}

}  // namespace body_mention_menu_tests
}  // namespace vevu
