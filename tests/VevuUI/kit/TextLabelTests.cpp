/*
 * Checks how a text label wraps, cuts, measures, colours and announces its text. Expected widths
 * and heights are worked out here from the label's own font, so the tests hold for whatever font
 * the platform supplies. Layout tests compare the visible lines with the source text; drawing
 * tests render the label and read single pixels or whole images. The last tests change labels that
 * were already measured or drawn, and so catch a layout or a size kept from before the change.
 */
#include "kit/TextLabel.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "kit/Colors.hpp"
#include "kit/WidgetAppearance.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

class TextLabelTest : public fixtures::WidgetTest {};

constexpr int labelWidth = 200;
// A single character, U+2026, not three dots, which is why withoutEllipsis chops one.
const QString ellipsis(QChar(0x2026));

// Long enough to fill more than three lines at the test width, so limits of 1, 2 and 3 all cut it.
// Its words are one space apart, which lets a test rebuild the start of the text by joining lines.
const QString longText = QStringLiteral(
    "Call Mia about the venue then send the guest list to Sam before Friday so that the caterer can confirm "
    "the numbers and the tables for the evening");

// A label of the text at the test width, as tall as it asks to be.
std::unique_ptr<TextLabel> labelAt(const QString& text, std::optional<int> lineLimit, int width = labelWidth) {
    auto label = std::make_unique<TextLabel>(text, TextStyle::body);
    label->setLineLimit(lineLimit);
    // The limit has to be set first, because the height asked for depends on it.
    label->resize(width, label->heightForWidth(width));
    return label;
}

// The unwrapped width in the label's resolved font, with its fraction kept; callers round up where
// they compare with a whole-pixel size.
qreal advance(const TextLabel& label, const QString& text) {
    return QFontMetricsF(label.textFont()).horizontalAdvance(text);
}

// Qt lays lines out on whole pixels.
qreal lineHeight(const TextLabel& label) { return std::ceil(QFontMetricsF(label.textFont()).height()); }

// A line with no ellipsis comes back unchanged, so callers can pass cut and uncut lines alike.
QString withoutEllipsis(QString line) {
    if (line.endsWith(ellipsis)) line.chop(1);
    return line;
}

}  // namespace

TEST_F(TextLabelTest, LineLimitCutsWithATrailingEllipsis) {
    struct Case {
        QString text;
        std::optional<int> limit;
        bool cut;
    };
    // The short text fits on one line, so its cases show that a limit is a ceiling: it adds no
    // lines and no ellipsis when nothing is hidden.
    const Case cases[] = {
        {longText, std::nullopt, false},
        {longText, 1, true},
        {longText, 2, true},
        {longText, 3, true},
        {QStringLiteral("Plan the offsite"), 2, false},
        {QStringLiteral("Plan the offsite"), 1, false},
    };
    for (const Case& c : cases) {
        const auto label = labelAt(c.text, c.limit);
        const QStringList lines = label->visibleLines();
        const std::string name = c.text.left(10).toStdString() + " limit " + std::to_string(c.limit.value_or(0));
        ASSERT_FALSE(lines.isEmpty()) << name;
        EXPECT_EQ(label->isTruncated(), c.cut) << name;
        if (c.limit) {
            // A cut text must use up its whole limit; the short text takes one line whatever its
            // limit.
            EXPECT_EQ(lines.size(), c.cut ? *c.limit : 1) << name;
        } else {
            EXPECT_GT(lines.size(), 3) << name;
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].endsWith(ellipsis), c.cut && i == lines.size() - 1) << name << " line " << i;
            // The hundredth of a pixel absorbs rounding in fractional text widths.
            EXPECT_LE(advance(*label, lines[i]), labelWidth + 0.01) << name << " line " << i;
        }
        // What is shown is the start of the text, nothing skipped.
        const QString shown = withoutEllipsis(lines.join(QLatin1Char(' ')));
        // The space at which a line wrapped is not part of the line, so joining with one space
        // puts it back.
        EXPECT_TRUE(c.text.startsWith(shown)) << name << ": " << shown.toStdString();
        if (c.cut) {
            // The cut line holds as much as fits: one more character would not.
            const QString kept = withoutEllipsis(lines.back());
            // Starts at the first character not shown and steps over spaces, since a space dropped
            // before the ellipsis would not be seen.
            qsizetype next = shown.size();
            while (c.text.at(next) == QLatin1Char(' ')) ++next;
            // The last line starts in the text at shown.size() - kept.size(). With 30 characters
            // shown and 12 of them on the last line, that is 18; if a space follows, next is 31
            // and mid(18, 14) gives the 12 kept, the space and one more letter.
            const QString oneMore = c.text.mid(shown.size() - kept.size(), next + 1 - (shown.size() - kept.size()));
            EXPECT_GT(advance(*label, oneMore + ellipsis), labelWidth) << name << ": " << oneMore.toStdString();
        }
        // Hidden lines take no room, and there is no extra spacing between the visible ones.
        EXPECT_EQ(label->heightForWidth(labelWidth), std::ceil(static_cast<qreal>(lines.size()) * lineHeight(*label)))
            << name;
    }
}

TEST_F(TextLabelTest, LineBreaksStartNewLines) {
    struct Case {
        QString text;
        std::optional<int> limit;
        QStringList lines;
    };
    // A carriage return with its line feed is one break, so no empty line comes between. In
    // "\n\nthird" the second line is empty but still carries the ellipsis, because a third is
    // hidden. The break in "first\n" opens an empty second line, so a limit of 1 counts as a cut.
    const Case cases[] = {
        {QStringLiteral("first\nsecond"), std::nullopt, {"first", "second"}},
        {QStringLiteral("first\r\nsecond"), std::nullopt, {"first", "second"}},
        {QStringLiteral("first\rsecond"), std::nullopt, {"first", "second"}},
        {QStringLiteral("first\u2029second\u2028third"), std::nullopt, {"first", "second", "third"}},
        {QStringLiteral("first\nsecond"), 1, {QStringLiteral("first\u2026")}},
        {QStringLiteral("first\nsecond\nthird"), 2, {QStringLiteral("first"), QStringLiteral("second\u2026")}},
        {QStringLiteral("\n\nthird"), 2, {QString(), ellipsis}},
        {QStringLiteral("first\n"), 1, {QStringLiteral("first\u2026")}},
    };
    for (const Case& c : cases) {
        const auto label = labelAt(c.text, c.limit);
        EXPECT_EQ(label->visibleLines(), c.lines) << c.text.toStdString();
    }
}

TEST_F(TextLabelTest, WordsTooLongForALineBreakAnywhere) {
    const QString word(300, QLatin1Char('x'));
    const auto label = labelAt(word, std::nullopt, 100);
    const QStringList lines = label->visibleLines();
    EXPECT_GT(lines.size(), 2);
    // Joined with nothing between: a break inside a word must neither lose a character nor add a
    // hyphen.
    EXPECT_EQ(lines.join(QString()), word);
    for (const QString& line : lines) EXPECT_LE(advance(*label, line), 100.01);
}

TEST_F(TextLabelTest, TheCutNeverSplitsACharacter) {
    // QString counts UTF-16 units, and these characters take 2, 2 and 4 of them. The texts are
    // 120, 240 and 160 units long, far wider than the label, so the cut falls somewhere inside.
    const QString cases[] = {
        QString::fromUtf8("\U0001F600").repeated(60),            // surrogate pairs
        QString::fromUtf8("e\u0301").repeated(120),              // a letter and its combining mark
        QString::fromUtf8("\U0001F44D\U0001F3FD").repeated(40),  // emoji with a skin tone
    };
    for (const QString& text : cases) {
        const auto label = labelAt(text, 1, 120);
        const QStringList lines = label->visibleLines();
        ASSERT_EQ(lines.size(), 1);
        const QString kept = withoutEllipsis(lines.front());
        // Without this an empty line would pass the checks below, since an empty string starts any
        // text and its cut is at a boundary.
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_TRUE(text.startsWith(kept));
        // The unit after the cut starts a new character.
        const QChar next = text.at(kept.size());
        // A low surrogate here would mean a pair cut in half.
        EXPECT_FALSE(next.isLowSurrogate()) << kept.size();
        // A combining mark here would mean that its letter was kept without it.
        EXPECT_NE(next.category(), QChar::Mark_NonSpacing) << kept.size();
        // U+1F3FD is stored as D83C DFFD, while the emoji in these texts start with D83D, so this
        // value marks a tone parted from its hand.
        EXPECT_NE(next.unicode(), 0xD83C) << kept.size();  // the tone's high half
    }
}

TEST_F(TextLabelTest, HighlightsColourTheirStretch) {
    // The full block fills its cell, so a pixel at its centre is pure text colour with no edge
    // blending.
    const QString blocks(4, QChar(0x2588));
    const QColor window = roleColor(ColorRole::windowBackground, Appearance::light);
    // The pixel read back is text painted over the window, so the expected colour is blended the
    // same way in case the role is partly see-through.
    const QColor plain = fixtures::composite(roleColor(ColorRole::label, Appearance::light), window);
    const QColor red = roleColor(ColorRole::red, Appearance::light);
    const QColor indigo = roleColor(ColorRole::indigo, Appearance::light);
    struct Case {
        const char* name;
        std::vector<TextHighlight> highlights;
        QColor blockColors[4];
    };
    // A highlight gives a start, a length, a colour and a weight. In the clipped case {-3, 5} ends
    // before 2 and colours blocks 0 and 1, and {3, 1000} colours block 3. Those starting at 100,
    // with length -4 or ending below zero colour nothing. The one from 2 with the largest int
    // length must not overflow when its end is worked out: it covers blocks 2 and 3, and wins on 3
    // because it comes later.
    const Case cases[] = {
        {"none", {}, {plain, plain, plain, plain}},
        {"middle two", {{1, 2, ColorRole::red, std::nullopt}}, {plain, red, red, plain}},
        {"later wins",
         {{0, 4, ColorRole::red, std::nullopt}, {1, 1, ColorRole::indigo, std::nullopt}},
         {red, indigo, red, red}},
        {"clipped to the text",
         {{-3, 5, ColorRole::red, std::nullopt},
          {3, 1000, ColorRole::red, std::nullopt},
          {100, 2, ColorRole::indigo, std::nullopt},
          {2, -4, ColorRole::indigo, std::nullopt},
          {2, std::numeric_limits<int>::max(), ColorRole::indigo, std::nullopt},
          {std::numeric_limits<int>::min(), 2, ColorRole::indigo, std::nullopt}},
         {red, red, indigo, indigo}},
    };
    for (const Case& c : cases) {
        TextLabel label(blocks, TextStyle::title3, ColorRole::label);
        label.setHighlights(c.highlights);
        // At its own size hint the text fills the label from the left edge, so block i has its
        // centre at width * (i + 0.5).
        label.resize(label.sizeHint());
        const qreal width = advance(label, QString(QChar(0x2588)));
        // The same logical points are read at both ratios, so a highlight misplaced by scaling
        // would show at 2.
        for (const int ratio : {1, 2}) {
            const QImage image = fixtures::renderWidget(label, ratio);
            for (int i = 0; i < 4; ++i) {
                const QColor shown = fixtures::pixelAt(image, QPointF(width * (i + 0.5), label.height() / 2.0));
                EXPECT_TRUE(fixtures::sameColor(shown, c.blockColors[i], 2))
                    << c.name << " block " << i << " @" << ratio << ": " << shown.name().toStdString();
            }
        }
    }
}

TEST_F(TextLabelTest, HighlightWeightWidensTheText) {
    const QString text = QStringLiteral("minimum");
    TextLabel regular(text, TextStyle::body);
    TextLabel bold(text, TextStyle::body);
    bold.setHighlights({{0, 7, std::nullopt, QFont::Bold}});
    TextLabel half(text, TextStyle::body);
    // Three of the seven letters are bold. A width strictly between the other two shows that
    // stretches are measured in their own weight.
    half.setHighlights({{0, 3, std::nullopt, QFont::Bold}});
    EXPECT_LT(regular.sizeHint().width(), half.sizeHint().width());
    EXPECT_LT(half.sizeHint().width(), bold.sizeHint().width());
    QFont boldFont = regular.textFont();
    boldFont.setWeight(QFont::Bold);
    EXPECT_EQ(bold.sizeHint().width(), std::ceil(QFontMetricsF(boldFont).horizontalAdvance(text)));
}

TEST_F(TextLabelTest, TextIsShownAsTyped) {
    const QString cases[] = {
        QStringLiteral("<b>x</b>"),
        QStringLiteral("R&D"),
        QStringLiteral("<img src=\"file:///etc/passwd\">"),
        QStringLiteral("&amp; &lt;"),
        QStringLiteral("<p style='font-size:80px'>big</p>"),
    };
    for (const QString& text : cases) {
        // 1000 pixels leave room for the longest case on one line, so a second line could come
        // only from the text being misread.
        const auto label = labelAt(text, std::nullopt, 1000);
        EXPECT_EQ(label->visibleLines(), QStringList{text}) << text.toStdString();
        EXPECT_EQ(fixtures::readAccessible(*label).name, text) << text.toStdString();
        // The width is that of every character typed, markup included.
        EXPECT_EQ(label->sizeHint().width(), std::ceil(advance(*label, text))) << text.toStdString();
        EXPECT_EQ(label->sizeHint().height(), std::ceil(lineHeight(*label))) << text.toStdString();
    }
    const auto markup = labelAt(QStringLiteral("<b>x</b>"), std::nullopt);
    // As markup this would be a single x wide. As typed it has eight characters, and five x widths
    // is a bound that tells the two apart.
    EXPECT_GT(markup->sizeHint().width(), 5 * advance(*markup, QStringLiteral("x")));
}

TEST_F(TextLabelTest, HeightFollowsTheWidthInALayout) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* label = new TextLabel(longText, TextStyle::body);
    column->addWidget(label);
    // The stretch takes the spare height, so the label gets what it asks for and no more.
    column->addStretch();
    window.setFixedWidth(180);
    window.resize(180, 400);
    ASSERT_TRUE(fixtures::showAndWait(window));
    const int narrow = label->height();
    EXPECT_EQ(narrow, label->heightForWidth(label->width()));
    EXPECT_GT(narrow, 3 * lineHeight(*label));

    window.setFixedWidth(600);
    // The new width is laid out through posted events, so the label's height is out of date until
    // they have run.
    QApplication::processEvents();
    EXPECT_EQ(label->height(), label->heightForWidth(label->width()));
    EXPECT_LT(label->height(), narrow);

    // The size hint asks for one line as wide as the text.
    EXPECT_EQ(label->sizeHint(), QSize(static_cast<int>(std::ceil(advance(*label, longText))),
                                       static_cast<int>(std::ceil(lineHeight(*label)))));
}

TEST_F(TextLabelTest, StyleWeightAndPitchChangeTheFont) {
    TextLabel label(QStringLiteral("Plan"), TextStyle::body);
    const QSize body = label.sizeHint();
    label.setTextStyle(TextStyle::title3);
    EXPECT_GT(label.sizeHint().height(), body.height());
    EXPECT_EQ(label.textFont().weight(), QFont::Normal);
    label.setWeight(QFont::Medium);
    EXPECT_EQ(label.textFont().weight(), QFont::Medium);
    // Gives the weight back to the style. A weight set by hand takes precedence, so Medium would
    // otherwise hide the bold of the headline.
    label.setWeight(std::nullopt);
    label.setTextStyle(TextStyle::headline);
    EXPECT_EQ(label.textFont().weight(), QFont::Bold);
    label.setMonospaced(true);
    // QFont holds what was asked for, while QFontInfo tells what the system matched, so this
    // checks the font really used.
    EXPECT_TRUE(QFontInfo(label.textFont()).fixedPitch());
    EXPECT_EQ(label.textFont().weight(), QFont::Bold);
}

TEST_F(TextLabelTest, LinesAlignLeadingCentredOrTrailing) {
    const QString block(QChar(0x2588));
    const QColor background = roleColor(ColorRole::windowBackground, Appearance::light);
    struct Case {
        Qt::Alignment alignment;
        qreal blockStart;  // as a share of the room left beside the block
    };
    const Case cases[] = {{Qt::AlignLeading, 0}, {Qt::AlignHCenter, 0.5}, {Qt::AlignTrailing, 1}};
    for (const Case& c : cases) {
        TextLabel label(block, TextStyle::title3, ColorRole::forest);
        label.setAlignment(c.alignment | Qt::AlignVCenter);  // the vertical part is ignored
        label.resize(120, label.sizeHint().height());
        const qreal width = advance(label, block);
        // For a block 20 wide the room left is 100, so the block starts at 0, 50 or 100.
        const qreal start = (120 - width) * c.blockStart;
        const QImage image = fixtures::renderWidget(label, 1);
        const qreal middle = label.height() / 2.0;
        EXPECT_EQ(fixtures::pixelAt(image, QPointF(start + width / 2, middle)), roleColor(ColorRole::forest, label))
            << c.alignment;
        // Only the leading block lies at the left, so it is checked near the right edge, at 118;
        // the other two are checked at 2.
        const qreal away = c.blockStart < 0.5 ? 118 : 2;  // the far side stays empty
        EXPECT_EQ(fixtures::pixelAt(image, QPointF(away, middle)), background) << c.alignment;
    }
}

namespace {

// Everything a label answers and draws at its current width.
struct LabelOutput {
    QSize hint;
    QSize minimum;
    std::vector<int> heights;
    QStringList lines;
    bool truncated = false;
    QImage image;
};

LabelOutput outputOf(TextLabel& label) {
    // The width is kept and the height fitted to it, so a change in the number of lines also
    // changes the size of the image.
    label.resize(label.width(), label.heightForWidth(label.width()));
    LabelOutput output{label.sizeHint(), label.minimumSizeHint(), {}, label.visibleLines(), label.isTruncated(), {}};
    // Asks for several widths in a row, so a height remembered for one width and returned for
    // another would be caught.
    for (const int width : {90, 200, 320, label.width()}) output.heights.push_back(label.heightForWidth(width));
    output.image = fixtures::renderWidget(label, 2);
    return output;
}

using LabelChange = std::function<void(TextLabel& label, QWidget& parent)>;

// A cut label with a highlight, in a parent, at the test width.
std::unique_ptr<QWidget> highlightedLabelIn() {
    auto parent = std::make_unique<QWidget>();
    // The parent owns the label, so the returned parent must outlive any reference taken with
    // labelOf.
    auto* label = new TextLabel(longText, TextStyle::body, ColorRole::label, parent.get());
    label->setLineLimit(3);
    label->setHighlights({{5, 3, ColorRole::red, std::nullopt}});
    // The height is provisional; outputOf replaces it before anything is compared.
    label->resize(labelWidth, 60);
    return parent;
}

// Dereferences without a check, so the parent must hold a TextLabel, as those from
// highlightedLabelIn do.
TextLabel& labelOf(QWidget& parent) { return *parent.findChild<TextLabel*>(); }

}  // namespace

TEST_F(TextLabelTest, AfterEachChangeALabelAnswersAndDrawsAsOneMadeThatWay) {
    struct Case {
        const char* name;
        LabelChange change;
    };
    const Case cases[] = {
        {"longer text", [](TextLabel& l, QWidget&) { l.setText(longText + QStringLiteral(" and the flowers")); }},
        {"shorter text", [](TextLabel& l, QWidget&) { l.setText(QStringLiteral("Plan the offsite")); }},
        {"own font",
         [](TextLabel& l, QWidget&) {
             QFont font = l.font();
             font.setPixelSize(22);
             l.setFont(font);
         }},
        {"parent's font",
         [](TextLabel&, QWidget& p) {
             QFont font = p.font();
             font.setPixelSize(9);
             p.setFont(font);
         }},
        {"style", [](TextLabel& l, QWidget&) { l.setTextStyle(TextStyle::title3); }},
        {"weight", [](TextLabel& l, QWidget&) { l.setWeight(QFont::Bold); }},
        {"monospaced", [](TextLabel& l, QWidget&) { l.setMonospaced(true); }},
        {"bold highlight",
         [](TextLabel& l, QWidget&) {
             // Bold over 40 characters changes their widths, so the line breaks have to be worked
             // out again and not just the colours.
             l.setHighlights({{0, 40, ColorRole::indigo, QFont::Bold}});
         }},
        {"no highlights", [](TextLabel& l, QWidget&) { l.setHighlights({}); }},
        {"narrower", [](TextLabel& l, QWidget&) { l.resize(120, l.height()); }},
        {"wider", [](TextLabel& l, QWidget&) { l.resize(420, l.height()); }},
        {"one line", [](TextLabel& l, QWidget&) { l.setLineLimit(1); }},
        {"every line", [](TextLabel& l, QWidget&) { l.setLineLimit(std::nullopt); }},
        {"trailing", [](TextLabel& l, QWidget&) { l.setAlignment(Qt::AlignTrailing); }},
        {"margins", [](TextLabel& l, QWidget&) { l.setContentsMargins(4, 3, 6, 5); }},
        {"colour", [](TextLabel& l, QWidget&) { l.setColorRole(ColorRole::forest); }},
        {"dark appearance", [](TextLabel&, QWidget& p) { p.setPalette(appearancePalette(Appearance::dark)); }},
    };
    for (const Case& c : cases) {
        // Measured and drawn before the change, so anything kept from then
        // would show.
        const auto warmParent = highlightedLabelIn();
        TextLabel& warm = labelOf(*warmParent);
        (void)outputOf(warm);
        c.change(warm, *warmParent);
        const LabelOutput kept = outputOf(warm);

        const auto freshParent = highlightedLabelIn();
        TextLabel& fresh = labelOf(*freshParent);
        // The same change, but on a label that outputOf has not measured or drawn yet, so its
        // answers cannot come from an earlier state.
        c.change(fresh, *freshParent);
        const LabelOutput made = outputOf(fresh);

        EXPECT_EQ(kept.hint, made.hint) << c.name;
        EXPECT_EQ(kept.minimum, made.minimum) << c.name;
        EXPECT_EQ(kept.heights, made.heights) << c.name;
        EXPECT_EQ(kept.lines, made.lines) << c.name;
        EXPECT_EQ(kept.truncated, made.truncated) << c.name;
        // Compares pixels, which catches changes the sizes and lines cannot show, such as colour,
        // alignment and appearance.
        EXPECT_EQ(kept.image, made.image) << c.name;
    }
}

TEST_F(TextLabelTest, AShownLabelTakesTheRoomOfItsNewText) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* label = new TextLabel(QStringLiteral("Plan"), TextStyle::body);
    column->addWidget(label);
    column->addStretch();
    window.setFixedWidth(180);
    window.resize(180, 400);
    ASSERT_TRUE(fixtures::showAndWait(window));
    const int oneLine = label->height();
    // Kept to compare with at the end, when the label shows the same text again.
    const QImage before = fixtures::renderWidget(*label, 1);

    label->setText(longText);
    // setText asks for a new layout, which the column carries out when events are processed; until
    // then the label has its old height.
    QApplication::processEvents();
    EXPECT_GT(label->height(), 3 * oneLine);
    EXPECT_EQ(label->height(), label->heightForWidth(label->width()));

    label->setText(QStringLiteral("Plan"));
    QApplication::processEvents();
    // Shrinking matters as much as growing: the column must not hold on to the room the long text
    // took.
    EXPECT_EQ(label->height(), oneLine);
    // An equal image shows that nothing of the long text's layout is left in the drawing.
    EXPECT_EQ(fixtures::renderWidget(*label, 1), before);
}
