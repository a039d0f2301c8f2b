// The Today page's rows and card by themselves: the pressure card's two
// looks and its actions, a commitment's reason and decisions, the schedule
// row's place mark, colour bar and join-link rule, a memory's body.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/today/CommitmentRow.hpp"
#include "Vevu/screens/today/MemoryRow.hpp"
#include "Vevu/screens/today/PressureCard.hpp"
#include "Vevu/screens/today/ScheduleRow.hpp"
#include "kit/Colors.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/today/TodayScreenTest.hpp"

namespace vevu {
namespace today_rows_tests {

using fixtures::localMs;

// Each test builds one widget on the fixture's model, passes it to shown() to be laid out, and
// then drives it with clicks, keys or a further show() call. The rows have no parent widget, so
// rows_ owns them. As a member of the derived class it is destroyed before the base fixture's own
// members, which means a row never outlives the fixture state it was built on.
class TodayRowsTest : public fixtures::TodayScreenTest {
protected:
    template <class Row>
    Row& shown(std::unique_ptr<Row> row) {
        row->resize(480, row->sizeHint().height());
        // The call without arguments is looked up on Row, so a row type that declares its own
        // show(...) must still offer this one, or C++ name hiding stops the template from
        // compiling.
        row->show();
        settle();
        rows_.push_back(std::unique_ptr<QWidget>(row.release()));
        // The cast is sound because the last element is the Row just pushed. The reference stays
        // good when later calls grow the vector, since only the pointers move, not the widgets.
        return static_cast<Row&>(*rows_.back());
    }

    // Only the place and the link vary between tests. The account id is fixed because the colour
    // test keys its map by "account-1".
    static CalendarEvent meeting(std::optional<std::string> location, std::optional<std::string> url) {
        CalendarEvent event;
        event.id = "event-1";
        event.accountId = "account-1";
        event.title = "Review";
        event.startAt = localMs(2026, 12, 14, 11, 0, -5);
        event.endAt = localMs(2026, 12, 14, 12, 0, -5);
        event.location = std::move(location);
        event.url = std::move(url);
        return event;
    }

    std::vector<std::unique_ptr<QWidget>> rows_;
};

TEST_F(TodayRowsTest, APressureCardAboutATodoNamesItInItsActionsAndFilesThem) {
    // Due two days before now, so the later check that dueAt is past now can't hold until the move
    // has been filed.
    const Todo todo = held(seedTodo("Call the bank", now() - 2 * dayMs));
    const TodayPressure pressing{TodayPressure::Kind::pressure, "Call the bank is overdue", "Two days late."};
    PressureCard& card = shown(std::make_unique<PressureCard>(model(), pressing, todo));
    EXPECT_TRUE(card.emphasised());
    ASSERT_TRUE(card.actions().isVisibleTo(&card));
    EXPECT_EQ(readingOf(card.markDoneButton()).name, QStringLiteral("Mark done, Call the bank"));
    EXPECT_EQ(readingOf(card.tomorrowButton()).name, QStringLiteral("Move to tomorrow, Call the bank"));

    click(&card.tomorrowButton());
    ASSERT_TRUE(waitFor([&] { return modelTodo(todo.id)->dueAt > now(); }));
    click(&card.markDoneButton());
    EXPECT_TRUE(waitFor([&] { return statusOf(todo.id) == "done"; }));
}

TEST_F(TodayRowsTest, ACalmCardOrOneAboutNoTodoShowsNoButtons) {
    const TodayPressure calm{TodayPressure::Kind::calm, "A clear day", "Nothing presses."};
    PressureCard& card = shown(std::make_unique<PressureCard>(model(), calm, std::nullopt));
    EXPECT_FALSE(card.emphasised());
    EXPECT_EQ(card.title().text(), QStringLiteral("A clear day"));
    EXPECT_EQ(card.body().text(), QStringLiteral("Nothing presses."));
    EXPECT_FALSE(card.actions().isVisibleTo(&card));
    card.show({TodayPressure::Kind::pressure, "Busy", "Back to back."}, std::nullopt);
    EXPECT_TRUE(card.emphasised());
    EXPECT_FALSE(card.actions().isVisibleTo(&card));
}

TEST_F(TodayRowsTest, ACommitmentShowsTheDecisionsOnlyWhenSuggestedAndOpensOnAClickAnywhere) {
    Todo proposed = fixtures::openTodoMadeAt(now() - hourMs, "todo-proposed", "Book the venue");
    proposed.status = TodoStatus::proposed();
    held(seedTodo(proposed));
    int opened = 0;
    TodayCommitment commitment{.todo = proposed, .reason = "Suggested", .sourceLabel = "Email", .suggested = true};
    CommitmentRow& row = shown(std::make_unique<CommitmentRow>(
        model(), commitment, now(), calendar(), [&] { ++opened; }, screenParts()));
    ASSERT_NE(row.proposedActions(), nullptr);
    EXPECT_EQ(row.source().text(), QStringLiteral("Email"));
    // A corner of the row that no button covers.
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(row.width() - 2, row.height() - 2));
    EXPECT_TRUE(waitFor([&] { return opened == 1; }));
    // The count carries on from the corner click, so reaching 2 shows that the title button opens
    // the commitment too.
    click(&row.titleButton());
    EXPECT_TRUE(waitFor([&] { return opened == 2; }));

    commitment.suggested = false;
    row.show(commitment, now(), calendar());
    EXPECT_EQ(row.proposedActions(), nullptr);
}

TEST_F(TodayRowsTest, AScheduleRowMarksItsPlaceByWhetherItHasAJoinLink) {
    struct Case {
        const char* what;
        std::optional<std::string> location;
        std::optional<std::string> url;
        std::optional<QString> symbol;
    };
    // The first two cases share "Room 4" and differ only in the link, so the change from pin to
    // video comes from the link alone. An empty symbol means that no place label is made at all.
    const std::vector<Case> cases{{"a room", "Room 4", std::nullopt, QStringLiteral("mappin")},
                                  {"a call", "Room 4", "https://meet.example.com/x", QStringLiteral("video")},
                                  {"nowhere", std::nullopt, std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        ScheduleRow& row = shown(std::make_unique<ScheduleRow>(
            model(), ScheduleRow::Shown{.event = meeting(c.location, c.url), .now = now()}, calendar(),
            [](const std::string&) {}));
        if (c.symbol) {
            // The assertion guards the dereference on the next line. A failure ends the whole
            // test, so the remaining cases don't run.
            ASSERT_NE(row.placeLabel(), nullptr) << c.what;
            EXPECT_EQ(row.placeLabel()->symbol(), *c.symbol) << c.what;
        } else {
            EXPECT_EQ(row.placeLabel(), nullptr) << c.what;
        }
    }
}

TEST_F(TodayRowsTest, AColourThatIsNoHexadecimalColourGivesTheAccentBar) {
    // The key matches the account id that meeting() gives its event; with another key the text
    // that isn't a colour would not be tried.
    model().calendarColors.set({{"account-1", "not a colour"}});
    ScheduleRow& row = shown(std::make_unique<ScheduleRow>(
        model(), ScheduleRow::Shown{.event = meeting(std::nullopt, std::nullopt), .now = now()}, calendar(),
        [](const std::string&) {}));
    EXPECT_EQ(row.barColor(), roleColor(ColorRole::accent, row));
    model().calendarColors.set({{"account-1", "#2a9d8f"}});
    // The row is shown again after the map changes, so the valid colour is read on a reused row
    // that had fallen back to the accent.
    row.show({.event = meeting(std::nullopt, std::nullopt), .now = now()}, calendar());
    EXPECT_EQ(row.barColor(), QColor(QStringLiteral("#2a9d8f")));
}

TEST_F(TodayRowsTest, OnlyAWebLinkOfAnOwnEventIsEverJoined) {
    struct Case {
        std::optional<std::string> url;
        bool reference;
        std::optional<std::string> joined;
    };
    // The first and third cases have the same link and differ only in the reference flag, so the
    // flag alone turns the result to none. The others keep the flag off and vary the scheme: http
    // and https come back unchanged, while file, javascript, vevu and a missing link give nothing.
    const std::vector<Case> cases{
        {"https://meet.example.com/x", false, "https://meet.example.com/x"},
        {"http://meet.example.com/x", false, "http://meet.example.com/x"},
        {"https://meet.example.com/x", true, std::nullopt},
        {"file:///etc/passwd", false, std::nullopt},
        {"javascript:alert(1)", false, std::nullopt},
        {"vevu://note/1", false, std::nullopt},
        {std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScheduleRow::joinLink(meeting(std::nullopt, c.url), c.reference), c.joined)
            << c.url.value_or("none") << (c.reference ? " (reference)" : "");
    }
}

TEST_F(TodayRowsTest, AMemoryShowsItsBodyOnlyWhenItSaysMoreThanTheTitle) {
    int opened = 0;
    // The body starts equal to the title, then becomes empty, then differs. The first two hide the
    // label and only "Account numbers" shows it, all on one row, so a hidden label must also be
    // able to come back.
    MemoryRow& row = shown(std::make_unique<MemoryRow>(
        TodayMemory{.noteId = "note-1", .title = "Bank notes", .body = "Bank notes"}, [&] { ++opened; }));
    EXPECT_FALSE(row.body().isVisibleTo(&row));
    row.show({.noteId = "note-1", .title = "Bank notes", .body = ""});
    EXPECT_FALSE(row.body().isVisibleTo(&row));
    row.show({.noteId = "note-1", .title = "Bank notes", .body = "Account numbers"});
    EXPECT_TRUE(row.body().isVisibleTo(&row));
    EXPECT_EQ(readingOf(row).name, QStringLiteral("Bank notes, Account numbers"));
    // The callback was given only at construction, so this also shows that it survives the show()
    // calls above.
    press(&row, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return opened == 1; }));
}

}  // namespace today_rows_tests
}  // namespace vevu
