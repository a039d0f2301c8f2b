// The understood chips as rules over drafts and modes (the capture engine
// reads, the rules pick the chips and their words), the due label around
// today and tomorrow, and the row in the composer: hidden when empty, the
// date chip first, and the date chip editing the draft.
#include <QCalendarWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComposerFixture.hpp"
#include "Vevu/composer/CaptureField.hpp"
#include "Vevu/composer/UnderstoodChip.hpp"
#include "Vevu/composer/UnderstoodChips.hpp"
#include "Vevu/composer/UnderstoodRow.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/SymbolButton.hpp"
#include "parsing/CaptureParser.hpp"

namespace vevu {

// GoogleTest finds this printer by argument-dependent lookup, which does not see into the unnamed
// namespace below. It therefore has to stand in the chip type's own namespace, or failures would
// no longer print through it.
void PrintTo(const UnderstoodChipText& chip, std::ostream* out) {
    *out << "[" << chip.text << " | " << chip.symbol << "]";
}

namespace {

using Chips = std::vector<UnderstoodChipText>;

// Wednesday 16 December 2026, 09:00 in New York.
constexpr double morning = fixtures::localMs(2026, 12, 16, 9, 0, -5);

// The en_US locale is fixed here because the expected labels spell out its forms, such as "Fri,
// Dec 18" and the narrow no-break space (U+202F) before "PM".
time::Calendar newYork() { return *time::Calendar::make("America/New_York", 1, "en_US"); }

// Every draft is read at the same fixed instant, so relative words have one answer: "tomorrow" is
// 17 December and "friday" is 18 December.
UnderstoodDraft draftOf(std::string draft, CaptureMode mode) {
    return {std::move(draft), mode, std::nullopt, morning, newYork()};
}

// Used only as the failure message of the chip table, to show the whole list that was read on one
// line.
std::string describe(const Chips& chips) {
    std::string out;
    for (const UnderstoodChipText& chip : chips) out += "[" + chip.text + " | " + chip.symbol + "] ";
    return out;
}

struct ChipCase {
    const char* name;
    CaptureMode mode;
    const char* draft;
    Chips chips;
    // False unless a case says otherwise, so that only a draft expected to give a date chip has to
    // mention it.
    bool dated = false;
};

TEST(UnderstoodChipRules, EachDraftAndModeGivesItsChipsInOrder) {
    // The chips are listed in the order the row must show them. An await whose draft names no day
    // expects "Check in 3 days", while "friday", read on Wednesday the 16th, expects "Check on Dec
    // 18". With several await lines, the first chip names everyone and the last counts the lines
    // beyond the first: three lines give "+2 Awaits inside".
    const ChipCase cases[] = {
        {"blank", CaptureMode::thought, "  \n\t ", {}},
        {"plain thought", CaptureMode::thought, "a quiet idea", {}},
        {"await with a person and a check day",
         CaptureMode::await,
         "@anna the contract friday",
         {{"Waiting on @anna", "hourglass"}, {"Check on Dec 18", "bell"}}},
        {"await already marked is read as typed",
         CaptureMode::await,
         "waiting: @anna the contract",
         {{"Waiting on @anna", "hourglass"}, {"Check in 3 days", "bell"}}},
        {"await with nobody is parked",
         CaptureMode::await,
         "the signed lease",
         {{"Parked", "hourglass"}, {"Check in 3 days", "bell"}}},
        {"a parked await",
         CaptureMode::thought,
         "park: the signed lease",
         {{"Parked", "pause"}, {"Check in 3 days", "bell"}}},
        {"todo mode shows no await chips", CaptureMode::todo, "waiting: @anna the contract", {}},
        {"inner todos",
         CaptureMode::thought,
         "plan the trip\n- [ ] book flights\n- [ ] pack",
         {{"+2 todos inside", "circle"}}},
        {"one inner todo", CaptureMode::thought, "plan\ntodo: call the hotel", {{"+1 todo inside", "circle"}}},
        {"todo mode counts no inner todos", CaptureMode::todo, "plan\n- [ ] book flights", {}},
        {"one more await",
         CaptureMode::thought,
         "await: @ben the report\nawait: @cy the slides",
         {{"Waiting on @ben, @cy", "hourglass"}, {"Check in 3 days", "bell"}, {"+1 Await inside", "hourglass"}}},
        {"two more awaits",
         CaptureMode::thought,
         "await: @ben the report\nawait: @cy the slides\nawait: @di the budget",
         {{"Waiting on @ben, @cy, @di", "hourglass"}, {"Check in 3 days", "bell"}, {"+2 Awaits inside", "hourglass"}}},
        {"a todo due tomorrow",
         CaptureMode::thought,
         "todo: call the bank tomorrow",
         {{"Tomorrow", "calendar"}, {"Todo", "checkmark.circle"}}},
        {"todo mode: due but no Todo chip", CaptureMode::todo, "call the bank tomorrow", {{"Tomorrow", "calendar"}}},
        {"a due time later this week",
         CaptureMode::todo,
         "pay rent friday at 5pm",
         {{"Fri, Dec 18 \u00b7 5:00\u202fPM", "calendar"}}},
        {"a draft that only looks like a todo",
         CaptureMode::thought,
         "call mom",
         {{"Suggested todo", "checkmark.circle.badge.questionmark"}}},
        {"a daily repeat", CaptureMode::todo, "stretch ~daily", {{"Every day", "repeat"}}},
        {"a weekly repeat", CaptureMode::todo, "water plants ~weekly", {{"Every week", "repeat"}}},
        {"a monthly repeat", CaptureMode::todo, "pay rent ~monthly", {{"Every month", "repeat"}}},
        {"a dated thought has the date chip and no calendar chip",
         CaptureMode::thought,
         "trip notes !2026-12-20",
         {},
         true},
        {"no date chip in todo mode", CaptureMode::todo, "trip notes !2026-12-20", {{"Sun, Dec 20", "calendar"}}},
    };
    for (const ChipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const UnderstoodRowFacts facts = understood::read(draftOf(c.draft, c.mode));
        // The vectors are compared whole, so a wrong word, symbol, order or extra chip fails the
        // case.
        EXPECT_EQ(facts.chips, c.chips) << describe(facts.chips);
        EXPECT_EQ(facts.draftDate.has_value(), c.dated);
        // The row shows for ordinary chips or for a date alone. The dated thought is the case that
        // needs the second half: its chip list is empty, yet the row must show.
        EXPECT_EQ(facts.shows(), !c.chips.empty() || c.dated);
    }
}

TEST(UnderstoodChipRules, TheDraftDateIsNoonOfTheMarkedDayAndOnlyForAThought) {
    const auto date = understood::draftDate(draftOf("trip notes !2026-12-20", CaptureMode::thought));
    ASSERT_TRUE(date.has_value());
    // The marker names a day without a time, and the rule places it at 12:00 New York time, which
    // is UTC-5 in December.
    EXPECT_EQ(*date, fixtures::localMs(2026, 12, 20, 12, 0, -5));
    EXPECT_FALSE(understood::draftDate(draftOf("trip notes !2026-12-20", CaptureMode::await)).has_value());
    EXPECT_FALSE(understood::draftDate(draftOf("todo: trip notes !2026-12-20", CaptureMode::thought)).has_value())
        << "explicit todo lines give no thought date";
    EXPECT_FALSE(understood::draftDate(draftOf("await: @ann trip !2026-12-20", CaptureMode::thought)).has_value());
}

// The label goes by calendar day in the given zone, not by hours from now. With now at 09:00 on
// the 16th, 08:00 that day is already past but still "Today", and midnight fifteen hours ahead is
// "Tomorrow". Yesterday has no word of its own and reads "Tue, Dec 15".
TEST(UnderstoodChipRules, TheDueLabelSaysTodayTomorrowOrTheDayAndTheTimeUnlessDateOnly) {
    const time::Calendar calendar = newYork();
    struct Case {
        double due;
        bool dateOnly;
        const char* label;
    };
    const Case cases[] = {
        {fixtures::localMs(2026, 12, 16, 8, 0, -5), true, "Today"},
        {fixtures::localMs(2026, 12, 16, 15, 30, -5), false, "Today \u00b7 3:30\u202fPM"},
        {fixtures::localMs(2026, 12, 16, 23, 59, -5), false, "Today \u00b7 11:59\u202fPM"},
        {fixtures::localMs(2026, 12, 17, 0, 0, -5), true, "Tomorrow"},
        {fixtures::localMs(2026, 12, 17, 9, 0, -5), false, "Tomorrow \u00b7 9:00\u202fAM"},
        {fixtures::localMs(2026, 12, 18, 9, 0, -5), true, "Fri, Dec 18"},
        {fixtures::localMs(2026, 12, 15, 9, 0, -5), true, "Tue, Dec 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(understood::dueLabel(c.dateOnly, morning, calendar, c.due), c.label);
    }
    // The calendar's locale supplies the names and their order. The fixed instant is 15:00 in
    // Berlin, still the 16th, so the 18th is two days off and takes the weekday form.
    const time::Calendar berlin = *time::Calendar::make("Europe/Berlin", 2, "de_DE");
    EXPECT_EQ(understood::dueLabel(true, morning, berlin, fixtures::localMs(2026, 12, 18, 9, 0, 1)), "Fr., 18. Dez.");
}

using fixtures::ComposerTest;

TEST_F(ComposerTest, ABlankDraftHidesTheRow) {
    show(panel());
    type("call mom");
    settle();
    // Checked first so that the hidden row further down is a change made by the blank draft and
    // not merely how the row started.
    EXPECT_TRUE(composer->understoodRow().isVisible());
    type(" \n  ");
    settle();
    EXPECT_FALSE(composer->understoodRow().isVisible());
}

TEST_F(ComposerTest, TheDateChipComesFirstAndEditsTheDraftWithoutMovingTheCaret) {
    show(panel());
    // Caret 8 stands right after "call mom", ahead of the marker, so neither removing nor
    // rewriting the marker should shift it.
    model->updateCaptureDraft("call mom !2026-12-20 about the trip", 8);
    settle();
    UnderstoodRow& row = composer->understoodRow();
    DatedChip* chip = row.dateChip();
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->datedAt(), fixtures::localMs(2026, 12, 20, 12, 0, -5));
    ASSERT_EQ(row.chips().size(), 1U) << "only the suggested todo beside the date";
    EXPECT_EQ(row.chips().front()->text(), QStringLiteral("Suggested todo"));
    // Positions are compared because the date chip is held apart from the list in chips(), so that
    // list cannot prove which one comes first on screen.
    EXPECT_LT(chip->x(), row.chips().front()->x());

    QTest::mouseClick(&chip->removeButton(), Qt::LeftButton);
    settle();
    // The marker goes together with one of the two spaces around it, which leaves a single space
    // between "mom" and "about".
    EXPECT_EQ(model->captureDraft.get(), "call mom about the trip");
    EXPECT_EQ(model->captureCursor.get(), 8) << "the caret stays";
    // The row is asked again after the edit instead of using the earlier pointer, since the row no
    // longer has that chip.
    EXPECT_EQ(row.dateChip(), nullptr);
    // The field must follow the model: the click changed the draft, and the visible text has to
    // match it.
    EXPECT_EQ(composer->field()->toPlainText(), QStringLiteral("call mom about the trip"));

    model->updateCaptureDraft("notes !2026-12-20", 3);
    settle();
    ASSERT_NE(row.dateChip(), nullptr);
    QTest::mouseClick(&row.dateChip()->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->captureDraft.get(), "notes");
    EXPECT_FALSE(row.isVisible()) << "nothing else to show";
}

TEST_F(ComposerTest, APickedDayRewritesTheMarker) {
    show(panel());
    model->updateCaptureDraft("notes !2026-12-20", 2);
    settle();
    DatedChip* chip = composer->understoodRow().dateChip();
    ASSERT_NE(chip, nullptr);
    // The calendar has to be opened before the test asks for its widget.
    chip->openCalendar();
    ASSERT_NE(chip->calendarWidget(), nullptr);
    // Setting the date from code makes Qt emit the selection change, so the pick needs no
    // simulated click on a day cell.
    chip->calendarWidget()->setSelectedDate(QDate(2026, 12, 24));
    settle();
    EXPECT_EQ(model->captureDraft.get(), "notes !2026-12-24");
    EXPECT_EQ(model->captureCursor.get(), 2);
    // The chip is fetched anew because the draft changed under the row. It must now carry noon of
    // the 24th, which shows that the rewritten marker was read back.
    ASSERT_NE(composer->understoodRow().dateChip(), nullptr);
    EXPECT_EQ(composer->understoodRow().dateChip()->datedAt(), fixtures::localMs(2026, 12, 24, 12, 0, -5));
}

}  // namespace
}  // namespace vevu
