// The settings window with the real panes: each segment shows its pane,
// made anew when chosen again, the window takes each pane's size, and the
// kept window's General page reads its state again when reopened.
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Vevu/screens/organizer/BrainsAndTagsPane.hpp"
#include "Vevu/screens/settings/GeneralSettingsPane.hpp"
#include "Vevu/screens/settings/HostedMCPPane.hpp"
#include "Vevu/screens/settings/ReminderNotificationsSection.hpp"
#include "Vevu/screens/settings/ReminderSectionRules.hpp"
#include "Vevu/screens/settings/SettingsPages.hpp"
#include "Vevu/screens/settings/VaultSettingsPane.hpp"
#include "Vevu/screens/templates/TemplatesPane.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "Vevu/shell/windows/WindowSettings.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu {
namespace settings_pages_tests {

using Pane = SettingsPane;

// Drives the real settings window and checks which pane it holds, what size it takes and what
// survives closing it. SetUp() builds the windows on the fixture's model; open() hands them the
// page factory, shows the settings window and returns the WindowSettings inside it. Each test gets
// its window from open(), switches panes through pick() or by writing the stored setting, and then
// asks page() again, because a switch puts another widget there.
class SettingsPagesTest : public fixtures::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        windows = std::make_unique<VevuWindows>(model());
    }
    void TearDown() override {
        // The windows were built on model(), so they go before the base fixture is torn down, the
        // reverse of the order in SetUp().
        windows.reset();
        ScreenTest::TearDown();
    }
    WindowSettings& open() {
        WindowViews views;
        views.settingsPage = settingsPages(model(), {.seams = seams(), .timers = timers()});
        // The page factory is in place before showSettings(), so the first page shown can already
        // come from it.
        windows->setViews(std::move(views));
        windows->showSettings();
        settle();
        return *windows->settingsWindow()->findChild<WindowSettings*>();
    }
    void pick(WindowSettings& settings, Pane pane) {
        // The enum's value is used as the tab index, so the order of SettingsPane has to match the
        // order of the segments.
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
    // The choice is stored as well, by name and not by index: after the last pick the setting
    // reads "mcp".
    EXPECT_EQ(settings().get<std::string>("settingsPane"), "mcp");
}

TEST_F(SettingsPagesTest, TheWindowTakesEachPanesSize) {
    WindowSettings& settings = open();
    QWidget* window = windows->settingsWindow();
    const int rowWidth = settings.paneRow().sizeHint().width();
    EXPECT_EQ(settings.page()->width(), 460) << "the General pane is 460 wide";
    // The row of segments sets a lower limit: a row 400 wide leaves the window at 460, one 500
    // wide would make it 500.
    EXPECT_EQ(window->width(), std::max(460, rowWidth));
    pick(settings, Pane::mcp);
    EXPECT_EQ(settings.page()->size(), QSize(560, 620));
    // The page's top edge is added because the row sits above it. The window's size is polled for
    // up to five seconds, while the page's own size is expected at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(560, settings.page()->y() + 620); }, 5000))
        << window->width() << "x" << window->height();
}

TEST_F(SettingsPagesTest, AnotherScreenOpensTheWindowOnAPane) {
    WindowSettings& settings = open();
    // This is the same key that picking a segment writes, so a change from elsewhere switches the
    // open window without touching the row.
    writeSetting("settingsPane", JSONValue(std::string("templates")));
    EXPECT_NE(dynamic_cast<TemplatesPane*>(settings.page()), nullptr);
}

// The window is kept while closed: opening it again reads the permission
// again and shows the next reminder filed meanwhile, on the same page.
TEST_F(SettingsPagesTest, ReopeningTheWindowReadsThePermissionAndTheFooterAgain) {
    // Set before open(), so that the first read already finds the permission denied.
    parts().notifications.status = AuthorizationStatus::denied;
    WindowSettings& root = open();
    auto* general = dynamic_cast<GeneralSettingsPane*>(root.page());
    ASSERT_NE(general, nullptr);
    ReminderNotificationsSection* section = general->reminderSection();
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::denied; }));
    settle();
    EXPECT_EQ(section->button().text(), "Open Notification Settings");
    EXPECT_EQ(section->footer().text().toStdString(), reminder_section::nothingFooter);

    windows->settingsWindow()->close();
    settle();
    parts().notifications.status = AuthorizationStatus::authorized;
    seedTodo("Book the venue", now() + 3'600'000);
    settle();

    windows->showSettings();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::authorized; }));
    settle();
    EXPECT_EQ(root.page(), general) << "the page was kept";
    EXPECT_EQ(section->button().text(), "Notification Settings");
    EXPECT_FALSE(section->explanation().isVisible());
    // The character before AM is U+202F, a narrow no-break space; an ordinary space in the
    // expected text would not match.
    EXPECT_EQ(section->footer().text(),
              QString::fromUtf8("Next on this computer: Book the venue, Dec 14, 2026, 10:00\u202fAM."));
}

}  // namespace settings_pages_tests
}  // namespace vevu
