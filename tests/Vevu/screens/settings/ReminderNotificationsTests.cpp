// The reminder notifications section: the content for each permission, the
// desktop program behind "Notification Settings", the footer's rule (the
// first reminder strictly after now) and its plan (once per burst of
// changes, none while hidden), and the permission read on every showing and
// on each activation, from the fake centre and from a notification server
// coming and going on a private session bus.
#include <QGuiApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/settings/ReminderNotificationsSection.hpp"
#include "Vevu/screens/settings/ReminderSectionRules.hpp"
#include "kit/TextLabel.hpp"
#include "platform/dbus/SessionBus.hpp"
#include "reminders/DesktopNotificationCenter.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"
// The server's own emit() meets Qt's keyword of that name.
#pragma push_macro("emit")
#undef emit
#include "support/FakeNotificationServer.hpp"
#pragma pop_macro("emit")
#include "support/PrivateSessionBus.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace reminder_notifications_tests {

namespace rules = reminder_section;
using Action = rules::Content::Action;

// --- The rules ---

TEST(ReminderSectionRules, TheContentFollowsThePermission) {
    struct Case {
        std::optional<AuthorizationStatus> status;
        std::optional<std::string> explanation;
        std::string button;
        Action action;
    };
    const std::string denied(rules::deniedExplanation);
    // No status at all means that the permission has not been read yet. It gives the same content
    // as authorized, so the section neither asks nor warns before it knows. Only notDetermined
    // leads to asking, and only denied carries an explanation.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, "Notification Settings", Action::openSettings},
        {AuthorizationStatus::notDetermined, std::nullopt, "Allow notifications", Action::askPermission},
        {AuthorizationStatus::denied, denied, "Open Notification Settings", Action::openSettings},
        {AuthorizationStatus::authorized, std::nullopt, "Notification Settings", Action::openSettings},
        {AuthorizationStatus::provisional, std::nullopt, "Notification Settings", Action::openSettings},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const rules::Content shown = rules::content(cases[index].status);
        EXPECT_EQ(shown.explanation, cases[index].explanation) << "case " << index;
        EXPECT_EQ(shown.buttonTitle, cases[index].button) << "case " << index;
        EXPECT_EQ(shown.action, cases[index].action) << "case " << index;
    }
}

TEST(ReminderSectionRules, TheDesktopDecidesWhichSettingsProgramStarts) {
    const rules::Launch gnome{"gnome-control-center", {"notifications"}};
    const rules::Launch kde{"systemsettings", {"kcm_notifications"}};
    struct Case {
        std::string desktop;
        std::optional<rules::Launch> launch;
    };
    // The variable is a list of names separated by colons. Names match whole and without regard to
    // case, and the first known one wins: "ubuntu:GNOME" passes over ubuntu, "KDE:GNOME" gives
    // KDE, and "GNOME-Classic" matches nothing. The program and its arguments come from a fixed
    // choice; "GNOME; rm -rf ~" is merely one more unknown name.
    const std::vector<Case> cases{
        {"GNOME", gnome},
        {"ubuntu:GNOME", gnome},
        {"gnome", gnome},
        {"KDE", kde},
        {"KDE:GNOME", kde},
        {"XFCE", std::nullopt},
        {"", std::nullopt},
        {"GNOME-Classic", std::nullopt},
        {"::", std::nullopt},
        {"X-Cinnamon", std::nullopt},
        {"GNOME; rm -rf ~", std::nullopt},
    };
    for (const Case& test : cases) EXPECT_EQ(rules::notificationSettings(test.desktop), test.launch) << test.desktop;
}

LocalReminder reminderAt(double fireAt, std::string body) {
    LocalReminder reminder;
    // Built before the next line moves the body away, as a moved-from string no longer has a
    // dependable value.
    reminder.id = "todo-" + body;
    reminder.body = std::move(body);
    reminder.fireAt = fireAt;
    return reminder;
}

TEST(ReminderSectionRules, TheFooterNamesTheFirstReminderStrictlyAfterNow) {
    // Nine in the morning at five hours behind UTC, in milliseconds. An offset of 3'600'000 is
    // therefore the 10:00 in the expected footer, and 7'200'000 would be 11:00.
    const double now = fixtures::localMs(2026, 12, 14, 9, 0, -5);
    const time::Calendar calendar = fixtures::newYork();
    const std::vector<LocalReminder> plan{reminderAt(now - 60'000, "Past"), reminderAt(now, "Exactly now"),
                                          reminderAt(now + 3'600'000, "Call Ana"),
                                          reminderAt(now + 7'200'000, "Later")};
    // The first two entries are skipped, one being past and one exactly now, so the third is
    // named. The character before AM is a narrow no-break space (U+202F), and an ordinary space
    // would not compare equal.
    EXPECT_EQ(rules::footer(false, plan, now, calendar),
              "Next on this computer: Call Ana, Dec 14, 2026, 10:00\u202fAM.");
    // With only the past reminder and the one due now there is nothing next: a reminder at the
    // current moment already counts as fallen.
    EXPECT_EQ(rules::footer(false, {plan[0], plan[1]}, now, calendar), rules::nothingFooter);
    EXPECT_EQ(rules::footer(false, {}, now, calendar), rules::nothingFooter);
    // The locked flag wins even though the plan has a reminder to name, so a locked vault does not
    // give away its text.
    EXPECT_EQ(rules::footer(true, plan, now, calendar), rules::lockedFooter);
}

TEST(ReminderSectionRules, AtScaleTheWalkStopsAtTheFirstLaterReminder) {
    const double now = fixtures::localMs(2026, 12, 14, 9, 0, -5);
    std::vector<LocalReminder> plan;
    // The times run from now - 2'000 up to now - 1, since the last index is 1'999, so every one of
    // these lies in the past.
    for (int index = 0; index < 2'000; ++index) plan.push_back(reminderAt(now - 2'000 + index, "Past"));
    plan.push_back(reminderAt(now + 1, "Next"));
    plan.push_back(reminderAt(now + 1, "Same time, later in the plan"));
    const LocalReminder* next = rules::nextReminder(plan, now);
    ASSERT_NE(next, nullptr);
    // Compares addresses, not contents: of two reminders at the same time the earlier in the plan
    // is taken, here index 2'000. The result points into the caller's vector and is good only as
    // long as that vector is unchanged.
    EXPECT_EQ(next, &plan[2'000]);
}

// --- The section ---

class ReminderSectionTest : public fixtures::ScreenTest {
protected:
    // The centre is passed by reference and stays the caller's, so in these tests it is made
    // before the section and outlives it. The seams record what the section would launch, so no
    // program is started.
    std::unique_ptr<ReminderNotificationsSection> makeSection(NotificationCenter& center) {
        auto section = std::make_unique<ReminderNotificationsSection>(model(), center, seams());
        return section;
    }
    std::unique_ptr<ReminderNotificationsSection> makeSection() { return makeSection(parts().notifications); }
    static QString buttonTitle(const ReminderNotificationsSection& section) { return section.button().text(); }
    static QString footerText(const ReminderNotificationsSection& section) { return section.footer().text(); }
    // Emits Qt's signal by hand, as no window manager activates anything here. It reaches the
    // connected slots but does not change what applicationState() returns.
    static void becomeActive() { Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive); }
};

TEST_F(ReminderSectionTest, BeforeTheFirstReadItOffersTheSettingsAndReadsWhenShown) {
    parts().notifications.status = AuthorizationStatus::denied;
    // Makes the fake keep its answers back until they are released, which opens up the moment
    // between asking for the permission and learning it.
    parts().notifications.holdReplies = true;
    const auto section = makeSection();
    EXPECT_EQ(buttonTitle(*section), "Notification Settings");
    EXPECT_EQ(parts().notifications.callCount("authorizationStatus"), 0U) << "read when shown";
    section->show();
    settle();
    EXPECT_EQ(parts().notifications.callCount("authorizationStatus"), 1U);
    EXPECT_EQ(buttonTitle(*section), "Notification Settings") << "not guessed before the answer";
    EXPECT_FALSE(section->explanation().isVisible());

    // Lets the held answer through; only now may the title and the explanation change.
    parts().notifications.releaseOne();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::denied; }));
    settle();
    EXPECT_EQ(buttonTitle(*section), "Open Notification Settings");
    EXPECT_TRUE(section->explanation().isVisible());
    EXPECT_EQ(section->explanation().text().toStdString(), rules::deniedExplanation);
}

TEST_F(ReminderSectionTest, EachActivationReadsThePermissionAgain) {
    parts().notifications.status = AuthorizationStatus::denied;
    const auto section = makeSection();
    section->show();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::denied; }));
    parts().notifications.status = AuthorizationStatus::authorized;
    becomeActive();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::authorized; }));
    settle();
    EXPECT_EQ(buttonTitle(*section), "Notification Settings");
    EXPECT_FALSE(section->explanation().isVisible());
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    settle();
    // One read came from the showing and one from becoming active. The change to inactive adds
    // none.
    EXPECT_EQ(parts().notifications.callCount("authorizationStatus"), 2U) << "only becoming active reads";
}

TEST_F(ReminderSectionTest, NotificationSettingsStartsTheDesktopsProgram) {
    parts().notifications.status = AuthorizationStatus::denied;
    const auto section = makeSection();
    section->show();
    ASSERT_TRUE(waitFor([&] { return section->status().has_value(); }));
    {
        // The variable is set for this block only, and the click stays inside it. The section was
        // made and shown earlier, so a launch that follows the value shows that the desktop is
        // looked up at the click.
        const fixtures::ScopedVariable desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        click(&section->button());
    }
    {
        // Without the variable the desktop is unknown and the click starts nothing, which is why
        // three clicks leave only two launches in the record.
        const fixtures::ScopedVariable desktop("XDG_CURRENT_DESKTOP", std::nullopt);
        click(&section->button());
    }
    {
        const fixtures::ScopedVariable desktop("XDG_CURRENT_DESKTOP", "KDE");
        click(&section->button());
    }
    EXPECT_EQ(recorded().launched,
              (std::vector<fixtures::RecordingSeams::Launch>{{"gnome-control-center", {"notifications"}},
                                                             {"systemsettings", {"kcm_notifications"}}}));
}

TEST_F(ReminderSectionTest, AllowNotificationsAsksReadsAgainAndPlansTheRemindersAgain) {
    seedTodo("Book the venue", now() + 3'600'000);
    parts().notifications.status = AuthorizationStatus::notDetermined;
    parts().notifications.grantsAuthorization = false;
    const auto section = makeSection();
    section->show();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::notDetermined; }));
    settle();
    ASSERT_EQ(buttonTitle(*section), "Allow notifications");
    // Asks and plans may already have happened for the reminder seeded above, so the test notes
    // both counts here and expects them to grow instead of expecting fixed numbers.
    const std::size_t asksBefore = parts().notifications.callCount("requestAuthorization 7");
    const std::uint64_t plansBefore = model().reminderScheduler().generation();

    // Changed before the click, so the read that follows the request finds the refusal.
    parts().notifications.status = AuthorizationStatus::denied;  // the user refused
    click(&section->button());
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::denied; }));
    settle();
    EXPECT_GT(parts().notifications.callCount("requestAuthorization 7"), asksBefore) << "alert, sound and badge";
    EXPECT_EQ(buttonTitle(*section), "Open Notification Settings");
    EXPECT_GT(model().reminderScheduler().generation(), plansBefore) << "planned again after the answer";
    // While the permission is undecided the button asks for it and must not open the desktop's
    // settings as well.
    EXPECT_TRUE(recorded().launched.empty());
}

TEST_F(ReminderSectionTest, TheFooterFollowsTheVaultAndThePlan) {
    const auto section = makeSection();
    section->show();
    settle();
    EXPECT_EQ(footerText(*section).toStdString(), rules::nothingFooter);

    // One reminder before the fixture's clock and one exactly on it. Both are in the vault, yet
    // neither may be named as next.
    seedTodo("Due a minute ago", now() - 60'000);
    seedTodo("Due right now", now());
    settle();
    EXPECT_EQ(footerText(*section).toStdString(), rules::nothingFooter) << "past and present are not next";

    seedTodo("Book the venue", now() + 3'600'000);
    settle();
    EXPECT_EQ(footerText(*section),
              QString::fromUtf8("Next on this computer: Book the venue, Dec 14, 2026, 10:00\u202fAM."));

    model().lockVault();
    settle();
    // The reminder for 10:00 was named a moment ago; after the lock its text must be gone from the
    // footer.
    EXPECT_EQ(footerText(*section).toStdString(), rules::lockedFooter);
}

TEST_F(ReminderSectionTest, TheFooterDoesNotMoveOnByItselfWhenAReminderFalls) {
    seedTodo("Book the venue", now() + 60'000);
    const auto section = makeSection();
    section->show();
    settle();
    const QString before = footerText(*section);
    ASSERT_TRUE(before.contains("Book the venue"));
    // Passes the reminder's time, which was one minute ahead, while nothing in the vault changes.
    // The footer is worked out on changes and showings and not by a timer, so it keeps its text.
    advance(std::chrono::minutes(2));
    EXPECT_EQ(footerText(*section), before);
}

TEST_F(ReminderSectionTest, TheLargeVaultsFooterNamesItsNextReminder) {
    openLargeVault();
    const auto section = makeSection();
    section->show();
    settle();
    EXPECT_EQ(section->footerPlans(), 1U) << "worked out when made, not again on showing";
    // The expected reminder is worked out from the model's own plan with the same rule, so the
    // test does not depend on what the large vault contains.
    const std::vector<LocalReminder> plan = model().localReminderPlan();
    EXPECT_GE(plan.size(), 2'000U);
    const LocalReminder* next = rules::nextReminder(plan, now());
    ASSERT_NE(next, nullptr) << plan.size() << " planned";
    // Compares only up to the comma after the body, which leaves the date and time out of the
    // check.
    EXPECT_TRUE(footerText(*section).startsWith(QString::fromStdString("Next on this computer: " + next->body + ", ")));
}

TEST_F(ReminderSectionTest, OpeningTheLargeVaultIsOnePlanForTheFooter) {
    const auto section = makeSection();
    section->show();
    settle();
    ASSERT_EQ(footerText(*section).toStdString(), rules::nothingFooter);
    // Taken after the first showing has settled, so the difference below counts only the plans
    // made for opening the vault.
    const std::size_t before = section->footerPlans();

    // The key, the snapshot and every list change in one turn.
    openLargeVault();
    settle();
    // However many changes arrive in that one turn, they are gathered into a single plan. Planning
    // on each change would repeat the work over a vault with thousands of reminders.
    EXPECT_EQ(section->footerPlans(), before + 1);
    EXPECT_TRUE(footerText(*section).startsWith("Next on this computer: "));
}

TEST_F(ReminderSectionTest, AHiddenSectionPlansNothingAndCatchesUpWhenShownAgain) {
    parts().notifications.status = AuthorizationStatus::denied;
    const auto section = makeSection();
    section->show();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::denied; }));
    settle();
    ASSERT_EQ(footerText(*section).toStdString(), rules::nothingFooter);
    section->hide();
    settle();
    // Both counts are taken after the hiding has settled, so work still pending from the time on
    // screen is not mistaken for work done while hidden.
    const std::size_t plans = section->footerPlans();
    const std::size_t reads = parts().notifications.callCount("authorizationStatus");

    // Three things a visible section would react to: a new reminder, a changed permission and an
    // activation.
    seedTodo("Book the venue", now() + 3'600'000);
    parts().notifications.status = AuthorizationStatus::authorized;
    becomeActive();
    settle();
    EXPECT_EQ(section->footerPlans(), plans) << "no plan for a hidden section";
    EXPECT_EQ(parts().notifications.callCount("authorizationStatus"), reads) << "read when it shows instead";

    section->show();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::authorized; }));
    settle();
    // What was missed while hidden is made up by exactly one plan on showing.
    EXPECT_EQ(section->footerPlans(), plans + 1);
    EXPECT_EQ(footerText(*section),
              QString::fromUtf8("Next on this computer: Book the venue, Dec 14, 2026, 10:00\u202fAM."));
    EXPECT_EQ(buttonTitle(*section), "Notification Settings");
}

// A desktop centre on a private session bus: the server's name owned or not.
class ReminderSectionOnBusTest : public ReminderSectionTest {
protected:
    // The base comes first because the bus needs the runtime's main port. The bus gets the
    // daemon's address directly, and the centre gets a plain pointer to the bus, so it has to be
    // made last.
    void SetUp() override {
        ReminderSectionTest::SetUp();
        bus = std::make_unique<dbus::SessionBus>(runtime().main.port(), daemon.address());
        center = makeCenter(bus.get(), "pending.json");
    }
    // The reverse of SetUp: the centre goes before the bus it points to, and both go before the
    // base takes down the runtime whose port they use.
    void TearDown() override {
        center.reset();
        bus.reset();
        ReminderSectionTest::TearDown();
    }
    // A null bus is allowed and stands for a computer without a session bus. Each centre gets a
    // file name of its own, so two centres in one test do not share their pending reminders.
    std::unique_ptr<DesktopNotificationCenter> makeCenter(dbus::SessionBus* on, const std::string& file) {
        DesktopNotificationCenter::Settings settings;
        settings.pendingFile = folder / file;
        // Captures the fixture, so a centre must not outlive it. Time comes from the test's clock,
        // as it does for the rest of the fixture.
        settings.now = [this] { return now(); };
        settings.calendar = [] { return fixtures::newYork(); };
        settings.wakeByAlarm = false;
        return std::make_unique<DesktopNotificationCenter>(runtime().main.port(), on, std::move(settings));
    }

    fixtures::PrivateSessionBus daemon;
    fixtures::TempFolder folder;
    std::unique_ptr<dbus::SessionBus> bus;
    std::unique_ptr<DesktopNotificationCenter> center;
};

TEST_F(ReminderSectionOnBusTest, AServerComingAndGoingChangesTheStatusOnTheNextActivation) {
    // A local of the test, so it is destroyed before TearDown resets the centre it refers to.
    const auto section = makeSection(*center);
    section->show();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::denied; })) << "no server yet";

    auto server = std::make_unique<fixtures::FakeNotificationServer>(runtime().main.port(), daemon.address());
    settle();
    EXPECT_EQ(section->status(), AuthorizationStatus::denied) << "read again only on activation";
    becomeActive();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::authorized; }));
    settle();
    EXPECT_EQ(buttonTitle(*section), "Notification Settings");

    // Destroying the server takes it off the bus, but the section does not notice until the
    // activation that follows.
    server.reset();
    becomeActive();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::denied; }));
    settle();
    EXPECT_EQ(buttonTitle(*section), "Open Notification Settings");
}

TEST_F(ReminderSectionOnBusTest, WithoutABusOrWithTheBusGoneTheStatusIsDenied) {
    // Declared before the section that uses it, so it is destroyed after that section.
    const auto busless = makeCenter(nullptr, "other.json");
    const auto section = makeSection(*busless);
    section->show();
    ASSERT_TRUE(waitFor([&] { return section->status() == AuthorizationStatus::denied; }));

    const fixtures::FakeNotificationServer server(runtime().main.port(), daemon.address());
    const auto onBus = makeSection(*center);
    onBus->show();
    ASSERT_TRUE(waitFor([&] { return onBus->status() == AuthorizationStatus::authorized; }));
    // Stops the bus itself and not just the server on it. The server object still exists, so the
    // denied status that follows comes from the lost connection.
    daemon.stop();
    becomeActive();
    EXPECT_TRUE(waitFor([&] { return onBus->status() == AuthorizationStatus::denied; }))
        << "a bus that went away counts as no server";
}

}  // namespace reminder_notifications_tests
}  // namespace vevu
