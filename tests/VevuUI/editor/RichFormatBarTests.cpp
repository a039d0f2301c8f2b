/*
 * Runs a format bar and an editor in one window and checks what the bar shows against the
 * controller they share. Tests move the editor's cursor or press bar buttons, the controller's
 * state changes, and the bar relights its buttons and shows or hides the indent group from that
 * state. The helpers find buttons by accessible name and count just those visible in the bar. A
 * press takes effect from the event loop, so events have to be processed before its result is
 * read.
 */
#include "editor/RichFormatBar.hpp"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "EditorFixture.hpp"
#include "editor/RichFormatButton.hpp"
#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"
#include "kit/PlainText.hpp"
#include "kit/WidgetAppearance.hpp"

using namespace vevu;

namespace {

// Every block the bar tells apart, one recognisable word each.
const char* const everyBlock = R"({"type":"doc","content":[
 {"type":"paragraph","content":[{"type":"text","text":"Plain"}]},
 {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Top"}]},
 {"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Second"}]},
 {"type":"heading","attrs":{"level":3},"content":[{"type":"text","text":"Third"}]},
 {"type":"bulletList","content":[{"type":"listItem","content":[
  {"type":"paragraph","content":[{"type":"text","text":"Outer"}]},
  {"type":"orderedList","attrs":{"start":1},"content":[{"type":"listItem","content":[
   {"type":"paragraph","content":[{"type":"text","text":"Inner"}]}]}]},
  {"type":"paragraph","content":[{"type":"text","text":"Further"}]}]}]},
 {"type":"orderedList","attrs":{"start":1},"content":[{"type":"listItem","content":[
  {"type":"paragraph","content":[{"type":"text","text":"Counted"}]}]}]},
 {"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"Quoted"}]}]},
 {"type":"codeBlock","content":[{"type":"text","text":"Coded"}]},
 {"type":"paragraph","content":[
  {"type":"text","marks":[{"type":"bold"},{"type":"italic"},{"type":"underline"},{"type":"strike"}],"text":"Marked"},
  {"type":"text","text":" "},
  {"type":"text","marks":[{"type":"code"},{"type":"link","attrs":{"href":"https://vevu.app"}}],"text":"Linked"}]}]})";

// The bar above its editor in one window, as a screen shows them.
class FormatBar : public fixtures::EditorFixture {
protected:
    // The base class has already shown the view as a window of its own; adding it to the layout
    // makes it a child of this window, which is why the window is then shown and waited for again.
    // The bar is created without a parent and gets the window as its owner through the layout.
    void SetUp() override {
        EditorFixture::SetUp();
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        bar = new RichFormatBar(controller);
        column->addWidget(bar);
        column->addWidget(view.get());
        window->resize(700, 300);
        ASSERT_TRUE(fixtures::showAndWait(*window));
        editor = view.get();
    }

    // The fixture owns the editor; the window gives it back first.
    void TearDown() override {
        // A QWidget deletes its children, so a view still inside the window would be deleted here
        // and a second time by the fixture's unique_ptr. The bar stays a child and goes with the
        // window, while the controller is still alive.
        view->setParent(nullptr);
        window.reset();
    }

    // Puts the caret after the first letter of the word's first occurrence, not at its start,
    // where the formats of two neighbouring runs meet. Words looked up this way must therefore be
    // unique in the loaded text.
    void caretIn(const char16_t* word) {
        const std::size_t at = text().find(word);
        ASSERT_NE(at, std::u16string::npos);
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(static_cast<int>(at) + 1);
        editor->setTextCursor(cursor);
    }

    [[nodiscard]] std::vector<RichFormatButton*> shownButtons() const {
        std::vector<RichFormatButton*> shown;
        for (RichFormatButton* button : bar->buttons()) {
            // isVisibleTo asks whether the button would show if the bar did, so a button in a
            // hidden group is left out, while one merely scrolled out of sight still counts.
            if (button->isVisibleTo(bar)) shown.push_back(button);
        }
        return shown;
    }

    [[nodiscard]] int shownSeparators() const {
        int count = 0;
        for (QWidget* child : bar->findChildren<QWidget*>()) {
            // Separators carry no name to look for, so they are picked by type from all
            // descendants of the bar.
            if (dynamic_cast<RichFormatBar::Separator*>(child) != nullptr && child->isVisibleTo(bar)) ++count;
        }
        return count;
    }

    [[nodiscard]] std::set<QString> litLabels() const {
        std::set<QString> lit;
        for (RichFormatButton* button : shownButtons()) {
            if (button->isOn()) lit.insert(button->accessibleName());
        }
        return lit;
    }

    [[nodiscard]] RichFormatButton& button(const QString& label) const {
        for (RichFormatButton* candidate : bar->buttons()) {
            if (candidate->accessibleName() == label) return *candidate;
        }
        // A reference cannot stand for "not found", so a mistyped label ends the test with an
        // exception that names it.
        throw std::logic_error("no button " + label.toStdString());
    }

    // A click as the user makes it; the press arrives from the event loop.
    void press(const QString& label) {
        QTest::mouseClick(&button(label), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window, so it must not be used after the window is reset.
    RichFormatBar* bar = nullptr;
    RichTextView* editor = nullptr;
};

TEST_F(FormatBar, HoldsTheItemsOfBothListsInOrder) {
    std::vector<QString> ids;
    // The static groups give the 13 items that have an id. The bar's own buttons, read further
    // down, are 15, because Outdent and Indent follow them without being in a group.
    for (const auto& group : RichFormatBar::groups()) {
        for (const RichFormatBar::Item& item : group) ids.push_back(item.id);
    }
    const std::vector<QString> expected = {"bold", "italic",  "underline", "strike", "code",      "link", "h2",
                                           "h3",   "bullets", "numbers",   "quote",  "codeBlock", "rule"};
    EXPECT_EQ(ids, expected);
    std::vector<QString> labels;
    for (RichFormatButton* shown : bar->buttons()) labels.push_back(shown->accessibleName());
    const std::vector<QString> expectedLabels = {"Bold",  "Italic",     "Underline",  "Strikethrough", "Code",
                                                 "Link",  "Heading",    "Subheading", "Bulleted list", "Numbered list",
                                                 "Quote", "Code block", "Divider",    "Outdent",       "Indent"};
    EXPECT_EQ(labels, expectedLabels);
    // The two without an icon show their id upper-cased.
    EXPECT_EQ(button("Heading").text(), "H2");
    EXPECT_EQ(button("Subheading").text(), "H3");
    EXPECT_TRUE(button("Bold").text().isEmpty());
}

// One caret position and the look it must give; inList decides whether the two indent buttons and
// the separator that goes with them are expected.
struct CaretCase {
    const char16_t* word;
    std::set<QString> lit;
    bool inList;
};

// Only the formats at the caret light; the indent group shows in lists only.
// Divider, Outdent and Indent never light, wherever the caret is.
TEST_F(FormatBar, LightsWhatAppliesAtTheCaret) {
    load(everyBlock);
    // "Top" is a level 1 heading, for which the bar has no button, so nothing lights. "Further" is
    // a second paragraph of the outer bullet item, after the nested numbered list, so the bullet
    // button lights again.
    const std::vector<CaretCase> cases = {
        {u"Plain", {}, false},
        {u"Top", {}, false},
        {u"Second", {"Heading"}, false},
        {u"Third", {"Subheading"}, false},
        {u"Outer", {"Bulleted list"}, true},
        {u"Inner", {"Numbered list"}, true},
        {u"Further", {"Bulleted list"}, true},
        {u"Counted", {"Numbered list"}, true},
        {u"Quoted", {"Quote"}, false},
        {u"Coded", {"Code block"}, false},
        {u"Marked", {"Bold", "Italic", "Underline", "Strikethrough"}, false},
        {u"Linked", {"Code", "Link"}, false},
    };
    for (const CaretCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.word).toStdString());
        caretIn(c.word);
        EXPECT_EQ(litLabels(), c.lit);
        // 13 items with one separator outside lists; inside a list Outdent, Indent and a second
        // separator join them, which makes 15 and 2.
        EXPECT_EQ(shownButtons().size(), c.inList ? 15U : 13U);
        EXPECT_EQ(shownSeparators(), c.inList ? 2 : 1);
    }
}

TEST_F(FormatBar, ListChecksLookAtTheInnermostListOnly) {
    const RichListKind bullet = RichListKind::bullet();
    const RichListKind ordered = RichListKind::ordered(1);
    struct Case {
        RichBlock block;
        bool bullets;
        bool numbers;
    };
    // The last entry of the list path decides: {bullet, ordered} is numbered and {ordered, bullet}
    // bulleted, for an item's first paragraph and a further one alike. An item with an empty path
    // must give false for both and not read a last entry that isn't there.
    const std::vector<Case> cases = {
        {RichBlock::item({bullet}), true, false},
        {RichBlock::item({bullet, ordered}), false, true},
        {RichBlock::more({ordered, bullet}), true, false},
        {RichBlock::more({ordered}), false, true},
        {RichBlock::item({}), false, false},
        {RichBlock::quote(), false, false},
        {RichBlock::paragraph(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.encoded());
        EXPECT_EQ(RichFormatBar::isBulletList(c.block), c.bullets);
        EXPECT_EQ(RichFormatBar::isNumberedList(c.block), c.numbers);
    }
}

TEST_F(FormatBar, AssistiveTechnologyReadsTheLabelAndTheSelectedState) {
    load(everyBlock);
    caretIn(u"Marked");
    const fixtures::AccessibleReading bold = fixtures::readAccessible(button("Bold"));
    EXPECT_EQ(bold.name, "Bold");
    EXPECT_EQ(bold.role, QAccessible::Button);
    EXPECT_TRUE(bold.state.selected);
    const fixtures::AccessibleReading code = fixtures::readAccessible(button("Code"));
    EXPECT_FALSE(code.state.selected);
    EXPECT_FALSE(code.state.selectable);
    EXPECT_EQ(button("Numbered list").toolTip(), plainToolTip("Numbered list"));
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(*bar).empty());
}

// A press runs the item's command on the editor, whose focus stays.
TEST_F(FormatBar, APressRunsTheCommandAndTheBarFollows) {
    load(fixtures::EditorFixture::paragraphs({"one two"}));
    editor->setFocus();
    selectRange(0, 3);
    press("Bold");
    EXPECT_TRUE(button("Bold").isOn());
    EXPECT_TRUE(controller.text().attributes(0).has(RichMark(RichMark::bold).key()));
    EXPECT_TRUE(editor->hasFocus());

    // The first press makes a bullet list, the next turns that list into a numbered one, and
    // pressing the lit button again leaves the list, so the indent group goes away. The bold mark
    // survives all three.
    press("Bulleted list");
    EXPECT_EQ(shownButtons().size(), 15U);
    press("Numbered list");
    EXPECT_EQ(litLabels(), (std::set<QString>{"Bold", "Numbered list"}));
    press("Numbered list");
    EXPECT_EQ(shownButtons().size(), 13U);

    press("Link");
    ASSERT_TRUE(controller.linkDraft());
    // The range is 0 to 3 again, so the selection has stayed on "one" through the list changes
    // before it.
    EXPECT_EQ(controller.linkDraft()->range, (TextRange{0, 3}));
    expectInStep();
}

TEST_F(FormatBar, OutdentAndIndentPressesChangeTheListDepth) {
    load(R"({"type":"doc","content":[{"type":"bulletList","content":[
 {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"first"}]}]},
 {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"second"}]}]}]}]})");
    caretIn(u"second");
    press("Indent");
    // lists() returns a pointer that is null for a block outside lists, so it is checked before it
    // is dereferenced. Its size is the nesting depth: 2 after Indent, 1 after Outdent.
    ASSERT_NE(controller.state().block.lists(), nullptr);
    EXPECT_EQ(controller.state().block.lists()->size(), 2U);
    EXPECT_FALSE(button("Indent").isOn());
    press("Outdent");
    EXPECT_EQ(controller.state().block.lists()->size(), 1U);
    EXPECT_FALSE(button("Outdent").isOn());
    press("Divider");
    EXPECT_FALSE(button("Divider").isOn());
    expectInStep();
}

TEST_F(FormatBar, ButtonsAreAtLeast32By30AndSeparators18High) {
    for (RichFormatButton* shown : shownButtons()) {
        EXPECT_GE(shown->width(), 32);
        EXPECT_GE(shown->height(), 30);
    }
    for (QWidget* child : bar->findChildren<QWidget*>()) {
        // The separator of the hidden indent group is among the children too, and it is skipped
        // because its size means nothing while it is not laid out.
        if (dynamic_cast<RichFormatBar::Separator*>(child) == nullptr || !child->isVisibleTo(bar)) continue;
        EXPECT_EQ(child->height(), 18);
        EXPECT_EQ(child->width(), 9);
    }
    // 10 pixels before the first button; 2 between neighbours.
    const std::vector<RichFormatButton*> shown = shownButtons();
    EXPECT_EQ(shown.front()->mapTo(bar, QPoint(0, 0)).x(), 10);
    // QRect::right() is the last column inside the rectangle, not the one after it. A button at x
    // 10 that is 32 wide has right() 41; with its neighbour at 44 the gap is 44 - 41 - 1 = 2.
    EXPECT_EQ(shown[1]->x() - shown[0]->geometry().right() - 1, 2);
}

// The bar takes the height its buttons want, at whatever font they are
// drawn in: a larger font, set after the bar was made, grows the bar so
// that no button is cut off, and a smaller one shrinks it back.
TEST_F(FormatBar, TheBarIsAsTallAsItsButtonsAtAnyFontSize) {
    const int usual = bar->height();
    const auto expectButtonsInside = [this] {
        for (RichFormatButton* shown : shownButtons()) {
            EXPECT_GE(shown->height(), shown->sizeHint().height()) << shown->accessibleName().toStdString();
            // The point at y = height lies just below the button's last row, so it may equal the
            // bar's height but not exceed it.
            EXPECT_LE(shown->mapTo(bar, QPoint(0, shown->height())).y(), bar->height())
                << shown->accessibleName().toStdString();
        }
    };
    expectButtonsInside();

    QFont large = window->font();
    setFontPixelSize(large, 40);
    window->setFont(large);
    // The new font reaches the buttons and the layout through events, so the height is waited for
    // instead of read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->height() > usual; }));
    QApplication::processEvents();
    EXPECT_GE(bar->height(), button("Bold").sizeHint().height());
    expectButtonsInside();

    // A default QFont sets no attribute of its own, so the window inherits the application's font
    // again and the height must return to exactly the first value.
    window->setFont(QFont());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->height() == usual; }));
}

// The lit fill is the accent at 16 % under the accent text colour; an unlit
// button shows the bar's background and draws in the primary colour.
TEST_F(FormatBar, ALitButtonIsFilledWithTheAccentAndDrawnInItsTextColour) {
    load(everyBlock);
    caretIn(u"Marked");
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        QCoreApplication::processEvents();
        ASSERT_EQ(appearanceOf(*bar), appearance);
        // The same points are read at both pixel ratios, so the colours must hold on a
        // high-density screen as well.
        for (const int ratio : {1, 2}) {
            SCOPED_TRACE(ratio);
            const QImage image = fixtures::renderWidget(*bar, ratio);
            const QColor background = bar->palette().color(QPalette::Window);
            // The accent is mostly transparent, so the expected pixel is its mix with the bar's
            // background, not the accent itself.
            const QColor fill =
                fixtures::composite(withOpacity(roleColor(ColorRole::accent, appearance), 0.16), background);
            const auto pointIn = [this](const QString& label, QPointF offset) {
                const RichFormatButton& shown = button(label);
                return QPointF(shown.mapTo(bar, QPoint(0, 0))) + offset;
            };
            const qreal middle = button("Bold").height() / 2.0;
            EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, pointIn("Bold", {3, middle})), fill, 2))
                << fixtures::pixelAt(image, pointIn("Bold", {3, middle})).name(QColor::HexArgb).toStdString() << " "
                << fill.name(QColor::HexArgb).toStdString() << " " << background.name(QColor::HexArgb).toStdString();
            EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, pointIn("Code", {3, middle})), background, 2));
            // Rounded: the very corner is not filled.
            EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, pointIn("Bold", {0.5, 0.5})), background, 8));

            // Looks for one pixel close to the ink colour anywhere in the button. The tolerance of
            // 24 is wider than for the fills because smoothed edges blend the ink with what lies
            // under it.
            const auto inkNear = [&](const QString& label, const QColor& ink) {
                const RichFormatButton& shown = button(label);
                for (int y = 0; y < shown.height(); ++y) {
                    for (int x = 0; x < shown.width(); ++x) {
                        const QColor seen = fixtures::pixelAt(image, pointIn(label, {x + 0.5, y + 0.5}));
                        if (fixtures::sameColor(seen, ink, 24)) return true;
                    }
                }
                return false;
            };
            EXPECT_TRUE(inkNear("Bold", fixtures::composite(roleColor(ColorRole::accentText, appearance), fill)));
            // Heading is drawn as the text "H2" and Bold as an icon, so the two checks cover both
            // ways a button draws its ink.
            EXPECT_TRUE(inkNear("Heading", fixtures::composite(roleColor(ColorRole::primary, appearance), background)));
        }
    }
}

// Where the buttons do not fit, the wheel scrolls them sideways; where they
// do, the wheel is left to whatever holds the bar.
TEST_F(FormatBar, TheWheelScrollsSidewaysOnlyWhenTheButtonsOverflow) {
    // Sends one wheel event straight to the viewport and returns whether the bar took it. The
    // pixel delta is left empty, so the bar has just the angle to go by; 120 is one notch of a
    // usual wheel.
    const auto turn = [this](QPoint angle) {
        const QPointF inside(10, 10);
        QWheelEvent wheel(inside, bar->viewport()->mapToGlobal(inside), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar->viewport(), &wheel);
        return wheel.isAccepted();
    };
    EXPECT_FALSE(turn({0, -120}));
    EXPECT_EQ(bar->horizontalScrollBar()->value(), 0);

    // 13 buttons of at least 32 pixels need 416 or more, so they cannot fit in 200.
    window->resize(200, 300);
    QCoreApplication::processEvents();
    ASSERT_GT(bar->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(turn({0, -120}));
    const int scrolled = bar->horizontalScrollBar()->value();
    EXPECT_GT(scrolled, 0);
    EXPECT_TRUE(turn({0, 120}));
    EXPECT_EQ(bar->horizontalScrollBar()->value(), 0);
    // A sideways turn, and one far too large, end within the range.
    EXPECT_TRUE(turn({-120, 0}));
    EXPECT_GT(bar->horizontalScrollBar()->value(), 0);
    // Two billion still fits in an int but its double does not, so a scroll step computed
    // carelessly would overflow. The value has to stop at the maximum.
    EXPECT_TRUE(turn({0, -2'000'000'000}));
    EXPECT_EQ(bar->horizontalScrollBar()->value(), bar->horizontalScrollBar()->maximum());
}

// The bar outlives its controller: it keeps its last look and presses do
// nothing.
TEST_F(FormatBar, OutlivesItsController) {
    // Uses a controller of its own, because the fixture's must live until the end of the test. The
    // text is loaded after the view and the bar are attached, so both have shown it before the
    // controller goes.
    auto owned = std::make_unique<RichTextController>();
    auto other = std::make_unique<RichTextView>(*owned);
    RichFormatBar orphan(*owned);
    owned->load(TipTapDoc::fromJSONText(paragraphs({"x"})));
    owned.reset();
    QTest::mouseClick(orphan.buttons().front(), Qt::LeftButton);
    // Lets a press that was queued by the click run now, with the controller already destroyed.
    QCoreApplication::processEvents();
    EXPECT_EQ(other->toPlainText(), "x");
}

}  // namespace
