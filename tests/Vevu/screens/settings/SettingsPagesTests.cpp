// The settings window with the real panes: each segment shows its pane,
// made anew when chosen again, and the window takes each pane's size.
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Vevu/screens/organizer/BrainsAndTagsPane.hpp"
#include "Vevu/screens/settings/GeneralSettingsPane.hpp"
#include "Vevu/screens/settings/HostedMCPPane.hpp"
#include "Vevu/screens/settings/SettingsPages.hpp"
#include "Vevu/screens/settings/VaultSettingsPane.hpp"
#include "Vevu/screens/templates/TemplatesPane.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "Vevu/shell/windows/WindowSettings.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu {
namespace settings_pages_tests {

using Pane = SettingsPane;

class SettingsPagesTest : public fixtures::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        windows = std::make_unique<VevuWindows>(model());
    }
    void TearDown() override {
        windows.reset();
        ScreenTest::TearDown();
    }
    WindowSettings& open() {
        WindowViews views;
        views.settingsPage = settingsPages(model(), {.seams = seams(), .timers = timers()});
        windows->setViews(std::move(views));
        windows->showSettings();
        settle();
        return *windows->settingsWindow()->findChild<WindowSettings*>();
    }
    void pick(WindowSettings& settings, Pane pane) {
        settings.paneRow().setCurrentIndex(int(pane));
        settle();
    }

    std::unique_ptr<VevuWindows> windows;
};

TEST_F(SettingsPagesTest, EachSegmentShowsItsPane) {
    WindowSettings& root = open();
    EXPECT_NE(dynamic_cast<GeneralSettingsPane*>(root.page()), nullptr);
    pick(root, Pane::brains);
    EXPECT_NE(dynamic_cast<BrainsAndTagsPane*>(root.page()), nullptr);
    pick(root, Pane::templates);
    EXPECT_NE(dynamic_cast<TemplatesPane*>(root.page()), nullptr);
    pick(root, Pane::vault);
    EXPECT_NE(dynamic_cast<VaultSettingsPane*>(root.page()), nullptr);
    pick(root, Pane::mcp);
    EXPECT_NE(dynamic_cast<HostedMCPPane*>(root.page()), nullptr);
    EXPECT_EQ(settings().get<std::string>("settingsPane"), "mcp");
}

TEST_F(SettingsPagesTest, TheWindowTakesEachPanesSize) {
    WindowSettings& settings = open();
    QWidget* window = windows->settingsWindow();
    const int rowWidth = settings.paneRow().sizeHint().width();
    EXPECT_EQ(settings.page()->width(), 460) << "the General pane is 460 wide";
    EXPECT_EQ(window->width(), std::max(460, rowWidth));
    pick(settings, Pane::mcp);
    EXPECT_EQ(settings.page()->size(), QSize(560, 620));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(560, settings.page()->y() + 620); }, 5000))
        << window->width() << "x" << window->height();
}

TEST_F(SettingsPagesTest, AnotherScreenOpensTheWindowOnAPane) {
    WindowSettings& settings = open();
    writeSetting("settingsPane", JSONValue(std::string("templates")));
    EXPECT_NE(dynamic_cast<TemplatesPane*>(settings.page()), nullptr);
}

}  // namespace settings_pages_tests
}  // namespace vevu
