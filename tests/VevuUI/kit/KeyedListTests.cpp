// The keyed list through real widgets: rows kept by key across inserts,
// removals, moves and updates, with the focused row's widget, focus and
// caret intact; dropped rows hidden at once and deleted later; repeated
// keys; rows their maker hid; the tab order following the rows.
#include "kit/KeyedList.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace keyed_list_tests {

struct Item {
    std::string key;
    std::string value;
};

// A row as the app's lists have them: a field the user types in (never
// touched by updates) and a label that shows the item.
class Row : public QWidget {
public:
    explicit Row(const Item& item) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(field);
        layout->addWidget(label);
        field->setAccessibleName(QString::fromStdString(item.key));
        // The row presents its first item itself, so a fresh row already has updates at 1 and a
        // row kept through one more reconcile reads 2.
        present(item);
    }
    void present(const Item& item) {
        label->setText(QString::fromStdString(item.value));
        ++updates;
    }
    QLineEdit* field = new QLineEdit(this);
    QLabel* label = new QLabel(this);
    int updates = 0;
};

// Each test gets a fresh list as a child of its own window, which deletes it. Tests that look at
// visibility, focus or positions first put the list into a layout and show the window.
class KeyedListTest : public fixtures::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        window.resize(300, 600);
        made = 0;
    }

    // Hands reconcile its three callbacks: one reads the key, one makes a row for a new key and
    // counts it in made, one updates a kept row. The cast in the last relies on the rows being
    // Rows.
    void show(const std::vector<Item>& items) {
        list->reconcile(
            items, [](const Item& item) { return item.key; },
            [this](const Item& item) {
                ++made;
                return new Row(item);
            },
            [](QWidget& row, const Item& item) { static_cast<Row&>(row).present(item); });
    }
    [[nodiscard]] Row* row(const std::string& key) const { return list->rowAs<Row>(key); }
    // Delivers the pending deleteLater events without running the rest of the event loop, so a
    // test chooses the moment when dropped rows die.
    static void deleteDropped() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QWidget window;
    KeyedList* list = new KeyedList(0, &window);
    int made = 0;
};

std::vector<std::string> keysOf(const std::vector<Item>& items) {
    std::vector<std::string> keys;
    for (const Item& item : items) keys.push_back(item.key);
    return keys;
}

// Applies 400 random edits to a plain vector, which is the model the list is compared with after
// each step. While the focused key lives, focus and caret must stay on the same widget; once it is
// gone, another row takes the part.
TEST_F(KeyedListTest, ASeededRunKeepsTheFocusedRowItsFocusAndItsCaretWhileItsKeyLives) {
    (new QHBoxLayout(&window))->addWidget(list);
    ASSERT_TRUE(fixtures::showAndWait(window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 5000));

    // The fixed seed repeats the same edits on each run; another standard library may still draw
    // differently in pick's distribution.
    std::mt19937 random(20261218);
    std::vector<Item> items;
    int nextKey = 0;
    const auto newItem = [&] {
        // nextKey only goes up, so a removed key never comes back and a later insert can't pass
        // for the focused row.
        const std::string key = "k" + std::to_string(nextKey++);
        return Item{key, key + " v0"};
    };
    for (int i = 0; i < 8; ++i) items.push_back(newItem());
    show(items);

    std::string focusedKey;
    QPointer<Row> focusedRow;
    int caret = 0;
    // Draws an index from 0 to bound - 1. bound must be at least 1, since 0 - 1 would wrap round
    // to the largest size_t.
    const auto pick = [&](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    const auto focusSomeRow = [&] {
        if (items.empty()) return;
        focusedKey = items[pick(items.size())].key;
        focusedRow = row(focusedKey);
        focusedRow->field->setText(QString::fromStdString("typed into " + focusedKey));
        focusedRow->field->setFocus();
        // setText leaves the cursor at the end, so the caret is placed after it. The + 1 admits
        // the place behind the last character: "typed into k3" has 13 characters and 14 caret
        // places, 0 to 13.
        caret = static_cast<int>(pick(static_cast<std::size_t>(focusedRow->field->text().size()) + 1));
        focusedRow->field->setCursorPosition(caret);
    };
    focusSomeRow();

    int survivedChecks = 0;
    for (int step = 0; step < 400; ++step) {
        const std::size_t op = pick(4);
        // Below three items each step inserts, so the list never shrinks under two. At 40 an
        // insert is passed over and falls through to the last branch, which changes a value
        // instead.
        if ((op == 0 || items.size() < 3) && items.size() < 40) {
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(pick(items.size() + 1)), newItem());
        } else if (op == 1 && !items.empty()) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(pick(items.size())));
        } else if (op == 2 && items.size() > 1) {
            const std::size_t from = pick(items.size());
            Item moved = items[from];
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
            // The target is drawn after the erase, from the shorter list: with five items four are
            // left and 0 to 4 are possible, the old place among them.
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(pick(items.size() + 1)), moved);
        } else if (!items.empty()) {
            Item& changed = items[pick(items.size())];
            changed.value = changed.key + " v" + std::to_string(step);
        }
        show(items);

        ASSERT_EQ(list->keys(), keysOf(items)) << "step " << step;
        for (std::size_t i = 0; i < items.size(); ++i) {
            Row* shown = row(items[i].key);
            ASSERT_EQ(list->rows()[i], shown);
            ASSERT_EQ(shown->label->text().toStdString(), items[i].value) << "step " << step;
        }
        const bool survives =
            std::any_of(items.begin(), items.end(), [&](const Item& i) { return i.key == focusedKey; });
        if (survives) {
            ASSERT_EQ(row(focusedKey), focusedRow.data()) << "the same widget, step " << step;
            ASSERT_TRUE(focusedRow->field->hasFocus()) << "step " << step;
            ASSERT_EQ(focusedRow->field->cursorPosition(), caret) << "step " << step;
            ++survivedChecks;
        } else {
            deleteDropped();
            ASSERT_TRUE(focusedRow.isNull()) << "a dropped row is deleted, step " << step;
            focusSomeRow();
        }
    }
    EXPECT_GT(survivedChecks, 100);
}

TEST_F(KeyedListTest, KeptRowsAreUpdatedNotRemadeAndDroppedOnesHideAtOnceAndGoLater) {
    (new QHBoxLayout(&window))->addWidget(list);
    ASSERT_TRUE(fixtures::showAndWait(window));
    show({{"a", "A"}, {"b", "B"}, {"c", "C"}});
    EXPECT_EQ(made, 3);
    QPointer<Row> a = row("a");
    QPointer<Row> b = row("b");
    EXPECT_TRUE(b->isVisible());

    show({{"c", "C2"}, {"a", "A"}, {"d", "D"}});
    EXPECT_EQ(made, 4) << "only d is new";
    // One update comes from the constructor and one from the second show. A reconcile that also
    // updated rows it had just made would give 3 here.
    EXPECT_EQ(a->updates, 2) << "kept rows are updated, also when nothing changed";
    EXPECT_EQ(row("c")->label->text(), "C2");
    ASSERT_FALSE(b.isNull());
    EXPECT_FALSE(b->isVisible()) << "gone from the screen at once";
    EXPECT_EQ(row("b"), nullptr);
    EXPECT_EQ(list->keyOf(b), "");
    EXPECT_EQ(list->keyOf(a), "a");
    deleteDropped();
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(row("d")->isVisible()) << "a new row shows with the list";

    // The rows stand on screen in the items' order.
    QApplication::processEvents();
    // Forces the pending layout, without which y() could still give the old positions.
    list->layout()->activate();
    EXPECT_LT(row("c")->y(), row("a")->y());
    EXPECT_LT(row("a")->y(), row("d")->y());

    show({});
    deleteDropped();
    EXPECT_EQ(list->count(), 0u);
    EXPECT_TRUE(a.isNull());
}

// An item whose key came earlier in the same call neither adds a row nor overwrites the label. The
// second call checks the same for a row that already exists.
TEST_F(KeyedListTest, ARepeatedKeyShowsTheFirstItemOnce) {
    show({{"a", "first"}, {"b", "B"}, {"a", "second"}});
    EXPECT_EQ(list->keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(row("a")->label->text(), "first");
    show({{"a", "third"}, {"a", "fourth"}});
    EXPECT_EQ(list->keys(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(row("a")->label->text(), "third");
}

// The list is left with a key whose widget is gone. It has to make that row anew, giving 2 + 1 = 3
// rows made, and the layout must keep no entry for the dead one.
TEST_F(KeyedListTest, ARowDeletedBehindTheListsBackIsMadeAgain) {
    show({{"a", "A"}, {"b", "B"}});
    delete row("a");
    show({{"a", "A2"}, {"b", "B"}});
    EXPECT_EQ(made, 3);
    EXPECT_EQ(row("a")->label->text(), "A2");
    EXPECT_EQ(list->layout()->count(), 2);
}

TEST_F(KeyedListTest, ARowItsMakerHidStaysHidden) {
    (new QHBoxLayout(&window))->addWidget(list);
    ASSERT_TRUE(fixtures::showAndWait(window));
    list->reconcile(
        std::vector<Item>{{"a", "A"}, {"b", "B"}}, [](const Item& item) { return item.key; },
        [](const Item& item) {
            auto* fresh = new Row(item);
            if (item.key == "b") fresh->hide();
            return fresh;
        },
        [](QWidget&, const Item&) {});
    QApplication::processEvents();
    EXPECT_TRUE(row("a")->isVisible());
    EXPECT_FALSE(row("b")->isVisible());
}

TEST_F(KeyedListTest, TabGoesFromRowToRowInTheirNewOrder) {
    (new QHBoxLayout(&window))->addWidget(list);
    ASSERT_TRUE(fixtures::showAndWait(window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 5000));
    show({{"a", "A"}, {"b", "B"}, {"c", "C"}});
    // Qt's own tab order follows the making of the widgets, here a, b, c, new. The list has to
    // relink it, since c moved to the front and new stands between kept rows.
    show({{"c", "C"}, {"new", "N"}, {"a", "A"}, {"b", "B"}});

    row("c")->field->setFocus();
    std::vector<std::string> visited{"c"};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->accessibleName().toStdString());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"c", "new", "a", "b"}));
}

}  // namespace keyed_list_tests
}  // namespace vevu
