// The lazy card list through real widgets: line edits as rows, so a row can
// hold the keyboard focus and a caret. Only the rows near the viewport get
// widgets, which are recycled while scrolling and rebound only when their
// revision changes; the view stays on the row the user looks at across
// updates; the focused row keeps its widget, focus and caret while its key
// lives, through a seeded random run of inserts, removes, moves and updates.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kit/LazyCardList.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace lazy_card_list_tests {

struct Item {
    std::string key;
    std::string text;
    int height = 40;
    std::uint64_t revision = 0;
};

// A row that shows an item's text at the item's height.
class Row final : public QLineEdit {
public:
    explicit Row(const Item& item) { show(item); }
    void show(const Item& item) {
        setText(QString::fromStdString(item.text));
        setFixedHeight(item.height);
        key = item.key;
    }
    std::string key;
};

class LazyCardListTest : public fixtures::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        makeList(false);
    }

    // The list, reading the rows' revisions or asking the delegate for those
    // of the rows with widgets (counted).
    void makeList(bool askRevisions) {
        LazyCardList::Delegate delegate{
            .make = [this](std::size_t i) { return new Row(items[i]); },
            .bind = [this](std::size_t i, QWidget& row) { static_cast<Row&>(row).show(items[i]); },
            .revision = {}};
        if (askRevisions) {
            delegate.revision = [this](std::size_t i) {
                ++revisionsAsked;
                return items[i].revision;
            };
        }
        list = std::make_unique<LazyCardList>(std::move(delegate));
        list->setOverscan(100);
        list->resize(300, 400);
    }

    static std::vector<Item> numbered(int count, int height = 40) {
        std::vector<Item> made;
        for (int i = 0; i < count; ++i)
            made.push_back({"k" + std::to_string(i), "row " + std::to_string(i), height, 0});
        return made;
    }
    void apply() {
        std::vector<LazyRow> rows;
        for (const Item& item : items) rows.push_back({item.key, item.revision, 0});
        list->setRows(rows);
    }
    void showList() {
        ASSERT_TRUE(fixtures::showAndWait(*list));
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isActiveWindow(); }, 5000));
    }
    [[nodiscard]] Row& row(const std::string& key) const {
        auto* found = dynamic_cast<Row*>(list->widgetFor(key));
        if (found == nullptr) throw std::runtime_error("no widget for " + key);
        return *found;
    }
    [[nodiscard]] std::vector<std::string> itemKeys() const {
        std::vector<std::string> keys;
        for (const Item& item : items) keys.push_back(item.key);
        return keys;
    }
    // Every live row shows its own item and lies below the one before it.
    void expectLiveRowsTrue(const std::string& keptAway = {}) const {
        int lastY = -1'000'000;
        std::set<QWidget*> widgets;
        for (const std::string& key : list->liveKeys()) {
            const auto index = list->indexOf(key);
            ASSERT_TRUE(index);
            Row& shown = row(key);
            EXPECT_TRUE(widgets.insert(&shown).second) << "one widget for two rows";
            EXPECT_EQ(shown.key, key);
            EXPECT_EQ(shown.text().toStdString(), items[*index].text) << key;
            EXPECT_TRUE(shown.isVisibleTo(list->viewport()));
            if (key == keptAway) continue;
            EXPECT_GE(shown.y(), lastY) << key;
            lastY = shown.y();
        }
    }

    // Inserts, removes, moves, updates and scrolls at random; the focused
    // row keeps its widget, focus and caret while its key lives.
    void runSeededChanges();

    std::vector<Item> items;
    std::unique_ptr<LazyCardList> list;
    std::size_t revisionsAsked = 0;
};

TEST_F(LazyCardListTest, OnlyRowsNearTheViewportGetWidgetsAndScrollingRecyclesThem) {
    items = numbered(10'000);
    list->setEstimatedRowHeight(40);
    showList();
    apply();
    // 400 points of viewport and 100 above and below, rows 40 apart.
    EXPECT_LE(list->liveKeys().size(), 17U);
    EXPECT_EQ(list->liveKeys().front(), "k0");
    EXPECT_EQ(list->contentHeight(), 10'000 * 40);

    const std::size_t madeAtStart = list->madeCount();
    for (int step = 0; step < 300; ++step) list->setScrollOffset(list->scrollOffset() + 60);
    EXPECT_EQ(list->scrollOffset(), 300 * 60);
    EXPECT_LE(list->madeCount(), madeAtStart + 12) << "rows scrolled in take the widgets of rows scrolled out";
    EXPECT_GT(list->boundCount(), 400U);
    EXPECT_LE(list->liveKeys().size(), 17U);
    const auto first = list->indexOf(list->liveKeys().front());
    EXPECT_NEAR(static_cast<double>(*first), (300.0 * 60 - 100) / 40, 1.0);
    expectLiveRowsTrue();
}

TEST_F(LazyCardListTest, HeightsAreMeasuredAndRowsNeverMeasuredCountWithTheEstimate) {
    items = numbered(6);
    for (std::size_t i = 0; i < items.size(); ++i) items[i].height = 30 + static_cast<int>(i) * 10;
    list->setSpacing(12);
    list->setMargins(QMargins(14, 14, 14, 14));
    showList();
    apply();
    // 30..80 tall, 12 apart, 14 around: every row is in view and measured.
    EXPECT_EQ(list->contentHeight(), 14 + (30 + 40 + 50 + 60 + 70 + 80) + 5 * 12 + 14);
    EXPECT_EQ(list->rowTop(3), 14 + 30 + 40 + 50 + 3 * 12);
    EXPECT_EQ(row("k3").geometry(), QRect(14, list->rowTop(3), list->viewport()->width() - 28, 60))
        << "rows take the viewport's width less the margins";

    items = numbered(1000, 50);
    for (Item& item : items) item.revision = 1;
    apply();
    EXPECT_EQ(list->rowHeight(999), 55) << "never measured: the mean of the measured rows";
}

TEST_F(LazyCardListTest, OnlyRowsWhoseRevisionChangedAreBoundAgain) {
    items = numbered(100);
    list->setEstimatedRowHeight(40);
    showList();
    apply();
    list->resetCounts();
    QWidget* before = &row("k3");
    items[3].text = "edited";
    items[3].revision = 1;
    items[5].text = "changed without a new revision";
    apply();
    EXPECT_EQ(list->boundCount(), 1U);
    EXPECT_EQ(list->updatedCount(), 1U);
    EXPECT_EQ(list->madeCount(), 0U);
    EXPECT_EQ(&row("k3"), before);
    EXPECT_EQ(row("k3").text(), "edited");
    EXPECT_EQ(row("k5").text(), "row 5");
}

TEST_F(LazyCardListTest, RevisionsAskedForAreAskedOnlyForRowsWithWidgets) {
    makeList(true);
    items = numbered(5000);
    list->setEstimatedRowHeight(40);
    showList();
    apply();
    const std::size_t live = list->liveKeys().size();
    EXPECT_LE(revisionsAsked, 3 * live) << "not one per row of the list";

    // An edit in view and one far below, told by the same rows again.
    list->resetCounts();
    revisionsAsked = 0;
    QWidget* before = &row("k3");
    items[3].text = "edited";
    items[3].revision = 1;
    items[4000].text = "edited far below";
    items[4000].height = 90;
    items[4000].revision = 1;
    list->reviseRows();
    EXPECT_EQ(revisionsAsked, live);
    EXPECT_EQ(list->updatedCount(), 1U);
    EXPECT_EQ(list->madeCount(), 0U);
    EXPECT_EQ(&row("k3"), before);
    EXPECT_EQ(row("k3").text(), "edited");

    // The row far below shows its edit and its new height once in view,
    // though it had been measured before with its old revision.
    ASSERT_TRUE(list->scrollToRow("k4000"));
    EXPECT_EQ(row("k4000").text(), "edited far below");
    items[4000].text = "edited again";
    items[4000].height = 50;
    items[4000].revision = 2;
    list->setScrollOffset(0);
    apply();
    ASSERT_TRUE(list->scrollToRow("k4000"));
    EXPECT_EQ(row("k4000").text(), "edited again");
    EXPECT_EQ(list->rowHeight(4000), 50);
    expectLiveRowsTrue();
}

TEST_F(LazyCardListTest, NothingIsMadeBeforeTheListHasASize) {
    // A list inside a column that its window has not laid out yet.
    QWidget column;
    auto* inside = new LazyCardList({.make = [this](std::size_t i) { return new Row(items[i]); },
                                     .bind = [this](std::size_t i, QWidget& r) { static_cast<Row&>(r).show(items[i]); },
                                     .revision = {}},
                                    &column);
    items = numbered(100);
    std::vector<LazyRow> rows;
    for (const Item& item : items) rows.push_back({item.key, 0, 0});
    inside->setRows(rows);
    EXPECT_EQ(inside->madeCount(), 0U);
    inside->setGeometry(0, 0, 300, 200);
    column.resize(300, 200);
    ASSERT_TRUE(fixtures::showAndWait(column));
    EXPECT_GT(inside->madeCount(), 0U);
    EXPECT_EQ(inside->madeCount(), inside->liveKeys().size()) << "each row made once, at its width";
    EXPECT_EQ(inside->widgetFor("k0")->width(), inside->viewport()->width());
}

TEST_F(LazyCardListTest, TheRowAtTheTopStaysPutWhenRowsAboveItComeGoOrGrow) {
    items = numbered(2000);
    list->setEstimatedRowHeight(40);
    showList();
    apply();
    ASSERT_TRUE(list->scrollToRow("k1000"));
    list->setScrollOffset(list->rowTop(1000) + 15);
    const std::vector<std::string> shownBefore = list->liveKeys();
    QWidget* anchor = &row("k1000");
    const int y = anchor->y();

    // Ten new rows at the top, one gone above, one above twice as tall.
    for (int i = 0; i < 10; ++i) items.insert(items.begin(), Item{"new" + std::to_string(i), "new", 40, 0});
    items.erase(items.begin() + 20);
    items[30].height = 80;
    items[30].revision = 1;
    apply();
    EXPECT_EQ(&row("k1000"), anchor) << "a kept row keeps its widget";
    EXPECT_EQ(anchor->y(), y);
    EXPECT_EQ(list->liveKeys(), shownBefore);
    expectLiveRowsTrue();

    // The row at the top goes: the next one that stayed takes its place.
    items.erase(std::find_if(items.begin(), items.end(), [](const Item& item) { return item.key == "k1000"; }));
    apply();
    EXPECT_EQ(list->scrollOffset(), list->rowTop(*list->indexOf("k1001")));
    expectLiveRowsTrue();
}

TEST_F(LazyCardListTest, AtTheTopANewFirstRowShows) {
    items = numbered(50);
    showList();
    apply();
    items.insert(items.begin(), Item{"fresh", "fresh", 40, 0});
    apply();
    EXPECT_EQ(list->scrollOffset(), 0);
    EXPECT_EQ(list->liveKeys().front(), "fresh");
    EXPECT_EQ(row("fresh").y(), 0);
}

TEST_F(LazyCardListTest, RowsFollowANewOrderAndARepeatedKeyShowsItsFirstRow) {
    items = numbered(8);
    showList();
    apply();
    std::reverse(items.begin(), items.end());
    items.push_back(Item{"k3", "a second k3", 40, 0});
    apply();
    std::vector<std::string> expected = itemKeys();
    expected.pop_back();
    EXPECT_EQ(list->liveKeys(), expected);
    EXPECT_EQ(row("k3").text(), "row 3");
    expectLiveRowsTrue();
}

TEST_F(LazyCardListTest, UpAndDownMoveTheFocusAlongTheRowsAndScrollToIt) {
    items = numbered(40);
    std::vector<std::string> reported;
    list->setArrowKeysMoveFocus([&](const std::string& key) { reported.push_back(key); });
    showList();
    apply();
    ASSERT_TRUE(list->focusRow("k8"));
    for (int i = 0; i < 6; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(dynamic_cast<Row*>(QApplication::focusWidget())->key, "k14");
    const QRect shown = row("k14").geometry();
    EXPECT_TRUE(list->viewport()->rect().contains(shown)) << "scrolled into view";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(reported.back(), "k13");
    EXPECT_EQ(reported.size(), 7U);

    ASSERT_TRUE(list->focusRow("k39"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(dynamic_cast<Row*>(QApplication::focusWidget())->key, "k39") << "the last row keeps the focus";
}

TEST_F(LazyCardListTest, TheFocusedRowKeepsItsWidgetFocusAndCaretWhenScrolledFarAway) {
    items = numbered(3000);
    showList();
    apply();
    ASSERT_TRUE(list->focusRow("k2"));
    Row& focused = row("k2");
    focused.setCursorPosition(3);
    focused.setSelection(1, 2);

    list->setScrollOffset(2000 * 40);
    EXPECT_EQ(list->widgetFor("k2"), &focused);
    EXPECT_TRUE(focused.hasFocus());
    EXPECT_EQ(focused.selectionStart(), 1);
    EXPECT_FALSE(list->viewport()->rect().intersects(focused.geometry())) << "kept out of sight";

    // Its key goes: the widget goes back to the pool with the focus.
    items.erase(items.begin() + 2);
    apply();
    EXPECT_EQ(list->widgetFor("k2"), nullptr);
    EXPECT_FALSE(focused.isVisible());
}

TEST_F(LazyCardListTest, ASeededRunOfChangesKeepsTheFocusedRowAndShowsEveryRowRight) { runSeededChanges(); }

TEST_F(LazyCardListTest, ASeededRunOfChangesWithRevisionsAskedForKeepsEveryRowRight) {
    makeList(true);
    runSeededChanges();
}

void LazyCardListTest::runSeededChanges() {
    items = numbered(200, 40);
    std::mt19937 random(20261216);
    for (Item& item : items) item.height = 30 + static_cast<int>(random() % 60);
    showList();
    apply();
    int nextKey = 1000;
    std::string focusedKey = "k20";
    ASSERT_TRUE(list->focusRow(focusedKey));
    Row* focused = &row(focusedKey);
    focused->setCursorPosition(2);

    const auto pick = [&](std::size_t size) { return static_cast<std::size_t>(random() % size); };
    for (int step = 0; step < 400; ++step) {
        switch (random() % 5) {
            case 0: {  // insert
                const std::size_t at = pick(items.size() + 1);
                items.insert(
                    items.begin() + static_cast<std::ptrdiff_t>(at),
                    Item{"k" + std::to_string(nextKey++), "inserted", 30 + static_cast<int>(random() % 60), 0});
                break;
            }
            case 1: {  // remove, never the focused row until late in the run
                const std::size_t at = pick(items.size());
                if (items[at].key == focusedKey && step < 350) break;
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            }
            case 2: {  // move
                const std::size_t from = pick(items.size());
                Item moved = items[from];
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(pick(items.size() + 1)), moved);
                break;
            }
            case 3: {  // update text and height
                Item& item = items[pick(items.size())];
                item.text = "updated " + std::to_string(step);
                item.height = 30 + static_cast<int>(random() % 60);
                ++item.revision;
                break;
            }
            default:  // scroll somewhere
                list->setScrollOffset(
                    static_cast<int>(random() % static_cast<unsigned>(std::max(list->contentHeight(), 1))));
                continue;
        }
        if (items.empty()) items = numbered(1);
        apply();
        expectLiveRowsTrue(focusedKey);
        const bool alive = list->indexOf(focusedKey).has_value();
        if (alive) {
            ASSERT_EQ(list->widgetFor(focusedKey), focused) << "step " << step;
            ASSERT_TRUE(focused->hasFocus()) << "step " << step;
            // Updates of the focused row rewrite its text; its caret is its own.
            if (focused->text().startsWith("row")) {
                EXPECT_EQ(focused->cursorPosition(), 2) << "step " << step;
            }
        }
    }
}

}  // namespace lazy_card_list_tests
}  // namespace vevu
