/*
 * Checks the chips that stand for tags, brains and people, and the bordered MoreChip that can
 * follow them. Chips are made by the TokenChip factories, sized to their hint and rendered to an
 * image, whose pixels are compared with colours worked out from the palette and the window. Other
 * tests read the accessible name, role and state, or send clicks to see whether the chip or the
 * card beneath takes them. Geometry recurs throughout: 10 points of side padding, 4 above and
 * below, a 16-point badge or mark and a 5-point gap.
 */
#include "kit/TokenChip.hpp"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/BrainMarkArt.hpp"
#include "kit/Colors.hpp"
#include "kit/FlowLayout.hpp"
#include "kit/MoreChip.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuPalette.hpp"
#include "model/Brain.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class TokenChipTest : public fixtures::WidgetTest {};

Brain brainOf(const std::string& name, const std::string& color, std::optional<std::string> emoji = std::nullopt) {
    return Brain::personal("b1", name, color, std::move(emoji), std::nullopt, 0);
}

// A point on the capsule clear of its content: between the leading end's
// curve and the first item, on the middle line.
QPointF capsuleOnly(const QWidget& chip) { return {4, chip.height() / 2.0}; }

// The size tests measure text with this font, so it must match the one the chip draws with;
// another weight would shift the expected widths. It starts from the widget's own font.
QFont footnoteMedium(const QWidget& widget) {
    QFont font = textStyleFont(TextStyle::footnote, widget.font());
    font.setWeight(QFont::Medium);
    return font;
}

// The rightmost column holding anything but the capsule's own colour.
int lastInkedColumn(const QImage& image, const QColor& capsule) {
    // Works in image pixels, which equal points only for an image rendered at scale 1.
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            // The last 10 columns are left out because the rounded end shows window colour there,
            // which would pass for ink. The tolerance of 8 ignores slight shifts in the capsule's
            // own colour.
            if (!fixtures::sameColor(image.pixelColor(x, y), capsule, 8) && image.pixelColor(x, y).alpha() == 255 &&
                x < image.width() - 10) {
                return x;
            }
        }
    }
    return -1;
}

// Counts the presses that reach it, as a card that opens on a click would.
class PressTarget : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        // Accepting the event stops it here, so a press is counted once and goes no further up.
        event->accept();
    }
};

}  // namespace

TEST_F(TokenChipTest, AssistiveTechnologyReadsTheKindAndTheNameAsGiven) {
    struct Case {
        std::unique_ptr<TokenChip> chip;
        QString name;
        bool selected;
    };
    // Each case owns its chip through a unique_ptr, which can't be copied out of an initializer
    // list, so the cases are pushed one by one.
    std::vector<Case> cases;
    cases.push_back({TokenChip::forTag(QStringLiteral("plans"), false), QStringLiteral("Tag plans"), false});
    cases.push_back({TokenChip::forTag(QStringLiteral("R&D"), true), QStringLiteral("Tag R&D"), true});
    cases.push_back(
        {TokenChip::forBrain(brainOf("Work", "#2A9D8F", "🧠"), true), QStringLiteral("Brain Work"), true});
    // Markup in a name is read out literally, not interpreted. The brain's emoji in the case
    // before it is likewise absent from the spoken name.
    cases.push_back(
        {TokenChip::forBrain(brainOf("<b>Home</b>", "#2A9D8F"), false), QStringLiteral("Brain <b>Home</b>"), false});
    cases.push_back({TokenChip::forPerson(QStringLiteral("ana"), false), QStringLiteral("Person ana"), false});
    // The spoken kind comes from TokenKind, so a brain chip still says "Brain" when it holds no
    // Brain.
    cases.push_back({std::make_unique<TokenChip>(QStringLiteral("Loose"), TokenKind::brain, std::nullopt, false),
                     QStringLiteral("Brain Loose"), false});
    for (Case& c : cases) {
        const fixtures::AccessibleReading reading = fixtures::readAccessible(*c.chip);
        EXPECT_EQ(reading.name, c.name);
        // None of these chips has an action, so they must not announce themselves as buttons.
        EXPECT_EQ(reading.role, QAccessible::StaticText) << c.name.toStdString();
        EXPECT_EQ(bool(reading.state.selected), c.selected) << c.name.toStdString();
        // One element: no child widget of its own to read separately.
        EXPECT_TRUE(c.chip->findChildren<QWidget*>().isEmpty()) << c.name.toStdString();
        // Selection is reported as the selected state, apart from the checked state a
        // QAbstractButton can carry.
        EXPECT_FALSE(c.chip->isCheckable());
    }
    // The first case was made unselected, so both changes below start from a known state.
    TokenChip& chip = *cases.front().chip;
    chip.setSelected(true);
    EXPECT_TRUE(fixtures::readAccessible(chip).state.selected);
    chip.setSelected(false);
    EXPECT_FALSE(fixtures::readAccessible(chip).state.selected);
}

TEST_F(TokenChipTest, TheCapsuleIsTheBrainsColourElseTheKindsAtTheSelectedOpacity) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        // The fallback for a brain chip whose colour can't be used, looked up again for each
        // appearance.
        const QColor forest = swatchColor(VevuPalette::forest, appearance);
        struct Case {
            std::unique_ptr<TokenChip> chip;
            QColor tint;
            const char* name;
        };
        std::vector<Case> cases;
        cases.push_back({TokenChip::forBrain(brainOf("Work", "#2A9D8F"), false), colorFromHex(0x2A9D8F), "brain"});
        // Near misses of "#RRGGBB" that a lenient parser might accept. The explicit length of 7
        // keeps the NUL inside the string and makes it exactly as long as a valid colour, so a
        // length check alone would not reject it.
        for (const std::string& bad : {std::string(""), std::string("teal"), std::string("#2A9D8F\n"),
                                       std::string("#2A9D\0"
                                                   "8F",
                                                   7),
                                       std::string("#12345")}) {
            cases.push_back({TokenChip::forBrain(brainOf("Work", bad), false), forest, "bad colour"});
        }
        cases.push_back({std::make_unique<TokenChip>(QStringLiteral("Work"), TokenKind::brain, std::nullopt, false),
                         forest, "brain chip without a brain"});
        cases.push_back(
            {TokenChip::forTag(QStringLiteral("plans"), false), roleColor(ColorRole::accentText, appearance), "tag"});
        cases.push_back(
            {TokenChip::forPerson(QStringLiteral("Ana"), false), roleColor(ColorRole::indigo, appearance), "person"});
        for (Case& c : cases) {
            TokenChip& chip = *c.chip;
            EXPECT_EQ(chip.tint(), c.tint) << c.name;
            for (const bool selected : {false, true}) {
                chip.setSelected(selected);
                // The size is taken again after each change, because the check mark makes a
                // selected chip wider.
                chip.resize(chip.sizeHint());
                const QImage image = fixtures::renderWidget(chip, 2);
                // The capsule is translucent, so the expected pixel is the tint blended over the
                // window. Over white, for example, a channel of 42 gives 0.16 × 42 + 0.84 × 255 ≈
                // 221 unselected and 0.28 × 42 + 0.72 × 255 ≈ 195 selected.
                const QColor expected = fixtures::composite(fixtures::translucent(c.tint, selected ? 0.28 : 0.16),
                                                            chip.palette().color(QPalette::Window));
                EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, capsuleOnly(chip)), expected, 2))
                    << c.name << (selected ? " selected" : "");
                // The ends are round: the corner shows the window.
                EXPECT_EQ(fixtures::pixelAt(image, {0.25, 0.25}), chip.palette().color(QPalette::Window)) << c.name;
            }
        }
    }
}

TEST_F(TokenChipTest, TheBadgeIsTheFirstCharacterUpperCased) {
    struct Case {
        const char* name;
        const char* letter;
    };
    // A character here is what a reader sees as one: the accent stays with its e, and the joined
    // family emoji is kept whole. Upper-casing may lengthen the text, as "ß" becomes "SS", and the
    // digraph "ǆ" takes its full upper-case form, not the title-case one. An empty name gives an
    // empty badge.
    const Case cases[] = {
        {"ana", "A"},   {"émile", "É"}, {"e\u0301mile", "E\u0301"},
        {"ßen", "SS"},  {"Ana", "A"},   {"👩‍👩‍👧 family", "👩‍👩‍👧"},
        {"", ""},       {"ıris", "I"},  {"&more", "&"},
        {"ǆemal", "Ǆ"},
    };
    for (const Case& c : cases) {
        const auto chip = TokenChip::forPerson(QString::fromUtf8(c.name), false);
        EXPECT_EQ(chip->badgeLetter(), QString::fromUtf8(c.letter)) << c.name;
        EXPECT_EQ(chip->name(), QString::fromUtf8(c.name));  // the name itself is unchanged
    }
    // White on an indigo circle of at least 16 points.
    const auto chip = TokenChip::forPerson(QStringLiteral("ana"), false);
    chip->resize(chip->sizeHint());
    // The badge's 16 points plus the padding of 4 above and below.
    EXPECT_GE(chip->height(), 16 + 8);
    const QImage image = fixtures::renderWidget(*chip, 2);
    const QColor indigo = roleColor(ColorRole::indigo, Appearance::light);
    // 10 points of padding plus the circle's radius of 8 put its centre at x = 18.
    const QPointF badgeCentre(10 + 8, chip->height() / 2.0);
    bool white = false;
    bool circle = false;
    // At scale 2 a step of half a point is one pixel, so the scan visits each pixel around the
    // centre. One pure white and one pure indigo pixel are enough, which leaves the letter's shape
    // and its smoothed edges to the font.
    for (qreal dx = -6; dx <= 6; dx += 0.5) {
        for (qreal dy = -6; dy <= 6; dy += 0.5) {
            const QColor pixel = fixtures::pixelAt(image, badgeCentre + QPointF(dx, dy));
            white = white || pixel == QColor(Qt::white);
            circle = circle || pixel == indigo;
        }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(circle);
    // A 16-point circle.
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, badgeCentre + QPointF(7, 0)), indigo, 3));
    // 7 points from the centre lies inside the radius of 8, and 8.5 lies outside it. The wide
    // tolerance of 40 means the outer pixel must be clearly another colour, not a faded indigo.
    EXPECT_FALSE(fixtures::sameColor(fixtures::pixelAt(image, badgeCentre + QPointF(8.5, 0)), indigo, 40));
}

TEST_F(TokenChipTest, ItsContentSetsItsSize) {
    // The "#" is part of what a tag chip draws, so it counts towards the width. Fractions round
    // up, so a text of 33.2 points gives ceil(53.2) = 54 and is not clipped.
    const auto tag = TokenChip::forTag(QStringLiteral("plans"), false);
    const QFontMetricsF text(footnoteMedium(*tag));
    // 10 points of padding at the sides and 4 above and below.
    EXPECT_EQ(tag->sizeHint(), QSize(static_cast<int>(std::ceil(text.horizontalAdvance(QStringLiteral("#plans")) + 20)),
                                     static_cast<int>(std::ceil(text.height() + 8))));
    // The check mark comes in front, 5 points before the text.
    const auto selected = TokenChip::forTag(QStringLiteral("plans"), true);
    // Just a lower bound, since the width of the check mark itself isn't fixed here; the 5 is its
    // gap to the text.
    EXPECT_GT(selected->sizeHint().width(), tag->sizeHint().width() + 5);

    const Brain brain = brainOf("Work", "#2A9D8F", "🧠");
    const auto withMark = TokenChip::forBrain(brain, false);
    // Same name and kind but no mark, so subtracting the widths cancels the text and the padding
    // and leaves the mark with its gap.
    const TokenChip withoutBrain(QStringLiteral("Work"), TokenKind::brain, std::nullopt, false);
    // The 16-point mark at footnote's nominal size, then 5 points.
    EXPECT_EQ(withMark->sizeHint().width() - withoutBrain.sizeHint().width(), 16 + 5);
    EXPECT_EQ(withMark->sizeHint().height(), 16 + 8);
}

TEST_F(TokenChipTest, TheBrainsMarkIsPaintedInside) {
    // The unusable colour leads to the forest fallback, and without an emoji the mark is a plain
    // dot.
    const Brain brain = brainOf("Work", "not a colour");
    const auto chip = TokenChip::forBrain(brain, false);
    chip->resize(chip->sizeHint());
    const QImage image = fixtures::renderWidget(*chip, 2);
    // The dot (8 points across, centred in the 16-point mark) in forest.
    EXPECT_EQ(fixtures::pixelAt(image, {10 + 8, chip->height() / 2.0}), colorFromHex(0x173E32));
    // A chip without a brain shows no mark: the same place holds the name.
    const TokenChip plain(QStringLiteral("Work"), TokenKind::brain, std::nullopt, false);
    EXPECT_NE(fixtures::pixelAt(fixtures::renderWidget(const_cast<TokenChip&>(plain), 2), {18, 12}),
              colorFromHex(0x173E32));
}

TEST_F(TokenChipTest, NamesAreDrawnAsGiven) {
    QString long10k;
    // 1,000 rounds of ten letters make a name of 10,000 characters.
    for (int i = 0; i < 1000; ++i) long10k += QStringLiteral("Tenletters");
    for (const QString& name :
         {QStringLiteral("R&D"), QStringLiteral("<b>bold</b>"), QStringLiteral("a&&b"), QStringLiteral("&"), long10k}) {
        const auto chip = TokenChip::forTag(name, false);
        const QFontMetricsF text(footnoteMedium(*chip));
        const qreal advance = text.horizontalAdvance(QStringLiteral("#") + name);
        // The hint must cover the whole text however long it is: a chip doesn't shorten its name
        // by itself.
        EXPECT_GE(chip->sizeHint().width(), advance + 20) << name.left(20).toStdString();
        EXPECT_EQ(fixtures::readAccessible(*chip).name, QStringLiteral("Tag ") + name);
        // The long name is checked for size and speech only; painting it would need an image tens
        // of thousands of pixels wide.
        if (name.size() > 100) continue;
        chip->resize(chip->sizeHint());
        // Scale 1 makes image columns equal points, so the last inked column can be compared with
        // the text's advance.
        const QImage image = fixtures::renderWidget(*chip, 1);
        // The ink runs to the end of the literal text, markup and ampersands
        // included.
        const QColor capsule = fixtures::pixelAt(image, capsuleOnly(*chip));
        // The text starts after 10 points of padding. If "<b>bold</b>" were drawn as markup, or an
        // ampersand taken as a shortcut marker, the ink would end well short of this. The 3 points
        // allow for the last glyph's side bearing and smoothing.
        EXPECT_NEAR(lastInkedColumn(image, capsule), 10 + advance, 3) << name.toStdString();
    }
}

// Follows one chip through three states: no action, an action, and the action taken away again.
// The counters run on across all three, so each expected total includes the earlier steps.
TEST_F(TokenChipTest, WithoutAnActionAClickPassesThroughToTheCard) {
    PressTarget card;
    card.resize(200, 60);
    // Ownership leaves the unique_ptr because the card, as Qt parent, deletes the chip; keeping
    // both owners would delete it twice.
    auto* chip = TokenChip::forTag(QStringLiteral("plans"), false).release();
    chip->setParent(&card);
    chip->move(20, 20);
    chip->resize(chip->sizeHint());
    int clicks = 0;
    QObject::connect(chip, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    ASSERT_TRUE(fixtures::showAndWait(card));

    // The chip's geometry() is in the card's coordinates, as this click needs. The click sent to
    // the chip itself further down uses rect(), which is in the chip's own.
    QTest::mouseClick(&card, Qt::LeftButton, {}, chip->geometry().center());
    EXPECT_EQ(card.presses, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(chip->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(chip->hasAction());

    int actions = 0;
    // Setting an action turns the same chip into a button that takes the mouse, and its role
    // changes with it.
    chip->setAction([&actions] { ++actions; });
    EXPECT_EQ(fixtures::readAccessible(*chip).role, QAccessible::Button);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(card.presses, 1);  // the chip took it
    chip->setFocus();
    // Space is the usual key for pressing a focused button, so the action must run without a mouse
    // as well.
    QTest::keyClick(chip, Qt::Key_Space);
    EXPECT_EQ(actions, 2);
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(card).empty());

    // An empty function removes the action. The next click reaches the card again, so its presses
    // go from 1 to 2 while the actions stay at 2.
    chip->setAction({});
    EXPECT_EQ(fixtures::readAccessible(*chip).role, QAccessible::StaticText);
    QTest::mouseClick(&card, Qt::LeftButton, {}, chip->geometry().center());
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(card.presses, 2);
}

TEST_F(TokenChipTest, ChipsInAFlowTakeTheirSizeHints) {
    QWidget container;
    auto* flow = new FlowLayout(6, &container);
    flow->setContentsMargins(0, 0, 0, 0);
    std::vector<QWidget*> chips;
    chips.push_back(TokenChip::forBrain(brainOf("Work", "#2A9D8F", "🧠"), false).release());
    chips.push_back(TokenChip::forTag(QStringLiteral("plans"), true).release());
    chips.push_back(TokenChip::forTag(QStringLiteral("a much longer tag name"), false).release());
    chips.push_back(TokenChip::forPerson(QStringLiteral("Ana"), false).release());
    chips.push_back(new MoreChip(QStringLiteral("Add tag"), false));
    // The released chips have no owner until they join the layout, which hands them to the
    // container as their parent.
    for (QWidget* chip : chips) flow->addWidget(chip);
    const int width = 160;
    // The height depends on how the chips wrap, so it is asked for only once all of them have been
    // added.
    container.resize(width, flow->heightForWidth(width));
    // The container is never shown, so no layout pass would come by itself; this places the chips
    // directly.
    flow->setGeometry(container.rect());
    int lines = 0;
    int lastTop = -1;
    for (QWidget* chip : chips) {
        // The layout may move a chip but not stretch or squeeze it, or its text would no longer
        // fit its capsule.
        EXPECT_EQ(chip->size(), chip->sizeHint());
        EXPECT_LE(chip->geometry().right(), width);
        // A new top means a new line. Starting from -1, a position no chip takes, makes the first
        // chip count as a line as well.
        if (chip->y() != lastTop) ++lines;
        lastTop = chip->y();
    }
    EXPECT_GT(lines, 1);  // it wrapped
}

TEST_F(TokenChipTest, TheMoreChipIsOneElementOnABorderWithoutFill) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        useAppearance(appearance);
        for (const bool brainIcon : {false, true}) {
            MoreChip chip(QStringLiteral("More & <i>others</i>"), brainIcon);
            chip.resize(chip.sizeHint());
            const fixtures::AccessibleReading reading = fixtures::readAccessible(chip);
            // The label is spoken as given, ampersand and tags included, just as for the other
            // chips.
            EXPECT_EQ(reading.name, QStringLiteral("More & <i>others</i>"));
            EXPECT_EQ(reading.role, QAccessible::StaticText);
            EXPECT_TRUE(chip.findChildren<QWidget*>().isEmpty());

            const QImage image = fixtures::renderWidget(chip, 2);
            const QColor window = chip.palette().color(QPalette::Window);
            // The border colour is translucent, so it has to be blended over the window before
            // comparing.
            const QColor border = fixtures::composite(roleColor(ColorRole::quaternary, appearance), window);
            // At scale 2 a quarter of a point falls in the outermost pixel row; the same offset
            // from the bottom hits the last one.
            EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {chip.width() / 2.0, 0.25}), border, 2));
            EXPECT_TRUE(
                fixtures::sameColor(fixtures::pixelAt(image, {chip.width() / 2.0, chip.height() - 0.25}), border, 2));
            // Inside the border there is no fill.
            EXPECT_EQ(fixtures::pixelAt(image, {chip.width() / 2.0, 2}), window);
            EXPECT_EQ(fixtures::pixelAt(image, {5, chip.height() / 2.0}), window);
            // The leading symbol: the brain glyph in forest, or "#" in the
            // accent text colour.
            const QColor symbol =
                brainIcon ? swatchColor(VevuPalette::forest, appearance) : roleColor(ColorRole::accentText, appearance);
            int symbolPixels = 0;
            // Image columns 20 to 47 are points 10 to 24 at scale 2: the 14 points just after the
            // leading padding, where the symbol sits.
            for (int x = 20; x < 20 + 2 * 14; ++x) {
                for (int y = 0; y < image.height(); ++y) symbolPixels += image.pixelColor(x, y) == symbol;
            }
            // Smoothed edges don't match the colour exactly, so a handful of solid pixels is
            // enough to show that the symbol was drawn.
            EXPECT_GT(symbolPixels, 4) << (brainIcon ? "brain" : "number");
            // The chevron at the trailing end, in the tertiary style.
            const QColor chevron = fixtures::composite(roleColor(ColorRole::tertiary, appearance), window);
            int chevronPixels = 0;
            // The strip from 22 to 10 points before the right edge, again doubled for the scale,
            // so it ends where the trailing padding begins.
            for (int x = image.width() - 2 * 22; x < image.width() - 2 * 10; ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    chevronPixels += fixtures::sameColor(image.pixelColor(x, y), chevron, 2);
                }
            }
            EXPECT_GT(chevronPixels, 4);
        }
    }
}

TEST_F(TokenChipTest, RightToLeftLayoutsLeadFromTheRight) {
    const auto chip = TokenChip::forPerson(QStringLiteral("ana"), false);
    chip->setLayoutDirection(Qt::RightToLeft);
    chip->resize(chip->sizeHint());
    const QImage image = fixtures::renderWidget(*chip, 2);
    const QColor indigo = roleColor(ColorRole::indigo, Appearance::light);
    const qreal middle = chip->height() / 2.0;
    // The badge's circle sits 10 points in from the right end; the left end
    // holds the name, never the badge.
    EXPECT_TRUE(fixtures::sameColor(fixtures::pixelAt(image, {chip->width() - 10.0 - 2, middle}), indigo, 3));
    // The mirrored spot, which would be indigo if the badge had stayed on the left.
    EXPECT_FALSE(fixtures::sameColor(fixtures::pixelAt(image, {10.0 + 2, middle}), indigo, 3));
}
