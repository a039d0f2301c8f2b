// The app's local reminders on the desktop: the assembly of session bus,
// notification centre, scheduler and reminder centre that the model uses.
//
// The notification server comes before any Qt header: it has a member
// named as Qt's `emit` macro.
#include "support/FakeNotificationServer.hpp"
// (the rest)
#include "Vevu/bridge/DesktopReminders.hpp"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "Vevu/bridge/MainRuntime.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "kit/QtMainExecutor.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/AppModelFixture.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace desktop_reminders_tests {

// 09:00 on 16 December 2026 in New York.
constexpr double kRemindersStartMs = fixtures::localMs(2026, 12, 16, 9, 0, -5);

// A model around the assembly, as the app makes it.
class RemindersOnTheDesktop : public ::testing::Test {
protected:
    DesktopReminders::Options testOptions() {
        return {qtMainExecutor(), [this] { return nowMs; }, [] { return fixtures::newYork(); }, false};
    }

    std::unique_ptr<AppModel> modelAround(DesktopReminders& reminders) {
        return std::make_unique<AppModel>(AppServices{
            *runtime, settings, makeIdentityClient(IdentityEndpoints::local(), std::make_shared<http::HttpTransport>()),
            std::make_unique<fixtures::FakeKeyStore>(), std::make_unique<fixtures::MemoryVaultRecords>(data.path()),
            reminders.scheduler(), reminders.center()});
    }

    // Syncs a plan of one reminder, due in a minute, through the model's
    // scheduler and waits for the run's end.
    void planOneReminder(AppModel& model) {
        LocalReminder reminder;
        reminder.id = "todo-1";
        reminder.title = "Call Ada";
        reminder.body = "Due now";
        reminder.fireAt = nowMs + 60'000;
        std::optional<LocalReminderScheduler::SyncOutcome> outcome;
        model.reminderScheduler().sync({reminder}, [&](LocalReminderScheduler::SyncOutcome done) { outcome = done; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10'000));
        EXPECT_EQ(*outcome, LocalReminderScheduler::SyncOutcome::completed);
    }

    double nowMs = kRemindersStartMs;
    fixtures::TempFolder data{"vevu-reminders"};
    MemorySettingsStore settings;
    SystemClock clock;
    std::unique_ptr<async::Runtime> runtime = makeMainRuntime(clock);
};

TEST_F(RemindersOnTheDesktop, APlanSyncedThroughTheModelIsShownWhenDue) {
    fixtures::PrivateSessionBus daemon;
    fixtures::SessionBusAddress sessionBus(daemon.address());
    fixtures::FakeNotificationServer server(qtMainExecutor(), daemon.address());
    DesktopReminders reminders(data.path(), settings, testOptions());
    ASSERT_NE(reminders.bus(), nullptr);
    auto model = modelAround(reminders);

    planOneReminder(*model);
    EXPECT_TRUE(std::filesystem::exists(data.path() / DesktopReminders::pendingFileName));
    reminders.notifications().checkDue();
    QTest::qWait(50);
    EXPECT_TRUE(server.shown.empty());  // not yet due

    nowMs += 60'000;
    reminders.notifications().checkDue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.shown.empty(); }, 10'000));
    EXPECT_EQ(server.shown[0].summary, "Call Ada");
    EXPECT_EQ(server.shown[0].body, "Due now");
    model.reset();
}

TEST_F(RemindersOnTheDesktop, WithoutASessionBusTheAssemblyStillStartsAndPlans) {
    fixtures::SessionBusAddress noBus("unix:path=" + (data.path() / "no-bus").string());
    DesktopReminders reminders(data.path(), settings, testOptions());
    EXPECT_EQ(reminders.bus(), nullptr);
    auto model = modelAround(reminders);
    planOneReminder(*model);
    nowMs += 60'000;
    reminders.notifications().checkDue();  // shown nowhere, and nothing fails
    QTest::qWait(50);
}

}  // namespace desktop_reminders_tests
}  // namespace vevu
