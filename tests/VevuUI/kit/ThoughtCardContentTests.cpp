/*
 * Builds thought cards from plain values and a pinned clock, then reads back their labels,
 * highlights, chips and accessible names. Small builders make a note, wrap it in card values and
 * add links, and each test changes the one or two values it is about. Tests that click first give
 * the card its height for a fixed width and show it, so that the chips have real positions. The
 * later tests cover a callback that replaces the card's values while it runs, and very long,
 * right-to-left or undated notes.
 */
#include "kit/ThoughtCardContent.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CardFixtures.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TodoMetaLabel.hpp"
#include "kit/TokenChip.hpp"
#include "support/NoteFixtures.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

using fixtures::kCardHour;
using fixtures::kCardNow;
using fixtures::pinnedClock;
using fixtures::tagOf;

class ThoughtCardContentTest : public fixtures::WidgetTest {};

Note noteOf(std::string title, std::string plainText, NoteSource source = NoteSource::web) {
    Note note = fixtures::blankNote("note-1");
    note.title = std::move(title);
    note.plainText = std::move(plainText);
    note.source = source;
    // Three hours before the pinned time, which is why the date lines below read "3 hr. ago" on
    // whatever day the tests run.
    note.createdAt = kCardNow - 3 * kCardHour;
    return note;
}

ThoughtCardValues valuesOf(Note note) { return ThoughtCardValues{.note = std::move(note)}; }

// The marked stretches of a label as (start, length).
std::vector<std::pair<int, int>> marks(const TextLabel& label) {
    std::vector<std::pair<int, int>> found;
    // Colour and weight are checked here, so a test that compares only positions still fails on a
    // wrongly styled mark. EXPECT is used because ASSERT can't return from a function that has a
    // result.
    for (const TextHighlight& highlight : label.highlights()) {
        EXPECT_EQ(highlight.color, ColorRole::accentText);
        EXPECT_EQ(highlight.weight, QFont::Bold);
        found.emplace_back(highlight.start, highlight.length);
    }
    return found;
}

std::vector<TokenChip*> chipsOf(const ThoughtCardContent& card) {
    std::vector<TokenChip*> chips;
    for (QObject* child : card.chips().children()) {
        if (auto* chip = dynamic_cast<TokenChip*>(child)) chips.push_back(chip);
    }
    return chips;
}

// Gives four chips in a fixed order: 0 is the brain, 1 and 2 are the tags, 3 is the person. The
// click tests rely on these indexes.
ThoughtCardValues linkedValues() {
    ThoughtCardValues values = valuesOf(noteOf("Trip", "Trip\nPack the bags"));
    values.brain = Brain::personal("brain-1", "Travel", "#2A9D8F", std::nullopt, std::nullopt, 0);
    values.tags = {tagOf("tag-1", "plans"), tagOf("tag-2", "summer")};
    values.people = {{"person-1", "Ana"}};
    return values;
}

}  // namespace

TEST_F(ThoughtCardContentTest, MarksEveryOccurrenceWithoutRegardToCaseOrAccents) {
    struct Case {
        const char* what;
        std::optional<std::string> highlight;
        std::vector<std::pair<int, int>> title;
        std::vector<std::pair<int, int>> preview;
    };
    // Positions count UTF-16 units of the shown text, not of the folded search word. In the
    // preview the first match starts at 4 and is 5 long, because the combining accent after the
    // "e" belongs to the mark; the second starts at 14 and is 4 long. A word that is only spaces
    // or only accents has nothing left to search for and must not match everywhere.
    const Case cases[] = {
        {"cafe", "  cafe\n", {{0, 4}, {11, 4}}, {{4, 5}, {14, 4}}},
        {"spaces only", " \n ", {}, {}},
        {"marks only", "\u0301\u0308", {}, {}},
        {"none", std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        ThoughtCardValues values = valuesOf(noteOf("Caf\u00e9 cr\u00e8me CAFE", "Our cafe\u0301 and cafe"));
        values.highlight = c.highlight;
        const ThoughtCardContent content(std::move(values), pinnedClock());
        EXPECT_EQ(marks(content.title()), c.title) << c.what;
        EXPECT_EQ(marks(content.preview()), c.preview) << c.what;
    }
    // The card keeps the trimmed word, so reading its values back gives "cafe" without the spaces
    // and line break.
    ThoughtCardValues spaced = valuesOf(noteOf("x", ""));
    spaced.highlight = "  cafe\n";
    EXPECT_EQ(ThoughtCardContent(std::move(spaced), pinnedClock()).values().highlight, "cafe");
}

TEST_F(ThoughtCardContentTest, ShowsTheHeaderPreviewAndFiles) {
    ThoughtCardValues values = valuesOf(noteOf("", "Pack the bags"));
    values.pinned = true;
    // Files are grouped by kind: two images share one label with a count, and the single file is
    // named without a number.
    values.files = FileSummary::of({AttachmentKind::image, AttachmentKind::image, AttachmentKind::file});
    const ThoughtCardContent content(std::move(values), pinnedClock());
    EXPECT_EQ(content.title().text(), QStringLiteral("Untitled"));
    EXPECT_EQ(content.title().textStyle(), TextStyle::headline);
    EXPECT_FALSE(content.pin().isHidden());
    EXPECT_EQ(content.pin().color(), ColorRole::amber);
    EXPECT_EQ(content.preview().text(), QStringLiteral("Pack the bags"));
    EXPECT_EQ(content.preview().textStyle(), TextStyle::subheadline);
    EXPECT_EQ(content.preview().colorRole(), ColorRole::secondary);
    EXPECT_EQ(content.preview().lineLimit(), 3);
    EXPECT_FALSE(content.files().isHidden());
    std::vector<std::string> files;
    for (QObject* child : content.files().children()) {
        if (auto* label = dynamic_cast<SymbolLabel*>(child)) {
            EXPECT_EQ(label->colorRole(), ColorRole::forest);
            // Symbol and text are joined so that one comparison covers both, along with the order
            // of the labels.
            files.push_back(label->symbol().toStdString() + ":" + label->text().toStdString());
        }
    }
    EXPECT_EQ(files, (std::vector<std::string>{"photo:2 photos", "doc:File"}));
    // The spoken label keeps the empty title.
    EXPECT_TRUE(content.spokenLabel().startsWith(QStringLiteral(", Pinned, Pack the bags, Has 2 photos")));

    // A text that only repeats the title leaves nothing to preview, so the label is hidden and the
    // title isn't shown twice.
    const ThoughtCardContent plain(valuesOf(noteOf("Hello", "Hello")), pinnedClock());
    EXPECT_TRUE(plain.pin().isHidden());
    EXPECT_TRUE(plain.preview().isHidden());
    EXPECT_TRUE(plain.files().isHidden());
}

TEST_F(ThoughtCardContentTest, TheDateLineNamesTheSource) {
    const ThoughtCardContent mailed(valuesOf(noteOf("Trip", "", NoteSource::email)), pinnedClock());
    EXPECT_EQ(mailed.date().text(), QStringLiteral("3 hr. ago \u00B7 email"));
    EXPECT_EQ(mailed.date().textStyle(), TextStyle::footnote);
    EXPECT_EQ(mailed.date().colorRole(), ColorRole::secondary);
    // A note from the mobile source gets the bare time, with no separator left hanging after it.
    const ThoughtCardContent fromPhone(valuesOf(noteOf("Trip", "", NoteSource::mobile)), pinnedClock());
    EXPECT_EQ(fromPhone.date().text(), QStringLiteral("3 hr. ago"));
}

TEST_F(ThoughtCardContentTest, ChipsArePlainWithoutAnOpenAction) {
    ThoughtCardValues values = linkedValues();
    values.todos = ThoughtTodoCount(1, std::nullopt);
    ThoughtCardContent content(std::move(values), pinnedClock());
    content.resize(320, content.heightForWidth(320));
    ASSERT_TRUE(fixtures::showAndWait(content));
    const std::vector<TokenChip*> chips = chipsOf(content);
    ASSERT_EQ(chips.size(), 4u);
    std::vector<QString> names;
    for (TokenChip* chip : chips) {
        EXPECT_FALSE(chip->hasAction());
        names.push_back(fixtures::readAccessible(*chip).name);
    }
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Brain Travel"), QStringLiteral("Tag plans"),
                                           QStringLiteral("Tag summer"), QStringLiteral("Person Ana")}));
    // The todo label comes last.
    const auto* todos = dynamic_cast<TodoMetaLabel*>(content.chips().children().back());
    ASSERT_NE(todos, nullptr);
    EXPECT_EQ(todos->text(), QStringLiteral("1 todo"));
    EXPECT_EQ(todos->symbol(), QStringLiteral("circle"));
    QTest::mouseClick(chips[2], Qt::LeftButton, {}, chips[2]->rect().center());  // does nothing
}

TEST_F(ThoughtCardContentTest, ChipsAsButtonsOpenTheirStreamOnce) {
    std::vector<StreamScope> opened;
    ThoughtCardValues values = linkedValues();
    values.open = [&opened](const StreamScope& scope) { opened.push_back(scope); };
    ThoughtCardContent content(std::move(values), pinnedClock());
    content.resize(320, content.heightForWidth(320));
    ASSERT_TRUE(fixtures::showAndWait(content));
    const std::vector<TokenChip*> chips = chipsOf(content);
    ASSERT_EQ(chips.size(), 4u);
    for (TokenChip* chip : chips) EXPECT_EQ(fixtures::readAccessible(*chip).role, QAccessible::Button);

    QTest::mouseClick(chips[2], Qt::LeftButton, {}, chips[2]->rect().center());
    // The list grows with each click and is compared whole, so a chip that fired twice would show
    // up as an extra entry.
    EXPECT_EQ(opened, (std::vector<StreamScope>{StreamScope::tag("tag-2")}));
    QTest::mouseClick(chips[0], Qt::LeftButton, {}, chips[0]->rect().center());
    QTest::mouseClick(chips[3], Qt::LeftButton, {}, chips[3]->rect().center());
    EXPECT_EQ(opened, (std::vector<StreamScope>{StreamScope::tag("tag-2"), StreamScope::brain("brain-1"),
                                                StreamScope::person("person-1")}));
}

// The callback replaces the values that hold that same callback, so the card must stay usable
// while its own chip is still handling the click.
TEST_F(ThoughtCardContentTest, OpenMayRebuildTheCardThatCalledIt) {
    int opens = 0;
    // Filled in after the card is built, because the callback has to exist before the card does.
    // The lambda captures this pointer by reference and sees the later value.
    ThoughtCardContent* card = nullptr;
    ThoughtCardValues values = linkedValues();
    values.open = [&](const StreamScope&) {
        ++opens;
        ThoughtCardValues next = linkedValues();
        next.tags.clear();
        // Copied out before setValues replaces the values it is read from.
        next.open = card->values().open;
        card->setValues(std::move(next));
    };
    ThoughtCardContent content(std::move(values), pinnedClock());
    card = &content;
    content.resize(320, content.heightForWidth(320));
    ASSERT_TRUE(fixtures::showAndWait(content));
    TokenChip* tag = chipsOf(content)[1];
    QTest::mouseClick(tag, Qt::LeftButton, {}, tag->rect().center());
    // Widgets handed to deleteLater remain children until this event is delivered. Without it,
    // replaced chips could still be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(chipsOf(content).size(), 2u);  // brain and person
}

TEST_F(ThoughtCardContentTest, AnEmptyBottomRowStillHoldsTheDate) {
    const ThoughtCardContent content(valuesOf(noteOf("Trip", "")), pinnedClock());
    EXPECT_TRUE(chipsOf(content).empty());
    EXPECT_FALSE(content.date().isHidden());
    EXPECT_EQ(content.date().text(), QStringLiteral("3 hr. ago"));
}

TEST_F(ThoughtCardContentTest, LongRightToLeftAndOddTextsStillMakeACard) {
    // A Hebrew title marked where the search word stands.
    ThoughtCardValues hebrew = valuesOf(noteOf("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", ""));
    hebrew.highlight = "\u05E2\u05D5\u05DC\u05DD";
    ThoughtCardContent rightToLeft(std::move(hebrew), pinnedClock());
    rightToLeft.setLayoutDirection(Qt::RightToLeft);
    // The first word has four letters and the space is at 4, so the match starts at 5. Positions
    // follow the order of the text and not the direction it is drawn in.
    EXPECT_EQ(marks(rightToLeft.title()), (std::vector<std::pair<int, int>>{{5, 4}}));
    rightToLeft.resize(240, rightToLeft.heightForWidth(240));
    EXPECT_FALSE(fixtures::renderWidget(rightToLeft, 1).isNull());

    // 100,000 characters of title and of preview, each with a few marks.
    std::string longText;
    // Each word is 5 characters with its space, and 20,000 of them make 100,000. "cafe" falls on i
    // = 0, 5000, 10000 and 15000, which gives the four marks expected in the title and in the
    // preview.
    for (int i = 0; i < 20'000; ++i) longText += i % 5000 == 0 ? "cafe " : "word ";
    ThoughtCardValues values = valuesOf(noteOf(longText, "Intro\n" + longText));
    values.highlight = "CAF\u00c9";
    // A time that isn't a number must give an empty date line, not a made-up age.
    values.note.createdAt = std::numeric_limits<double>::quiet_NaN();
    // These values have no brain and no people, so the 500 tags alone make up the chip count.
    for (int i = 0; i < 500; ++i) values.tags.push_back(tagOf("tag-" + std::to_string(i), "t" + std::to_string(i)));
    ThoughtCardContent content(std::move(values), pinnedClock());
    EXPECT_EQ(content.title().highlights().size(), 4u);
    EXPECT_EQ(content.preview().highlights().size(), 4u);
    EXPECT_EQ(content.date().text(), QString());
    EXPECT_EQ(chipsOf(content).size(), 500u);
    content.resize(320, content.heightForWidth(320));
    EXPECT_FALSE(fixtures::renderWidget(content, 1).isNull());
}
