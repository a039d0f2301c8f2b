/*
 * Drives the reminder centre over two back ends: an in-memory notification centre, and the desktop
 * centre fed by a fake server on a private session bus. A click reaches the reminder centre as the
 * back end's delegate. It then goes to the callback given to bind or, for the complete action,
 * into the completion list in the settings store, followed by the onComplete wake. Posted work
 * waits in the manual executor until a test runs it, so a check made before settle or runFor sees
 * the state before that work.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "NotificationServerTest.hpp"
#include "ReminderTestSupport.hpp"
#include "platform/dbus/SessionBus.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "reminders/DesktopNotificationCenter.hpp"
#include "reminders/LocalReminder.hpp"
#include "reminders/LocalReminderCenter.hpp"
#include "reminders/LocalReminderRequest.hpp"
#include "reminders/LocalReminderReset.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "reminders/ReminderCompletions.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/FakeNotificationServer.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using Ids = std::vector<std::string>;
using fixtures::reminders::nowMs;

const std::string complete(LocalReminder::completeAction);
const std::string click(defaultNotificationAction);

// One call of the bound callback. Equality lets a test compare the whole recording at once, so an
// extra or misordered call fails just as a wrong id does.
struct Opened {
    std::optional<std::string> noteId;
    std::string requestId;
    friend bool operator==(const Opened&, const Opened&) = default;
};

LocalReminder reminderInAMinute(std::string id, bool completable = false,
                                std::optional<std::string> noteId = std::nullopt) {
    LocalReminder made;
    made.id = std::move(id);
    made.noteId = std::move(noteId);
    // Reads made.id and not the parameter, whose text has been moved away by now.
    made.title = "Title of " + made.id;
    made.body = "Body";
    made.fireAt = nowMs + 60'000;
    made.completable = completable;
    return made;
}

// Dereferences the result directly, so the reminder must be one that makeReminderRequest can turn
// into a request. The trigger is an interval of 1 whatever fireAt says, so a test need not go a
// whole minute forward to see it delivered.
NotificationRequest intervalRequestFor(const LocalReminder& planned) {
    return *makeReminderRequest(planned, LocalReminderTiming::Trigger::interval(1), fixtures::newYork());
}

std::vector<std::string> armed(const SettingsStore& defaults) {
    return defaults.get<std::vector<std::string>>(LocalReminderReset::armedKey).value_or(Ids{});
}

// The reminder centre over the in-memory notification centre.
class ReminderCenterTest : public ::testing::Test {
protected:
    // Declared first because the centre and the scheduler are built from its port; members are
    // destroyed in reverse order, so it also outlives them.
    exec::ManualExecutor main;
    fixtures::FakeNotificationCenter center{main.port()};
    MemorySettingsStore defaults;
    LocalReminderScheduler scheduler{center, defaults, main.port(), [] { return nowMs; },
                                     [] { return fixtures::newYork(); }};
    // Held by pointer so that a test can destroy the reminder centre while the executor still has
    // work queued.
    std::unique_ptr<LocalReminderCenter> reminders =
        std::make_unique<LocalReminderCenter>(center, defaults, scheduler, main.port());
    std::vector<Opened> opened;

    // Repeats until a pass runs nothing, because a task may post another one; a single pass could
    // stop halfway through such a chain.
    void settle() {
        while (main.runPending() > 0) {}
    }

    // On the main thread a click already waiting is replayed from inside bind, so opened can grow
    // before this returns.
    void bindRecorder() {
        reminders->bind([this](const std::optional<std::string>& noteId, const std::string& requestId) {
            opened.push_back({noteId, requestId});
        });
    }

    // A notification of the request is on screen; the user clicks it or one
    // of its actions.
    void clickShown(const NotificationRequest& request, const std::string& action) {
        // An earlier notification with the same identifier goes first, so the click carries the
        // content of this request. The routing test reuses one identifier for its five cases and
        // depends on that.
        std::erase_if(center.delivered,
                      [&](const NotificationRequest& shown) { return shown.identifier == request.identifier; });
        center.delivered.push_back(request);
        center.click(request.identifier, action);
        settle();
    }

    Ids recorded() { return ReminderCompletions(defaults).ids(); }
};

TEST_F(ReminderCenterTest, AdoptingOnTheMainThreadSetsTheDelegateAndOnlyTheTodoCategoryBeforeReturning) {
    // A category from before makes the rule visible: adoption replaces the list and does not add
    // to it.
    center.categories = {{"other", {}}};
    reminders->adoptDelegate();

    EXPECT_EQ(center.delegate, reminders.get());
    const NotificationCategory expected{"vevu.todo", {{"vevu.todo.complete", "Complete", false}}};
    EXPECT_EQ(center.categories, std::vector<NotificationCategory>{expected});
    EXPECT_EQ(center.callCount("requestAuthorization"), 0u);
    EXPECT_EQ(main.pendingCount(), 0u);
}

TEST_F(ReminderCenterTest, InstallSetsTheDelegateAsksForAlertSoundAndBadgeAndRegistersNoCategory) {
    reminders->install();

    EXPECT_EQ(center.delegate, reminders.get());
    EXPECT_EQ(center.calls, Ids{"requestAuthorization 7"});
    EXPECT_TRUE(center.categories.empty());
    settle();  // the answer is ignored
}

TEST_F(ReminderCenterTest, CallsFromAnotherThreadArePostedToTheMainThreadAndReturnAtOnce) {
    // After the join the call has returned, so a delegate that is still null shows that the work
    // was queued and not done on the calling thread.
    std::thread([this] { reminders->adoptDelegate(); }).join();
    EXPECT_EQ(center.delegate, nullptr);
    EXPECT_TRUE(center.categories.empty());
    settle();
    EXPECT_EQ(center.delegate, reminders.get());
    EXPECT_EQ(center.categories.size(), 1u);

    clickShown(intervalRequestFor(reminderInAMinute("note-1", false, "note-1")), click);
    // The click above is held because nothing is bound yet. This bind is queued too, so the held
    // click reaches the recorder in the settle that follows.
    std::thread([this] { bindRecorder(); }).join();
    EXPECT_TRUE(opened.empty());
    settle();
    EXPECT_EQ(opened, (std::vector<Opened>{{"note-1", "vevu.local.note-1"}}));
}

TEST_F(ReminderCenterTest, AClickBeforeBindIsDeliveredOnceByTheBindAndASecondBindDeliversNothing) {
    reminders->adoptDelegate();
    clickShown(intervalRequestFor(reminderInAMinute("note-1", false, "note-1")), click);
    bindRecorder();
    // No settle stands before this check: on the main thread the held click is handed over before
    // bind returns.
    EXPECT_EQ(opened, (std::vector<Opened>{{"note-1", "vevu.local.note-1"}}));

    bindRecorder();
    settle();
    EXPECT_EQ(opened.size(), 1u);
}

// The centre holds one waiting click, not a queue: the click for note-1 is replaced by the one for
// note-2.
TEST_F(ReminderCenterTest, TwoClicksBeforeBindKeepOnlyTheSecond) {
    reminders->adoptDelegate();
    clickShown(intervalRequestFor(reminderInAMinute("note-1", false, "note-1")), click);
    clickShown(intervalRequestFor(reminderInAMinute("td-2", true, "note-2")), click);
    bindRecorder();
    EXPECT_EQ(opened, (std::vector<Opened>{{"note-2", "vevu.local.td-2"}}));
}

TEST_F(ReminderCenterTest, AClickOpensTheNoteOfTheUserInfoElseTheThreadElseRoutesByRequestId) {
    struct Case {
        const char* name;
        JSONObject userInfo;
        std::string threadIdentifier;
        std::optional<std::string> noteId;
    };
    JSONObject withNote;
    withNote.set(std::string(LocalReminder::noteIdKey), JSONValue("note-a"));
    JSONObject emptyNote;
    emptyNote.set(std::string(LocalReminder::noteIdKey), JSONValue(""));
    JSONObject numberNote;
    numberNote.set(std::string(LocalReminder::noteIdKey), JSONValue(7.0));
    // An empty or non-text note id gives way to the thread identifier, and an empty thread
    // identifier gives no note at all. So an empty note id with thread-b yields thread-b, while an
    // empty note id with an empty thread yields nullopt. The request id is passed on in each case,
    // which leaves the app something to route by.
    const std::vector<Case> cases = {
        {"note id and thread", withNote, "thread-b", "note-a"},
        {"empty note id", emptyNote, "thread-b", "thread-b"},
        {"note id that is no text", numberNote, "thread-b", "thread-b"},
        {"thread only", {}, "thread-b", "thread-b"},
        {"neither", emptyNote, "", std::nullopt},
    };
    reminders->adoptDelegate();
    bindRecorder();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        opened.clear();
        NotificationRequest request{.identifier = "vevu.local.x", .content = {}, .trigger = std::nullopt};
        request.content.userInfo = each.userInfo;
        request.content.threadIdentifier = each.threadIdentifier;
        clickShown(request, click);
        EXPECT_EQ(opened, (std::vector<Opened>{{each.noteId, "vevu.local.x"}}));
    }
}

TEST_F(ReminderCenterTest, CompleteRecordsTheTodoBeforeWakingTheAppAndOpensNothing) {
    reminders->adoptDelegate();
    bindRecorder();
    std::vector<Ids> seenByWake;
    // Copies the list at the moment of the wake. If the record were written after the wake, this
    // snapshot would be empty even though the final list looked right.
    reminders->onComplete = [&] { seenByWake.push_back(recorded()); };

    clickShown(intervalRequestFor(reminderInAMinute("td-1", true, "note-1")), complete);

    EXPECT_EQ(seenByWake, (std::vector<Ids>{{"td-1"}}));
    EXPECT_TRUE(opened.empty());
}

TEST_F(ReminderCenterTest, CompleteOnARequestThatNamesNoCompletableTodoRecordsNothingButWakesTheApp) {
    NotificationRequest foreign{.identifier = "other.td-1", .content = {}, .trigger = std::nullopt};
    foreign.content.userInfo.set(std::string(LocalReminder::todoIdKey), JSONValue("td-1"));
    const std::vector<std::pair<const char*, NotificationRequest>> cases = {
        {"another prefix", foreign},
        {"a check-on", intervalRequestFor(reminderInAMinute("td-1.check-on", true))},
        {"no todo id", {.identifier = "vevu.local.td-1", .content = {}, .trigger = std::nullopt}},
    };
    reminders->adoptDelegate();
    int wakes = 0;
    reminders->onComplete = [&] { ++wakes; };
    for (const auto& [name, request] : cases) {
        SCOPED_TRACE(name);
        wakes = 0;
        clickShown(request, complete);
        EXPECT_EQ(wakes, 1);
        EXPECT_EQ(recorded(), Ids{});
    }
}

TEST_F(ReminderCenterTest, CompleteWithoutAWakeLeavesTheTodoRecordedForTheNextTake) {
    reminders->adoptDelegate();
    clickShown(intervalRequestFor(reminderInAMinute("td-1", true)), complete);
    clickShown(intervalRequestFor(reminderInAMinute("td-2", true)), complete);
    EXPECT_EQ(ReminderCompletions(defaults).take(), (Ids{"td-1", "td-2"}));
}

TEST_F(ReminderCenterTest, ClicksReportedOffTheMainThreadAreRecordedThereAndNoneIsLostToATake) {
    // The app takes completions on the main thread while clicks keep coming
    // from another one: every todo is taken exactly once.
    reminders->adoptDelegate();
    constexpr int clicks = 200;
    std::thread other([this] {
        for (int index = 0; index < clicks; ++index) {
            reminders->didReceive(
                {complete, intervalRequestFor(reminderInAMinute("td-" + std::to_string(index), true))});
        }
    });
    Ids taken;
    const auto takeAll = [&] {
        const Ids now = ReminderCompletions(defaults).take();
        taken.insert(taken.end(), now.begin(), now.end());
    };
    while (taken.size() < static_cast<std::size_t>(clicks) / 2) {
        (void)main.runPending();
        takeAll();
    }
    other.join();
    settle();
    takeAll();

    Ids expected;
    for (int index = 0; index < clicks; ++index) expected.push_back("td-" + std::to_string(index));
    EXPECT_EQ(taken, expected);
}

TEST_F(ReminderCenterTest, AReminderShownIsMarkedDeliveredWhateverItsPrefix) {
    reminders->adoptDelegate();
    const LocalReminder todo = reminderInAMinute("td-1", true);
    center.seedPending(intervalRequestFor(todo), nowMs);
    center.seedPending({.identifier = "other.1", .content = {}, .trigger = std::nullopt}, nowMs);
    center.advanceTo(nowMs + 1000);
    settle();

    EXPECT_EQ(center.deliveredIdList(), (Ids{"vevu.local.td-1", "other.1"}));
    EXPECT_EQ(armed(defaults), Ids{todo.armSignature()});
}

TEST_F(ReminderCenterTest, GoneItStopsBeingTheDelegateAndWorkItPostedIsDropped) {
    reminders->adoptDelegate();
    std::thread other([this] { bindRecorder(); });
    other.join();
    // The bind is still queued when its centre is destroyed. Running it in the next settle must do
    // nothing, as it would otherwise use a freed object.
    reminders.reset();
    EXPECT_EQ(center.delegate, nullptr);

    settle();
    center.delivered.push_back(intervalRequestFor(reminderInAMinute("note-1")));
    center.click("vevu.local.note-1");
    settle();
    EXPECT_TRUE(opened.empty());
}

// The reminder centre over the desktop's centre, with clicks coming from a
// notification server on a private session bus.
class DesktopReminderCenterTest : public fixtures::NotificationServerTest {
protected:
    std::unique_ptr<DesktopNotificationCenter> center =
        std::make_unique<DesktopNotificationCenter>(main.port(), appBus.get(), centerSettings());
    MemorySettingsStore defaults;
    LocalReminderScheduler scheduler{*center, defaults, main.port(), [this] { return clock; },
                                     [] { return fixtures::newYork(); }};
    LocalReminderCenter reminders{*center, defaults, scheduler, main.port()};
    std::vector<Opened> opened;
    int wakes = 0;

    void SetUp() override {
        reminders.adoptDelegate();
        appBus->settle();
    }

    void bindRecorder() {
        reminders.bind([this](const std::optional<std::string>& noteId, const std::string& requestId) {
            opened.push_back({noteId, requestId});
        });
    }

    // Shows the reminder through the server now; gives the server's id.
    std::uint32_t show(const LocalReminder& planned) { return showThroughServer(*center, intervalRequestFor(planned)); }

    // The server reports a click and the app has heard it.
    void invoke(std::uint32_t id, const std::string& action, const std::function<bool()>& heard) {
        // The click crosses the bus and the executor, so its effect is not yet there when
        // invokeAction returns. The condition must turn true through that effect; one that is true
        // already would end the wait too early.
        server.invokeAction(id, action);
        pumpUntil(heard);
    }

    Ids recorded() { return ReminderCompletions(defaults).ids(); }
};

TEST_F(DesktopReminderCenterTest, AShownReminderOffersCompleteAndIsMarkedDelivered) {
    const LocalReminder todo = reminderInAMinute("td-1", true, "note-1");
    (void)show(todo);
    EXPECT_EQ(server.shown.back().actions, (Ids{"default", "Open", "vevu.todo.complete", "Complete"}));
    EXPECT_EQ(armed(defaults), Ids{todo.armSignature()});
}

TEST_F(DesktopReminderCenterTest, AClickBeforeBindIsDeliveredOnceByTheBind) {
    const std::uint32_t id = show(reminderInAMinute("td-1", true, "note-1"));
    server.invokeAction(id, click);
    // A click held before the bind leaves nothing to observe, so the test runs for a fixed time
    // and does not wait on a condition.
    main.runFor(100ms);
    bindRecorder();
    EXPECT_EQ(opened, (std::vector<Opened>{{"note-1", "vevu.local.td-1"}}));

    bindRecorder();
    main.runFor(50ms);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(DesktopReminderCenterTest, TwoClicksBeforeBindKeepTheSecond) {
    const std::uint32_t first = show(reminderInAMinute("note-1", false, "note-1"));
    const std::uint32_t second = show(reminderInAMinute("td-2", true, "note-2"));
    server.invokeAction(first, click);
    server.invokeAction(second, click);
    main.runFor(100ms);
    bindRecorder();
    EXPECT_EQ(opened, (std::vector<Opened>{{"note-2", "vevu.local.td-2"}}));
}

TEST_F(DesktopReminderCenterTest, CompleteWithoutAWakeLeavesTheTodoRecorded) {
    const std::uint32_t id = show(reminderInAMinute("td-1", true));
    // With no wake callback set, the record itself is the condition. The further 50 ms would
    // reveal a repeated entry or a removal.
    invoke(id, complete, [&] { return !recorded().empty(); });
    main.runFor(50ms);
    EXPECT_EQ(recorded(), Ids{"td-1"});
}

TEST_F(DesktopReminderCenterTest, ACompleteClickAndATakeLandInEitherOrder) {
    reminders.onComplete = [&] { ++wakes; };
    const std::uint32_t first = show(reminderInAMinute("td-1", true));
    const std::uint32_t second = show(reminderInAMinute("td-2", true));

    // The click first: the take finds it.
    invoke(first, complete, [&] { return wakes == 1; });
    // Waiting for the wake is enough, because the record is written before it.
    EXPECT_EQ(ReminderCompletions(defaults).take(), Ids{"td-1"});

    // The take first: the click made afterwards waits for the next one.
    EXPECT_EQ(ReminderCompletions(defaults).take(), Ids{});
    invoke(second, complete, [&] { return wakes == 2; });
    EXPECT_EQ(ReminderCompletions(defaults).take(), Ids{"td-2"});
}

}  // namespace
}  // namespace vevu
