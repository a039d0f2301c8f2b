// The settings window's row of panes through the real window: the pane
// kept under "settingsPane" and followed when written elsewhere, a page
// made anew each time its pane is chosen, and the window taking the size
// of the page shown (offscreen).
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "Vevu/shell/windows/WindowSettings.hpp"
#include "WindowsFixture.hpp"
#include "storage/MemorySettingsStore.hpp"

namespace vevu {
namespace window_settings_tests {

using Pane = WindowSettings::Pane;

// Pages of a size of their own, counted as they are made.
class SettingsWindowTest : public fixtures::WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        WindowViews views;
        views.settingsPage = [this](Pane pane) {
            ++made[pane];
            auto* page = new QWidget;
            page->setObjectName(QString::fromUtf8(WindowSettings::rawValue(pane).data()));
            page->setFixedSize(pane == Pane::mcp ? QSize(560, 620) : QSize(460, 300 + int(pane) * 10));
            return page;
        };
        windows->setViews(std::move(views));
    }

    WindowSettings& open() {
        windows->showSettings();
        window = windows->settingsWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        root = window->findChild<WindowSettings*>();
        return *root;
    }
    [[nodiscard]] QString shownPage() const { return root->page()->objectName(); }
    // The user picks the segment.
    void pick(Pane pane) const { root->paneRow().setCurrentIndex(int(pane)); }
    // Lets the window follow the store and lay itself out again.
    void follow() {
        (void)parts.rt.main.runPending();
        nextTurn();
    }

    std::map<Pane, int> made;
    QWidget* window = nullptr;
    WindowSettings* root = nullptr;
};

TEST_F(SettingsWindowTest, TheSegmentsAreTheFivePanesInOrderInARowNamedPane) {
    WindowSettings& settings = open();
    QTabBar& row = settings.paneRow();
    QStringList titles;
    for (int index = 0; index < row.count(); ++index) titles << row.tabText(index);
    EXPECT_EQ(titles, (QStringList{"General", "Brains && Tags", "Todo Templates", "Vault", "Hosted MCP"}));
    EXPECT_EQ(row.accessibleName(), "Pane");
    EXPECT_EQ(window->focusWidget(), &row) << "the window's first focus is the row";
    EXPECT_EQ(settings.pane(), Pane::general) << "first launch";
    EXPECT_EQ(shownPage(), "general");
}

TEST_F(SettingsWindowTest, LeftAndRightMoveAlongTheRowAndStoreThePane) {
    WindowSettings& settings = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    settings.paneRow().setFocus();
    QTest::keyClick(&settings.paneRow(), Qt::Key_Right);
    QTest::keyClick(&settings.paneRow(), Qt::Key_Right);
    EXPECT_EQ(settings.pane(), Pane::templates);
    EXPECT_EQ(parts.settings.get<std::string>("settingsPane"), "templates");
    QTest::keyClick(&settings.paneRow(), Qt::Key_Left);
    EXPECT_EQ(shownPage(), "brains");
}

TEST_F(SettingsWindowTest, AWriteFromElsewhereSwitchesTheOpenWindow) {
    WindowSettings& settings = open();
    parts.settings.set("settingsPane", std::string("templates"));
    follow();
    EXPECT_EQ(settings.pane(), Pane::templates);
    EXPECT_EQ(shownPage(), "templates");
    EXPECT_EQ(settings.paneRow().currentIndex(), int(Pane::templates));
    // A value that names no pane shows General; picking a segment stores a
    // valid one again.
    parts.settings.set("settingsPane", std::string("Vault"));
    follow();
    EXPECT_EQ(shownPage(), "general");
    pick(Pane::vault);
    EXPECT_EQ(parts.settings.get<std::string>("settingsPane"), "vault");
}

TEST_F(SettingsWindowTest, StoredValuesThatNameNoPaneShowGeneral) {
    const std::vector<JSONValue> stored{JSONValue(3.0), JSONValue(std::string()), JSONValue(std::string(10'000, 'v')),
                                        JSONValue(true), JSONValue(std::string(" vault"))};
    WindowSettings& settings = open();
    for (std::size_t index = 0; index < stored.size(); ++index) {
        const JSONValue& value = stored[index];
        parts.settings.set("settingsPane", std::string("mcp"));
        follow();
        ASSERT_EQ(shownPage(), "mcp");
        parts.settings.setValue("settingsPane", value);
        follow();
        EXPECT_EQ(settings.pane(), Pane::general) << "case " << index;
        EXPECT_EQ(shownPage(), "general");
    }
}

TEST_F(SettingsWindowTest, APaneIsMadeAnewEachTimeItIsChosenAndNotWhenItIsChosenAgain) {
    WindowSettings& settings = open();
    pick(Pane::mcp);
    QPointer<QWidget> first = settings.page();
    EXPECT_EQ(made[Pane::mcp], 1);
    // Choosing the shown pane, by the row or by the store, changes nothing.
    settings.setPane(Pane::mcp);
    parts.settings.set("settingsPane", std::string("mcp"));
    follow();
    EXPECT_EQ(settings.page(), first.data());
    EXPECT_EQ(made[Pane::mcp], 1);

    pick(Pane::vault);
    EXPECT_TRUE(first.isNull()) << "the page left goes at once";
    pick(Pane::mcp);
    EXPECT_EQ(made[Pane::mcp], 2);
    EXPECT_EQ(made[Pane::general], 1);
}

TEST_F(SettingsWindowTest, TheWindowTakesTheSizeOfThePageShown) {
    WindowSettings& settings = open();
    // As wide as the page, or as the row of panes where that is wider.
    const auto fits = [&](QSize page) {
        const QSize expected(std::max(page.width(), settings.paneRow().sizeHint().width()),
                             std::max(400, settings.page()->y() + page.height()));
        return QTest::qWaitFor([&] { return window->size() == expected; }, 5000);
    };
    EXPECT_TRUE(fits({460, 300})) << window->width() << "x" << window->height();
    pick(Pane::mcp);
    EXPECT_TRUE(fits({560, 620})) << window->width() << "x" << window->height();
    EXPECT_EQ(settings.page()->size(), QSize(560, 620));
    pick(Pane::general);
    EXPECT_TRUE(fits({460, 300})) << "smaller again, never below the smallest size";
}

TEST_F(SettingsWindowTest, ClosingAndReopeningKeepsTheWindowAndItsPage) {
    WindowSettings& settings = open();
    pick(Pane::brains);
    QPointer<QWidget> page = settings.page();
    window->close();
    windows->showSettings();
    EXPECT_EQ(settings.page(), page.data());
    EXPECT_EQ(made[Pane::brains], 1);
}

}  // namespace window_settings_tests
}  // namespace vevu
