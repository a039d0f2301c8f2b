// The Today page with more awaits to check on than it shows at once: their
// rows come as the page scrolls to them (by the scroll bar, the wheel over
// the panel, or Tab walking the rows), each in its place, and every one
// opens on Return or a click; the row holding the keyboard keeps it through
// the minute's redraw, and a redraw shows again only what changed.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/screens/awaits/AwaitDetail.hpp"
#include "Vevu/screens/awaits/CheckOnRow.hpp"
#include "Vevu/screens/awaits/RowButton.hpp"
#include "kit/LazyCardList.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/today/TodayScreenTest.hpp"

namespace vevu {
namespace today_long_panels_tests {

constexpr std::size_t awaitCount = 40;

class TodayLongPanelsTest : public fixtures::TodayScreenTest {
protected:
    // Forty awaits to check on, the oldest check first, and the page.
    TodayPlanner& longPage() {
        for (std::size_t i = 0; i < awaitCount; ++i) {
            last_ =
                seedAwait(waiting("Await " + std::to_string(i), now() - static_cast<double>(awaitCount - i) * hourMs));
        }
        held(last_);
        TodayPlanner& page = planner();
        EXPECT_TRUE(waitFor([&] { return page.content().checkOn.size() == awaitCount; }));
        return page;
    }

    static std::vector<std::string> idsOf(const std::vector<Todo>& awaits) {
        std::vector<std::string> ids;
        for (const Todo& todo : awaits) ids.push_back(todo.id);
        return ids;
    }

    // The check-on row whose open button has the keyboard; null when none.
    static CheckOnRow* focusedRow(const TodayPlanner& page) {
        for (QWidget* widget : page.checkOnRows()) {
            auto* row = static_cast<CheckOnRow*>(widget);
            if (&row->openButton() == QApplication::focusWidget()) return row;
        }
        return nullptr;
    }

    static CheckOnRow* rowFor(const TodayPlanner& page, const std::string& id) {
        for (QWidget* widget : page.checkOnRows()) {
            auto* row = static_cast<CheckOnRow*>(widget);
            if (row->todo().id == id) return row;
        }
        return nullptr;
    }

    // The row's open button lies inside what the page's scroll area shows.
    static bool inView(const TodayPlanner& page, const CheckOnRow& row) {
        const QWidget& viewport = *page.scrollArea().viewport();
        const QRect area(row.openButton().mapTo(&viewport, QPoint(0, 0)), row.openButton().size());
        return viewport.rect().contains(area);
    }

    bool opensInTheSheet(TodayPlanner& page, const std::string& id) {
        if (!waitFor([&] { return page.sheet() != nullptr && page.sheet()->isVisible(); })) return false;
        const auto* detail = dynamic_cast<const AwaitDetail*>(page.sheet()->page());
        return page.opened() == TodayOpen::await(id) && detail != nullptr && detail->todoId() == id;
    }

    Todo last_;
};

TEST_F(TodayLongPanelsTest, TabWalksEveryAwaitInOrderAndTheLastOpensOnReturnAfterAMinutesRedraw) {
    TodayPlanner& page = longPage();
    const std::vector<std::string> order = idsOf(page.content().checkOn);
    ASSERT_LT(page.checkOnRows().size(), awaitCount) << "rows far below the view wait until the page nears them";
    // Down to the end and back: the rows at the top now stand in widgets
    // that showed others before.
    QScrollBar& bar = *page.scrollArea().verticalScrollBar();
    bar.setValue(bar.maximum());
    settle();
    bar.setValue(0);
    settle();

    auto* row = static_cast<CheckOnRow*>(page.checkOnRows().front());
    ASSERT_EQ(row->todo().id, order.front());
    row->openButton().setFocus();
    std::vector<std::string> reached{order.front()};
    // Three stops a row: the row itself, "Got it" and "Check again".
    for (std::size_t step = 0; step < 3 * awaitCount + 6 && reached.back() != order.back(); ++step) {
        press(QApplication::focusWidget(), Qt::Key_Tab);
        if (CheckOnRow* focused = focusedRow(page)) {
            reached.push_back(focused->todo().id);
            EXPECT_TRUE(inView(page, *focused)) << focused->todo().id << " is scrolled into view";
        }
    }
    EXPECT_EQ(reached, order);

    CheckOnRow* lastRow = focusedRow(page);
    ASSERT_NE(lastRow, nullptr);
    advance(std::chrono::minutes(1));
    settle();
    EXPECT_EQ(focusedRow(page), lastRow) << "the minute's redraw keeps the row and its keyboard";
    EXPECT_EQ(lastRow->todo().id, order.back());
    press(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(opensInTheSheet(page, order.back()));
}

TEST_F(TodayLongPanelsTest, TheWheelOverThePanelScrollsThePageAndTheRowsComingInOpenOnAClick) {
    TodayPlanner& page = longPage();
    const std::vector<std::string> order = idsOf(page.content().checkOn);
    QScrollBar& bar = *page.scrollArea().verticalScrollBar();
    ASSERT_EQ(bar.value(), 0);

    // A wheel over the panel's rows is left to the page's scroll area.
    QWidget& rows = *page.checkOnList().viewport();
    const QPointF centre = QRectF(rows.rect()).center();
    QWheelEvent wheel(centre, rows.mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&rows, &wheel);
    EXPECT_FALSE(wheel.isAccepted()) << "the panel never scrolls by itself: the page does";

    bar.setValue(bar.maximum());
    settle();
    CheckOnRow* lastRow = rowFor(page, order.back());
    ASSERT_NE(lastRow, nullptr) << "the last await's row is made once the page shows it";
    EXPECT_TRUE(inView(page, *lastRow));
    EXPECT_EQ(lastRow->title().text(), QString::fromStdString("Await " + std::to_string(awaitCount - 1)));
    click(&lastRow->openButton());
    EXPECT_TRUE(opensInTheSheet(page, order.back()));
}

TEST_F(TodayLongPanelsTest, AMinutesRedrawShowsAgainOnlyTheRowsWhoseAwaitOrTextChanged) {
    TodayPlanner& page = longPage();
    LazyCardList& list = page.checkOnList();
    list.resetCounts();
    page.redraw();
    EXPECT_EQ(list.boundCount(), 0U) << "nothing changed, nothing is shown again";

    const Todo front = page.content().checkOn.front();
    CheckOnRow* row = rowFor(page, front.id);
    ASSERT_NE(row, nullptr);
    // Renamed on another device: the pull brings the new title.
    std::vector<Todo> todos = model().todos.get();
    for (Todo& todo : todos) {
        if (todo.id != front.id) continue;
        todo.title = "Await renamed";
        todo.updatedAt = now();
    }
    model().todos.set(todos);
    ASSERT_TRUE(waitFor([&] { return row->title().text() == QStringLiteral("Await renamed"); }))
        << page.content().checkOn.front().title << " / " << row->title().text().toStdString();
    EXPECT_EQ(rowFor(page, front.id), row) << "shown again in the same row";
    EXPECT_EQ(list.boundCount(), 1U) << "and only that one";
}

}  // namespace today_long_panels_tests
}  // namespace vevu
