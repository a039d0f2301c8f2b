#include "kit/TodoCardContent.hpp"

#include <QLabel>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CardFixtures.hpp"
#include "kit/FontSize.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TodoMetaLabel.hpp"
#include "kit/TokenChip.hpp"
#include "planning/TodoMeta.hpp"
#include "platform/time/DateFormat.hpp"
#include "support/TodoFixtures.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;

namespace {

using fixtures::kCardNow;
using fixtures::localMs;
using fixtures::pinnedClock;
using fixtures::tagOf;

// Times are doubles in milliseconds, so a day is 24 × 60 × 60 × 1000.
const double kDay = 86'400'000;

// Formats expected times with the time library in the fixtures' New York zone, so the tables don't
// hard-code its spacing or style.
std::string shortTime(double ms) { return time::shortTime(ms, fixtures::newYork()); }

// Builds cards that differ only in their values and title style. The check factory captures the
// fixture, so a card must not outlive the test body that made it.
class TodoCardContentTest : public fixtures::WidgetTest {
protected:
    // A card with a plain widget as its check, counting how often it is made.
    std::unique_ptr<TodoCardContent> card(TodoCardValues values, TextStyle titleStyle = TextStyle::body) {
        return std::make_unique<TodoCardContent>(
            std::move(values),
            [this] {
                // Counted inside the factory, so a card that rebuilt its check on an update would
                // be noticed.
                ++checksMade;
                auto check = std::make_unique<QLabel>(QStringLiteral("o"));
                check->setAccessibleName(QStringLiteral("Complete"));
                return check;
            },
            titleStyle, pinnedClock());
    }

    // Starts at 0 for each test but adds up over all cards the test makes; reset it before a card
    // whose count matters.
    int checksMade = 0;
};

TodoCardValues valuesOf(Todo todo) { return TodoCardValues{std::move(todo), {}, {}, {}, {}, {}, {}}; }

// The facts of the row in order: "chip:<name>" for a chip, the symbol and
// the text for a label.
std::vector<std::string> factsOf(const TodoCardContent& card) {
    std::vector<std::string> facts;
    // children() lists direct children in the order they were added, which stands for the order on
    // screen only while the row is built in that order. A layout object, or any widget that is
    // neither a chip nor a meta label, fails both casts and is skipped.
    for (QObject* child : card.facts().children()) {
        if (const auto* chip = dynamic_cast<TokenChip*>(child)) {
            facts.push_back("chip:" + chip->name().toStdString());
        } else if (const auto* label = dynamic_cast<TodoMetaLabel*>(child)) {
            facts.push_back(label->symbol().toStdString() + ":" + label->text().toStdString());
        }
    }
    return facts;
}

}  // namespace

// Pins the precedence of the status line: completion time, then reason, then due time. "Tomorrow"
// for 17 December holds only while the pinned clock stands on 16 December 2025.
TEST_F(TodoCardContentTest, TheFirstStatusLineThatAppliesWins) {
    const double yesterday = kCardNow - kDay;
    const double lastSunday = localMs(2025, 12, 14, 10, 0, -5);
    const double tomorrow = localMs(2025, 12, 17, 9, 5, -5);
    struct Case {
        const char* what;
        TodoStatus status;
        std::optional<double> completedAt;
        std::optional<std::string> reason;
        std::optional<double> dueAt;
        std::optional<std::string> line;  // none: the line is hidden
        ColorRole color;
    };
    // The rows take away one winner at a time, so each shows what the next in line gives. The
    // second row has a due time in the past yet stays secondary: being done keeps the reason from
    // turning red, while the fourth row, open with the same values, is red.
    const Case cases[] = {
        {"done beats a reason and a due time", TodoStatus::done(), yesterday, "Waiting on Sam", lastSunday,
         "Done yesterday", ColorRole::secondary},
        {"done without a time falls to the reason", TodoStatus::done(), std::nullopt, "Waiting on Sam", lastSunday,
         "Waiting on Sam", ColorRole::secondary},
        {"done without a time or reason falls to the due line", TodoStatus::done(), std::nullopt, std::nullopt,
         tomorrow, "Tomorrow \u00B7 " + shortTime(tomorrow), ColorRole::secondary},
        {"an overdue reason is red and hides the due text", TodoStatus::open(), std::nullopt, "Waiting on Sam",
         lastSunday, "Waiting on Sam", ColorRole::red},
        {"overdue without a reason", TodoStatus::open(), std::nullopt, std::nullopt, lastSunday,
         "Overdue \u00B7 Sun, Dec 14 \u00B7 " + shortTime(lastSunday), ColorRole::red},
        {"due later", TodoStatus::open(), std::nullopt, std::nullopt, tomorrow,
         "Tomorrow \u00B7 " + shortTime(tomorrow), ColorRole::secondary},
        {"nothing to say", TodoStatus::open(), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         ColorRole::secondary},
    };
    for (const Case& c : cases) {
        Todo todo = fixtures::openTodo("todo-1", "Send the slides");
        todo.status = c.status;
        todo.completedAt = c.completedAt;
        todo.dueAt = c.dueAt;
        TodoCardValues values = valuesOf(todo);
        values.reason = c.reason;
        const auto content = card(std::move(values));
        // The card is never shown here, so isVisible() would be false for every child; isHidden()
        // tells whether the line itself was hidden.
        EXPECT_EQ(!content->status().isHidden(), c.line.has_value()) << c.what;
        // A hidden line has no expected text, and c.line must not be dereferenced when empty.
        if (!c.line) continue;
        EXPECT_EQ(content->status().text().toStdString(), *c.line) << c.what;
        EXPECT_EQ(content->status().colorRole(), c.color) << c.what;
        EXPECT_EQ(content->status().textStyle(), TextStyle::footnote) << c.what;
    }
}

// No completion time is set, so the status alone must strike the title. The headline style differs
// from card()'s default of body, which proves that the style argument reaches the title.
TEST_F(TodoCardContentTest, DoneTitlesAreStruckThroughAndSecondary) {
    for (const bool done : {false, true}) {
        Todo todo = fixtures::openTodo("todo-1", "Send the slides");
        if (done) todo.status = TodoStatus::done();
        const auto content = card(valuesOf(todo), TextStyle::headline);
        EXPECT_EQ(content->title().text(), QStringLiteral("Send the slides"));
        EXPECT_EQ(content->title().textStyle(), TextStyle::headline);
        EXPECT_EQ(content->title().textFont().strikeOut(), done);
        EXPECT_EQ(content->title().colorRole(), done ? ColorRole::secondary : ColorRole::primary);
    }
}

TEST_F(TodoCardContentTest, TheFactsComeInOrderAndNoneIsAButton) {
    Todo todo = fixtures::openTodo("todo-1", "Send the slides");
    // From here each kind of fact gets a value, so none can be missing from the order checked
    // below.
    todo.recurrence = TodoRecurrence::weekly;
    todo.nudgeAt = localMs(2025, 12, 17, 9, 5, -5);
    todo.nudgeStatus = "pending";
    todo.noteId = "note-1";
    TodoCardValues values = valuesOf(todo);
    values.brain = Brain::personal("brain-1", "Work", "#2A9D8F", std::nullopt, std::nullopt, 0);
    values.tags = {tagOf("tag-1", "plans"), tagOf("tag-2", "q4")};
    values.progress = {2, 5};
    // The spaces and the line break around the title must be gone in the fact, which reads
    // "doc.text:Offsite".
    values.noteTitle = " Offsite \n";
    const auto content = card(std::move(values));

    const std::string repeat = *TodoMeta::repeatLabel(todo, std::nullopt);
    // The brain leads and the tags close the row, with repeat, reminder, sub-items and note
    // between them.
    EXPECT_EQ(factsOf(*content),
              (std::vector<std::string>{"chip:Work", "repeat:" + repeat, "bell:" + shortTime(*todo.nudgeAt),
                                        "checklist:2 of 5", "doc.text:Offsite", "chip:plans", "chip:q4"}));
    for (QObject* child : content->facts().children()) {
        if (auto* chip = dynamic_cast<TokenChip*>(child)) {
            EXPECT_FALSE(chip->hasAction());
            EXPECT_NE(fixtures::readAccessible(*chip).role, QAccessible::Button);
        }
        if (auto* label = dynamic_cast<TodoMetaLabel*>(child)) {
            // The 4 above and below equal a chip's vertical padding, which keeps labels in step
            // with the chips beside them.
            EXPECT_EQ(label->contentsMargins(), QMargins(0, 4, 0, 4));
            EXPECT_EQ(label->textLabel().textStyle(), TextStyle::footnote);
            EXPECT_EQ(label->colorRole(), ColorRole::secondary);
            if (label->symbol() == QStringLiteral("checklist")) {
                // The row shows just "2 of 5"; the spoken name has to say what is being counted.
                EXPECT_EQ(fixtures::readAccessible(*label).name, QStringLiteral("2 of 5 sub-items done"));
            }
        }
    }
}

TEST_F(TodoCardContentTest, FactsThatDoNotApplyAreLeftOut) {
    struct Case {
        const char* what;
        std::optional<std::string> nudgeStatus;
        TodoProgress progress;
        bool withNote;
        std::vector<std::string> facts;
    };
    // All rows share this time, so the nudge status alone decides whether the bell appears.
    const double nudgeAt = localMs(2025, 12, 17, 9, 5, -5);
    // Of the three statuses tried, pending is the one that gives a bell. A total of 0 drops the
    // checklist, while 0 of 1 keeps it. The note id decides about the note: a title without an id
    // is ignored, and an id without a title falls back to "From a thought".
    const Case cases[] = {
        {"cancelled reminder, no sub-items", "cancelled", {0, 0}, false, {}},
        {"sent reminder", "sent", {0, 1}, false, {"checklist:0 of 1"}},
        {"pending reminder", "pending", {0, 0}, false, {"bell:" + shortTime(nudgeAt)}},
        {"a note title without a note", "sent", {0, 0}, false, {}},
        {"a note without a title", "sent", {0, 0}, true, {"doc.text:From a thought"}},
    };
    for (const Case& c : cases) {
        Todo todo = fixtures::openTodo("todo-1", "Send the slides");
        todo.nudgeAt = nudgeAt;
        todo.nudgeStatus = c.nudgeStatus;
        if (c.withNote) todo.noteId = "note-1";
        TodoCardValues values = valuesOf(todo);
        values.progress = c.progress;
        if (!c.withNote) values.noteTitle = "Offsite";
        const auto content = card(std::move(values));
        EXPECT_EQ(factsOf(*content), c.facts) << c.what;
        // With no facts the row itself is hidden, not merely empty.
        EXPECT_EQ(content->facts().isHidden(), c.facts.empty()) << c.what;
    }
}

TEST_F(TodoCardContentTest, TheCheckIsMadeOnceAndLiesOverTheLeadingCorner) {
    Todo todo = fixtures::openTodo("todo-1", "Send the slides");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // The loop makes one card per direction, and each must account for exactly one check.
        checksMade = 0;
        auto content = card(valuesOf(todo));
        content->setLayoutDirection(direction);
        content->resize(300, content->heightForWidth(300));
        ASSERT_TRUE(fixtures::showAndWait(*content));
        // A second set of values must keep the existing check, so the count below stays at 1.
        content->setValues(valuesOf(todo));
        EXPECT_EQ(checksMade, 1);

        QWidget* check = content->check();
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->parentWidget(), content.get());
        EXPECT_NEAR(fontPixelSize(check->font()), textStyleSize(TextStyle::title3, content->font()), 0.01);
        EXPECT_EQ(check->y(), 0);
        const QRect title = content->title().geometry();
        if (direction == Qt::LeftToRight) {
            EXPECT_EQ(check->x(), 0);
            EXPECT_EQ(title.left(), TodoCardContent::leadingInset);
        } else {
            // QRect::right() is left + width - 1, so a check flush with the right edge of a
            // 300-wide card ends at 299. The title's right end lies leadingInset further in.
            EXPECT_EQ(check->geometry().right(), content->width() - 1);
            EXPECT_EQ(title.right(), content->width() - 1 - TodoCardContent::leadingInset);
        }
    }
}

// Feeds the card values far outside normal use: a title of 100,000 characters, a NaN due time, an
// infinite reminder and dates no calendar holds. It must still measure, paint and accept new
// values.
TEST_F(TodoCardContentTest, ManyTagsAndOddTimesStillMakeACard) {
    Todo todo = fixtures::openTodo("todo-1", std::string(100'000, 'x'));
    todo.dueAt = std::numeric_limits<double>::quiet_NaN();
    todo.createdAt = 1e300;
    todo.completedAt = -1e300;
    todo.nudgeAt = std::numeric_limits<double>::infinity();
    TodoCardValues values = valuesOf(todo);
    for (int i = 0; i < 500; ++i) values.tags.push_back(tagOf("tag-" + std::to_string(i), "t" + std::to_string(i)));
    auto content = card(std::move(values));
    content->resize(320, content->heightForWidth(320));
    EXPECT_EQ(factsOf(*content).size(), 501u);  // the tags and the bell
    EXPECT_FALSE(content->status().text().contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    // Rendering sends the odd values through painting as well, which measuring alone would not
    // reach.
    const QImage picture = fixtures::renderWidget(*content, 1);
    EXPECT_FALSE(picture.isNull());

    todo.status = TodoStatus::done();
    // completedAt is still -1e300. It counts as a completion time, so the line starts with "Done"
    // and does not fall through as it would without one.
    content->setValues(valuesOf(todo));
    EXPECT_TRUE(content->status().text().startsWith(QStringLiteral("Done")));
}
