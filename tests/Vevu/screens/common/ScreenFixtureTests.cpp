// The screen fixture itself: the model it opens against the fake service,
// what its seeders make visible, the timers on the model's clock and the
// menu helpers the screens' tests lean on.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/model/runtime/TaskHandle.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;

// Checks the fixture's helpers through their visible effects: seeded rows are looked up in the
// model's lists, timers and a sleeping coroutine are driven by moving one clock by hand, and menus
// and widgets built on the spot are read back through the helpers. The row counts and front()
// checks rely on lists that hold nothing else of that kind when a test begins. Time moves only
// when a test advances it, so the millisecond limits are exact.
class ScreenFixtureTest : public fixtures::ScreenTest {};

// Matches on the id alone, so a row whose other fields differ from the seeded one still counts as
// held.
template <class Row>
bool holds(const std::vector<Row>& rows, const std::string& id) {
    return std::ranges::any_of(rows, [&](const Row& row) { return row.id == id; });
}

TEST_F(ScreenFixtureTest, OpensAnUnlockedVaultOnAMondayMorningSignedInToTheFakeService) {
    EXPECT_TRUE(model().signedIn.get());
    EXPECT_TRUE(model().dek->has_value());
    EXPECT_TRUE(model().vaultConfig->has_value());
    // The vault's configuration came from the account's log on the fake
    // service, by the first pull.
    const auto requests = fake().requests();
    // Paths under "/_fake/" are left out, so the check needs at least one request to the service
    // proper.
    EXPECT_TRUE(std::ranges::any_of(
        requests, [](const fixtures::CapturedRequest& request) { return !request.path.starts_with("/_fake/"); }));

    EXPECT_EQ(now(), mondayMorning);
    // Taking off 5 * 3,600,000 ms shifts the instant five hours back before it is cut to a day, so
    // the weekday is that of a UTC-5 calendar: 02:00 UTC on a Tuesday would still count as Monday.
    const auto day = std::chrono::floor<std::chrono::days>(std::chrono::sys_time<std::chrono::milliseconds>(
        std::chrono::milliseconds(static_cast<std::int64_t>(now() - 5 * 3'600'000))));
    EXPECT_EQ(std::chrono::weekday(day), std::chrono::Monday);
    EXPECT_EQ(model().runtime().clock().nowMillis(), now());
}

TEST_F(ScreenFixtureTest, SeededRowsAreOpenedIntoTheModelAsAnotherDeviceWroteThem) {
    const Brain work = seedBrain("Work");
    const Tag plans = seedTag("plans");
    const VaultPerson mia = seedPerson("Mia Chen", {"mia@example.com"});
    const Note note = seedNote("Plan the offsite\nCall Mia about the venue", work.id);
    const Todo todo = seedTodo("Book the venue", now() + 86'400'000);
    const Todo await = seedAwait("Catering quote", {mia.id});
    const TodoTemplate packing = seedTemplate("Packing", {"Passport", "Charger"});
    // The offsets are milliseconds: the event begins one hour after now() and ends half an hour
    // later.
    const CalendarEvent standup = seedEvent("Standup", now() + 3'600'000, now() + 5'400'000);

    EXPECT_TRUE(holds(model().brains.get(), work.id));
    EXPECT_TRUE(holds(model().tags.get(), plans.id));
    EXPECT_TRUE(holds(model().people.get(), mia.id));
    // ASSERT rather than EXPECT, because front() below must not run on an empty list.
    ASSERT_TRUE(holds(model().notes.get(), note.id));
    // The title is the seeded text up to its first line break.
    EXPECT_EQ(model().notes->front().title, "Plan the offsite");
    ASSERT_EQ(model().todos->size(), 2U);
    // Returns a copy of the row. The id must be in the list, since the search result is
    // dereferenced without a check.
    const auto opened = [&](const std::string& id) {
        return *std::ranges::find_if(model().todos.get(), [&](const Todo& row) { return row.id == id; });
    };
    EXPECT_EQ(opened(todo.id).dueAt, todo.dueAt);
    EXPECT_FALSE(opened(todo.id).isAwait());
    EXPECT_TRUE(opened(await.id).isAwait());
    EXPECT_EQ(opened(await.id).personIds, std::optional<std::vector<std::string>>({mia.id}));
    ASSERT_TRUE(holds(model().todoTemplates.get(), packing.id));
    EXPECT_EQ(model().todoTemplates->front().items.size(), 2U);
    ASSERT_TRUE(holds(model().calendarEvents.get(), standup.id));
    EXPECT_EQ(model().calendarEvents->front().title, "Standup");
}

TEST_F(ScreenFixtureTest, TimersRunOnTheModelsClockSoOneMoveFiresTheDebounceAndTheModelsSleep) {
    // timers() returns a factory, and calling that makes one timer.
    const auto timer = timers()();
    int fired = 0;
    timer->start(1000ms, [&] { ++fired; });
    EXPECT_TRUE(timer->isActive());

    bool slept = false;
    // The clock and the flag come in as parameters because a coroutine keeps its parameters in its
    // own frame, while captures stay in the lambda object.
    auto sleeper = [](Clock& clock, bool& done) -> async::Task<> {
        co_await clock.sleep(1.0);
        done = true;
    };
    const auto handle = async::spawn(model().runtime(), sleeper(model().runtime().clock(), slept));
    // Lets the spawned task reach its sleep before the clock moves, so that its second is counted
    // from the same instant as the timer's.
    settle();

    // One millisecond short of both waits; the next step lands exactly on 1000 ms, where both must
    // end.
    advance(999ms);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(slept);
    advance(1ms);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(slept);
    EXPECT_FALSE(timer->isActive());
    // Five further periods pass without a second firing: a started timer fires once.
    advance(5s);
    EXPECT_EQ(fired, 1);
}

TEST_F(ScreenFixtureTest, ARestartedTimerWaitsAnewAndAStoppedOrDestroyedOneNeverFires) {
    int fired = 0;
    const auto debounce = timers()();
    debounce->start(1000ms, [&] { ++fired; });
    advance(600ms);
    // Starting again replaces the wait and the callback. The first deadline, 1000 ms, has passed
    // by 1200 ms with nothing fired; the new one falls at 600 + 1000 = 1600 ms and adds 10. Had
    // the old callback run too, the sum would be 11.
    debounce->start(1000ms, [&] { fired += 10; });
    advance(600ms);
    EXPECT_EQ(fired, 0);
    advance(400ms);
    EXPECT_EQ(fired, 10);

    debounce->start(600ms, [&] { ++fired; });
    debounce->stop();
    advance(1s);
    EXPECT_EQ(fired, 10);

    // Destroyed after its wait ended but before its firing ran.
    auto doomed = timers()();
    doomed->start(100ms, [&] { ++fired; });
    // Moves the bare clock by 0.2 s, past the 100 ms wait, and leaves settling for later, which
    // opens the gap in which the timer is destroyed.
    clock().advance(0.2);
    doomed.reset();
    settle();
    EXPECT_EQ(fired, 10);

    // A firing that starts its own timer again.
    const auto repeating = timers()();
    // A named std::function, because the lambda has to refer to itself. The count stands at 10, so
    // the firings bring it to 11, 12 and 13, and the third does not start the timer again.
    std::function<void()> again = [&] {
        if (++fired < 13) repeating->start(100ms, again);
    };
    repeating->start(100ms, again);
    advance(1s);
    EXPECT_EQ(fired, 13);
}

TEST_F(ScreenFixtureTest, MenuHelpersReadAndTriggerWhatTheUserSees) {
    QMenu menu;
    int opened = 0;
    int movedToInbox = 0;
    menu.addAction(QStringLiteral("&Open"), [&] { ++opened; });
    menu.addAction(QStringLiteral("R&&D notes"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Hidden"))->setVisible(false);
    QMenu* move = menu.addMenu(QStringLiteral("Move to"));
    move->addAction(QStringLiteral("Inbox"), [&] { ++movedToInbox; });

    // A single & marks a mnemonic and is dropped, && reads as one &, the separator and the
    // invisible action are skipped, and a submenu appears by its title without its entries.
    EXPECT_EQ(menuTexts(&menu),
              QStringList({QStringLiteral("Open"), QStringLiteral("R&D notes"), QStringLiteral("Move to")}));
    EXPECT_EQ(menuTexts(move), QStringList({QStringLiteral("Inbox")}));
    EXPECT_TRUE(triggerMenu(&menu, QStringLiteral("Open")));
    // Inbox is an entry of the submenu, so triggering from the top menu has to search downwards.
    EXPECT_TRUE(triggerMenu(&menu, QStringLiteral("Inbox")));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(movedToInbox, 1);
}

TEST_F(ScreenFixtureTest, FindsWidgetsByAccessibleNameAndClicksThem) {
    QWidget window;
    auto* save = new QPushButton(QStringLiteral("Save"), &window);
    save->move(10, 10);
    int clicks = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++clicks; });
    window.show();

    // The button is given no accessible name of its own, so its text has to serve as one.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("Save")), save);
    EXPECT_EQ(find<QPushButton>(window, QStringLiteral("Save")), save);
    // A widget of that name but of another type is no match and gives null, as an unknown name
    // does.
    EXPECT_EQ(find<QMenu>(QStringLiteral("Save")), nullptr);
    EXPECT_EQ(find(QStringLiteral("Nothing of that name")), nullptr);
    click(save);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace vevu
