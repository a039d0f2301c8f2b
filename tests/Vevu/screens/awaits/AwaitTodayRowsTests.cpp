// The await rows of the Today page on the pinned clock: the check-on row's
// line, "Got it" and its "Check again" menu, the sweep row's date choices
// and "Drop it", the just-started mark, and the list of a meeting's awaits.
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/awaits/AwaitActionsMenu.hpp"
#include "Vevu/screens/awaits/CheckOnRow.hpp"
#include "Vevu/screens/awaits/MeetingAwaitsList.hpp"
#include "Vevu/screens/awaits/RowButton.hpp"
#include "Vevu/screens/awaits/SweepRow.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/awaits/AwaitScreenTest.hpp"

namespace vevu {
namespace {

using fixtures::localMs;

class AwaitTodayRowsTest : public fixtures::AwaitScreenTest {
protected:
    // Gives the row a fixed width and its own preferred height, shows it, and hands its ownership
    // to the fixture. The returned reference stays valid until the test ends, even when later rows
    // make the vector grow, because only the pointers move.
    template <class Row>
    Row& shown(std::unique_ptr<Row> row) {
        row->resize(420, row->sizeHint().height());
        row->show();
        settle();
        rows_.push_back(std::unique_ptr<QWidget>(row.release()));
        return static_cast<Row&>(*rows_.back());
    }

    // Holds rows of different types by their common base; deleting them this way works because
    // QWidget's destructor is virtual.
    std::vector<std::unique_ptr<QWidget>> rows_;
    int opened_ = 0;
};

// The check date lies a day before the pinned Monday 14 December, which gives "check overdue since
// dec 13", while the wait itself began two days ago.
TEST_F(AwaitTodayRowsTest, ACheckOnRowOpensItsAwaitAndReadsItsCheckOnLine) {
    const VaultPerson mia = seedPerson("Mia Chen");
    const Todo await = seedWaiting("Contract", now() - dayMs, {mia.id});
    CheckOnRow& row = shown(std::make_unique<CheckOnRow>(model(), await, now(), [this] { ++opened_; }));
    EXPECT_EQ(row.line().text(), QStringLiteral("Waiting on Mia · 2 days · check overdue since dec 13"));
    EXPECT_EQ(readingOf(row.openButton()).name, QStringLiteral("Contract, ") + row.line().text());
    click(&row.openButton());
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(row.gotItButton().text(), QStringLiteral("Got it"));
    // The row offers the three fixed days but not the "Pick a date…" entry found on the await's
    // own page.
    EXPECT_EQ(menuTexts(row.checkAgainButton().menu()),
              (QStringList{QStringLiteral("Tomorrow"), QStringLiteral("In 3 days"), QStringLiteral("Next week")}));
    AwaitActionsMenu* menu = row.popUpMenu(row.mapToGlobal(row.rect().center()));
    EXPECT_EQ(menuTexts(menu).front(), QStringLiteral("Got it")) << "the context menu is the await's actions";
    menu->close();
}

// Answering ends the await, so its mark goes. Checking again leaves it waiting, so its mark stays.
TEST_F(AwaitTodayRowsTest, GotItClearsTheJustStartedMarkAndCheckingAgainKeepsIt) {
    const Todo answered = seedWaiting("Contract", now() - dayMs);
    const Todo chased = seedWaiting("Deck", now() - dayMs);
    CheckOnRow& answerRow = shown(std::make_unique<CheckOnRow>(model(), answered, now(), [] {}));
    CheckOnRow& chaseRow = shown(std::make_unique<CheckOnRow>(model(), chased, now(), [] {}));

    model().justStartedAwaitId.set(answered.id);
    click(&answerRow.gotItButton());
    // Checked straight after the click, without waiting, so the mark has to be cleared at once and
    // not when the write lands.
    EXPECT_FALSE(model().justStartedAwaitId.get().has_value());
    EXPECT_TRUE(waitFor([&] { return statusOf(answered.id) == "done"; }));

    model().justStartedAwaitId.set(chased.id);
    ASSERT_TRUE(triggerMenu(chaseRow.checkAgainButton().menu(), QStringLiteral("Tomorrow")));
    EXPECT_EQ(model().justStartedAwaitId.get(), chased.id);
    ASSERT_TRUE(waitFor([&] { return modelTodo(chased.id)->followUpCount.value_or(0) == 1; }));
    // Counted from today and not from the overdue date: the 14th plus one day is the 15th, whereas
    // a day after the old date of the 13th would be today.
    EXPECT_EQ(modelTodo(chased.id)->followUpAt, localMs(2026, 12, 15, 8, 0, -5));
}

// Giving a parked await its first date is not a chase, so followUpCount stays at 0, unlike "Check
// again" on the check-on row.
TEST_F(AwaitTodayRowsTest, ASweepRowDatesWithoutCountingAChaseAtTheReminderHour) {
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    // Differs from the hour of 8 used elsewhere, so a row that ignored the setting would fail the
    // check on the written time.
    snapshot.settings.defaultReminderHour = 17;
    model().remoteSnapshot.set(std::move(snapshot));
    const Todo await = seedWaiting("Photos", std::nullopt);
    SweepRow& row = shown(std::make_unique<SweepRow>(model(), await, now(), [this] { ++opened_; }));
    EXPECT_EQ(row.summary().text(), QStringLiteral("Parked · 2 days"));
    std::vector<QString> texts;
    for (const QPushButton* button : row.choiceButtons()) texts.push_back(button->text());
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("Tomorrow"), QStringLiteral("In 3 days"),
                                           QStringLiteral("Next week")}));
    EXPECT_EQ(row.dropButton().text(), QStringLiteral("Drop it"));
    EXPECT_EQ(row.contextMenuPolicy(), Qt::DefaultContextMenu);

    // The third choice is "Next week": seven days after Monday the 14th is the 21st, here at
    // 17:00.
    click(row.choiceButtons()[2]);
    ASSERT_TRUE(waitFor([&] { return modelTodo(await.id)->followUpAt.has_value(); }));
    EXPECT_EQ(modelTodo(await.id)->followUpAt, localMs(2026, 12, 21, 17, 0, -5));
    EXPECT_EQ(modelTodo(await.id)->followUpCount.value_or(0), 0);
    click(&row.openButton());
    EXPECT_EQ(opened_, 1);
}

TEST_F(AwaitTodayRowsTest, DropItEndsTheAwaitAndClearsItsMark) {
    const Todo await = seedWaiting("Photos", std::nullopt);
    SweepRow& row = shown(std::make_unique<SweepRow>(model(), await, now(), [] {}));
    model().justStartedAwaitId.set(await.id);
    click(&row.dropButton());
    // As with "Got it", the mark is gone as soon as the click returns, ahead of the write that
    // sets the status.
    EXPECT_FALSE(model().justStartedAwaitId.get().has_value());
    EXPECT_TRUE(waitFor([&] { return statusOf(await.id) == "dismissed"; }));
}

TEST_F(AwaitTodayRowsTest, AMeetingListOpensEachAwaitAndCountsTheRest) {
    const Todo first = fixtures::openTodo("await-a", "Contract");
    const Todo second = fixtures::openTodo("await-b", "Deck");
    struct Case {
        std::int64_t more;
        std::optional<QString> moreText;
    };
    // No remaining awaits means no label at all instead of "and 0 more"; with 2 the label reads
    // "and 2 more".
    for (const Case& c : {Case{0, std::nullopt}, Case{2, QStringLiteral("and 2 more")}}) {
        // The list's callback refers to this vector while the list itself lives on in rows_ after
        // the pass, so a list may be clicked only within the pass that made it.
        std::vector<std::string> opened;
        const MeetingAwaits awaits{.items = {{first, "Still waiting on Ann: Contract (2 days)"},
                                             {second, "Still waiting on Ann: Deck (1 day)"}},
                                   .more = c.more};
        MeetingAwaitsList& list = shown(
            std::make_unique<MeetingAwaitsList>(awaits, [&opened](const std::string& id) { opened.push_back(id); }));
        EXPECT_EQ(readingOf(list).name, QStringLiteral("Awaits for this meeting"));
        ASSERT_EQ(list.itemButtons().size(), 2u);
        EXPECT_EQ(readingOf(*list.itemButtons()[1]).name, QStringLiteral("Still waiting on Ann: Deck (1 day)"));
        // Clicked in reverse order, so the result shows that each button carries the id of its own
        // await.
        click(list.itemButtons()[1]);
        click(list.itemButtons()[0]);
        EXPECT_EQ(opened, (std::vector<std::string>{"await-b", "await-a"}));
        EXPECT_EQ(list.moreLabel() != nullptr, c.moreText.has_value());
        if (c.moreText) {
            EXPECT_EQ(list.moreLabel()->text(), *c.moreText);
        }
    }
}

}  // namespace
}  // namespace vevu
