#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "NotificationServerTest.hpp"
#include "ReminderTestSupport.hpp"
#include "platform/dbus/SessionBus.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "platform/files/TemporaryFiles.hpp"
#include "platform/time/Clock.hpp"
#include "reminders/DesktopNotificationCenter.hpp"
#include "reminders/LocalReminderRequest.hpp"
#include "reminders/LocalReminderReset.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "reminders/PendingNotificationFile.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "storage/SettingsFile.hpp"
#include "support/FakeNotificationServer.hpp"
#include "support/LogCapture.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using Ids = std::vector<std::string>;
using fixtures::reminders::nowMs;

const std::string secretTitle = "Call Ana about the lawyer";

class RecordingDelegate final : public NotificationCenterDelegate {
public:
    std::vector<NotificationRequest> presented;
    std::vector<NotificationResponse> responses;
    void willPresent(const NotificationRequest& request) override { presented.push_back(request); }
    void didReceive(const NotificationResponse& response) override { responses.push_back(response); }
};

LocalReminder secretReminder(std::string id, double fireAtMs, bool completable = false, bool timeSensitive = false) {
    LocalReminder made;
    made.id = std::move(id);
    made.title = secretTitle;
    made.body = "Body of " + made.id;
    made.fireAt = fireAtMs;
    made.completable = completable;
    made.timeSensitive = timeSensitive;
    return made;
}

NotificationRequest requestFor(const LocalReminder& planned, LocalReminderTiming::Trigger trigger) {
    return *makeReminderRequest(planned, trigger, fixtures::newYork());
}

NotificationCategory todoCategory() {
    return {std::string(LocalReminder::todoCategory), {{std::string(LocalReminder::completeAction), "Complete", true}}};
}

class DesktopCenterTest : public fixtures::NotificationServerTest {
protected:
    RecordingDelegate delegate;
    std::unique_ptr<DesktopNotificationCenter> center;

    void SetUp() override { open(); }

    // A centre over the pending file, as the app makes one when it starts.
    void open() {
        center.reset();
        center = std::make_unique<DesktopNotificationCenter>(main.port(), appBus.get(), centerSettings());
        center->setDelegate(&delegate);
        center->setNotificationCategories({todoCategory()});
        appBus->settle();
    }

    void add(NotificationRequest request) { addTo(*center, std::move(request)); }

    Ids pendingIds() {
        std::optional<Ids> ids;
        center->pendingRequestIds([&](Ids got) { ids = std::move(got); });
        pumpUntil([&] { return ids.has_value(); });
        return ids.value_or(Ids{});
    }

    Ids deliveredIds() {
        std::optional<Ids> ids;
        center->deliveredIds([&](Ids got) { ids = std::move(got); });
        pumpUntil([&] { return ids.has_value(); });
        return ids.value_or(Ids{});
    }

    // Moves the clock and lets the centre look, as its alarm does.
    void advanceTo(double ms) {
        clock = ms;
        center->checkDue();
    }

    // Shows the request now and waits until the server and the delegate
    // have it.
    std::uint32_t showNow(const LocalReminder& planned) {
        const std::size_t before = delegate.presented.size();
        const std::uint32_t id =
            showThroughServer(*center, requestFor(planned, LocalReminderTiming::Trigger::interval(1)));
        pumpUntil([&] { return delegate.presented.size() > before; });
        return id;
    }
};

TEST_F(DesktopCenterTest, ShowsADueRequestThroughTheServerWithItsActionsUrgencyAndSound) {
    const auto todo = secretReminder("td-1", nowMs + 60'000, true, true);
    const auto note = secretReminder("note-1", nowMs + 90'000);
    add(requestFor(todo, LocalReminderTiming::Trigger::interval(60)));
    add(requestFor(note, LocalReminderTiming::Trigger::interval(90)));

    advanceTo(nowMs + 59'999);
    main.runFor(50ms);
    EXPECT_TRUE(server.shown.empty());

    advanceTo(nowMs + 90'000);
    ASSERT_TRUE(pumpUntil([&] { return server.shown.size() == 2 && delegate.presented.size() == 2; }));
    const auto& completable = server.shown[0];
    EXPECT_EQ(completable.appName, "Vevu");
    EXPECT_EQ(completable.summary, secretTitle);
    EXPECT_EQ(completable.body, "Body of td-1");
    EXPECT_EQ(completable.actions, (Ids{"default", "Open", "vevu.todo.complete", "Complete"}));
    EXPECT_EQ(completable.urgency, 2);
    EXPECT_EQ(completable.soundName, "message-new-instant");
    EXPECT_EQ(server.shown[1].actions, (Ids{"default", "Open"}));
    EXPECT_EQ(server.shown[1].urgency, 1);

    EXPECT_EQ(delegate.presented[0], requestFor(todo, LocalReminderTiming::Trigger::interval(60)));
    EXPECT_EQ(pendingIds(), Ids{});
    EXPECT_EQ(deliveredIds(), (Ids{"vevu.local.td-1", "vevu.local.note-1"}));
}

TEST_F(DesktopCenterTest, ClicksCountOnlyFromTheServerAndOnlyForItsOwnNotificationsAndActions) {
    const auto todo = secretReminder("td-1", nowMs, true);
    const std::uint32_t id = showNow(todo);

    // Another program on the bus cannot complete the todo.
    auto intruder = std::make_unique<dbus::SessionBus>(main.port(), daemon.address());
    (void)intruder->emitSignal({std::string(fixtures::FakeNotificationServer::path),
                                std::string(fixtures::FakeNotificationServer::name),
                                "ActionInvoked",
                                {dbus::Value::uint32(id), dbus::Value::string("vevu.todo.complete")},
                                {}});
    intruder->flush();
    // Nor can the server name a notification this centre did not show, or an
    // action its category does not offer.
    server.invokeAction(id + 100, "vevu.todo.complete");
    server.invokeAction(id, "vevu.todo.delete");
    server.invokeAction(id, "vevu.todo.complete");
    server.invokeAction(id, "default");
    ASSERT_TRUE(pumpUntil([&] { return delegate.responses.size() >= 2; }));
    main.runFor(100ms);

    ASSERT_EQ(delegate.responses.size(), 2u);
    EXPECT_EQ(delegate.responses[0].actionIdentifier, "vevu.todo.complete");
    EXPECT_EQ(delegate.responses[0].request.identifier, "vevu.local.td-1");
    EXPECT_EQ(delegate.responses[0].request.content.userInfo, todo.notificationUserInfo());
    EXPECT_EQ(delegate.responses[1].actionIdentifier, "default");
}

TEST_F(DesktopCenterTest, ClosedAndRemovedNotificationsLeaveTheDeliveredList) {
    const std::uint32_t dismissed = showNow(secretReminder("a", nowMs));
    const std::uint32_t removed = showNow(secretReminder("b", nowMs));
    (void)showNow(secretReminder("c", nowMs));
    ASSERT_EQ(deliveredIds(), (Ids{"vevu.local.a", "vevu.local.b", "vevu.local.c"}));

    server.close(dismissed);
    ASSERT_TRUE(pumpUntil([&] { return deliveredIds().size() == 2; }));

    bool done = false;
    center->removeDelivered({"vevu.local.b"}, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done && !server.closedByCall.empty(); }));
    EXPECT_EQ(server.closedByCall, std::vector<std::uint32_t>{removed});
    EXPECT_EQ(deliveredIds(), Ids{"vevu.local.c"});
    // A click on a closed notification is not this centre's any more.
    server.invokeAction(dismissed, "default");
    main.runFor(100ms);
    EXPECT_TRUE(delegate.responses.empty());
}

TEST_F(DesktopCenterTest, ArmedRemindersSurviveANewCentreAndFireAtTheirTimes) {
    SettingsFile settings(folder / "settings.json");
    const std::vector<LocalReminder> plan{secretReminder("near", nowMs + 600'000, true),
                                          secretReminder("far", nowMs + 3 * 3'600'000 + 30'000)};
    {
        LocalReminderScheduler scheduler(
            *center, settings, main.port(), [this] { return clock; }, [this] { return calendar; });
        std::optional<LocalReminderScheduler::SyncOutcome> outcome;
        scheduler.sync(plan, [&](auto ended) { outcome = ended; });
        ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
        ASSERT_EQ(outcome, LocalReminderScheduler::SyncOutcome::completed);
    }
    EXPECT_EQ(fixtures::modeOf(pendingFile), 0600u);
    EXPECT_EQ(fixtures::modeOf(pendingFile.parent_path()), 0700u);

    // The app quits and starts again: the new centre knows the file only.
    open();
    EXPECT_EQ(pendingIds(), (Ids{"vevu.local.near", "vevu.local.far"}));

    advanceTo(nowMs + 599'000);
    main.runFor(50ms);
    EXPECT_TRUE(server.shown.empty());
    advanceTo(nowMs + 600'000);
    ASSERT_TRUE(pumpUntil([&] { return server.shown.size() == 1; }));
    EXPECT_EQ(delegate.presented.back().identifier, "vevu.local.near");

    // The far one has a calendar trigger: due at the start of its minute.
    advanceTo(nowMs + 3 * 3'600'000 - 1);
    main.runFor(50ms);
    EXPECT_EQ(server.shown.size(), 1u);
    advanceTo(nowMs + 3 * 3'600'000);
    ASSERT_TRUE(pumpUntil([&] { return server.shown.size() == 2; }));
    EXPECT_EQ(delegate.presented.back().identifier, "vevu.local.far");
}

TEST_F(DesktopCenterTest, ARequestThatFellDueWhileTheAppWasNotRunningIsShownAtStart) {
    add(requestFor(secretReminder("missed", nowMs + 60'000), LocalReminderTiming::Trigger::interval(60)));
    bool flushed = false;
    center->flush([&](const std::optional<NotificationError>& error) { flushed = !error; });
    ASSERT_TRUE(pumpUntil([&] { return flushed; }));
    center.reset();

    clock = nowMs + 3'600'000;
    open();
    ASSERT_TRUE(pumpUntil([&] { return server.shown.size() == 1 && delegate.presented.size() == 1; }));
    EXPECT_EQ(delegate.presented[0].identifier, "vevu.local.missed");
    pumpUntil([&] { return main.pendingCount() == 0; });
    EXPECT_TRUE(loadScheduledNotifications(pendingFile).empty()) << "a shown request leaves the file";
}

TEST_F(DesktopCenterTest, ACalendarTriggerFiresAtItsWallTimeInTheZoneCurrentWhenItComes) {
    // 14:00 on the wall, in whatever zone the computer is in at the time.
    add({.identifier = "vevu.local.cal", .content = {}, .trigger = CalendarTrigger{2026, 12, 16, 14, 0}});
    calendar = time::Calendar("America/Los_Angeles");
    advanceTo(fixtures::localMs(2026, 12, 16, 14, 0, -5));  // 14:00 in New York is 11:00 here
    main.runFor(50ms);
    EXPECT_TRUE(server.shown.empty());
    advanceTo(fixtures::localMs(2026, 12, 16, 14, 0, -8));
    EXPECT_TRUE(pumpUntil([&] { return server.shown.size() == 1; }));
}

TEST_F(DesktopCenterTest, RefusesARequestWithoutAnIdentifierOrWithADateThatDoesNotExist) {
    for (NotificationRequest bad :
         {NotificationRequest{.identifier = "", .content = {}, .trigger = std::nullopt},
          NotificationRequest{
              .identifier = "vevu.local.x", .content = {}, .trigger = CalendarTrigger{2026, 2, 30, 9, 0}}}) {
        std::optional<NotificationError> error;
        center->add(bad, [&](std::optional<NotificationError> got) { error = std::move(got); });
        ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }));
        EXPECT_EQ(error->kind(), NotificationError::Kind::invalid);
    }
    EXPECT_EQ(pendingIds(), Ids{});
}

TEST_F(DesktopCenterTest, ADamagedPendingFileIsMovedAsideAndNeverLogged) {
    center.reset();
    std::filesystem::create_directories(pendingFile.parent_path());
    fixtures::writeText(pendingFile, "{\"pending\":[{\"identifier\":\"" + secretTitle);
    fixtures::LogCapture logs;
    open();
    EXPECT_EQ(pendingIds(), Ids{});
    EXPECT_TRUE(std::filesystem::exists(pendingFile.string() + ".damaged"));
    EXPECT_EQ(logs.text().find(secretTitle), std::string::npos);
}

TEST_F(DesktopCenterTest, OpeningRemovesWhatKilledWritesOfThePendingFileLeft) {
    center.reset();
    std::filesystem::create_directories(pendingFile.parent_path());
    const auto pendingFolder = pendingFile.parent_path();
    const std::string leftover = files::temporaryNameFor("pending.json");
    const std::string neighbour = files::temporaryNameFor("other.json");
    fixtures::writeText(pendingFolder / leftover, "{\"pending\":[{\"identifier\":\"" + secretTitle);
    fixtures::writeText(pendingFolder / neighbour, "not ours");
    open();
    EXPECT_FALSE(std::filesystem::exists(pendingFolder / leftover)) << "a copy of what the user wrote";
    EXPECT_TRUE(std::filesystem::exists(pendingFolder / neighbour));
}

TEST_F(DesktopCenterTest, ThePendingFileReadsBackEveryFieldAndLeavesOutWhatItCannotRead) {
    const auto planned = secretReminder("td", nowMs + 600'000, true, true);
    std::vector<ScheduledNotification> scheduled{
        {requestFor(planned, LocalReminderTiming::Trigger::interval(600)), nowMs},
        {requestFor(planned, LocalReminderTiming::Trigger::calendar()), nowMs + 1},
        {{.identifier = "vevu.local.now", .content = {}, .trigger = std::nullopt}, nowMs + 2.5},
    };
    scheduled[2].request.content.threadIdentifier = "note-1";
    EXPECT_EQ(decodeScheduledNotifications(encodeScheduledNotifications(scheduled)), scheduled);

    const std::string mixed =
        R"({"pending":[{"identifier":"vevu.local.ok","addedAt":1,"content":{}},)"
        R"({"identifier":"vevu.local.month","addedAt":1,"content":{},"trigger":{"calendar":{"year":2026,"month":13,"day":1,"hour":0,"minute":0}}},)"
        R"({"identifier":"","addedAt":1,"content":{}},{"addedAt":1},{"identifier":"vevu.local.bare","addedAt":1}]})";
    fixtures::LogCapture logs(log::Level::error);
    const auto read = decodeScheduledNotifications(mixed);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].request.identifier, "vevu.local.ok");
    // However many entries are damaged, the log gets one line for the file.
    const std::string logged = logs.text();
    EXPECT_NE(logged.find("4 pending"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("left out"), logged.rfind("left out")) << logged;
}

// Records, each time the armed list is written, the armed ids that the
// pending file on disk does not hold at that moment.
class DiskCheckingStore final : public MemorySettingsStore {
public:
    explicit DiskCheckingStore(std::filesystem::path pendingFile) : pendingFile_(std::move(pendingFile)) {}
    std::vector<std::string> armedButNotOnDisk;
    int armedWrites = 0;

private:
    void didChange(const JSONObject& values) override {
        const JSONValue* armed = values.find(LocalReminderReset::armedKey);
        if (!armed || !armed->arrayValue()) return;
        ++armedWrites;
        std::set<std::string> onDisk;
        for (const auto& entry : loadScheduledNotifications(pendingFile_)) onDisk.insert(entry.request.identifier);
        for (const JSONValue& element : *armed->arrayValue()) {
            const std::string id(armedIdPart(*element.stringValue()));
            if (!onDisk.contains(id)) armedButNotOnDisk.push_back(id);
        }
    }
    std::filesystem::path pendingFile_;
};

TEST_F(DesktopCenterTest, EveryReminderTheArmedListNamesIsAlreadyPendingOnDisk) {
    DiskCheckingStore settings(pendingFile);
    LocalReminderScheduler scheduler(
        *center, settings, main.port(), [this] { return clock; }, [this] { return calendar; });
    std::vector<LocalReminder> plan;
    for (int i = 0; i < 50; ++i) plan.push_back(secretReminder("td-" + std::to_string(i), nowMs + 60'000.0 * (i + 1)));
    for (const std::size_t planned : {std::size_t{50}, std::size_t{30}}) {
        plan.resize(planned);
        std::optional<LocalReminderScheduler::SyncOutcome> outcome;
        scheduler.sync(plan, [&](auto ended) { outcome = ended; });
        ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
    }
    EXPECT_EQ(settings.armedWrites, 2);
    EXPECT_EQ(settings.armedButNotOnDisk, Ids{});
}

TEST_F(DesktopCenterTest, TheAlarmShowsARequestAtItsTimeOnTheRealClock) {
    center.reset();
    auto onTheWallClock = centerSettings(time::nowMs);
    onTheWallClock.wakeByAlarm = true;
    center = std::make_unique<DesktopNotificationCenter>(main.port(), appBus.get(), onTheWallClock);
    center->setDelegate(&delegate);
    add({.identifier = "vevu.local.soon", .content = {}, .trigger = IntervalTrigger{0.3}});
    EXPECT_TRUE(pumpUntil([&] { return server.shown.size() == 1; }));
}

// The permission, as the centre answers it: whether a server owns the
// notification name at the moment of asking.
class DesktopCenterPermissionTest : public DesktopCenterTest {
protected:
    std::optional<AuthorizationStatus> statusOf(DesktopNotificationCenter& asked) {
        std::optional<AuthorizationStatus> answer;
        asked.authorizationStatus([&](AuthorizationStatus status) { answer = status; });
        pumpUntil([&] { return answer.has_value(); });
        return answer;
    }
    // Another centre on the app's bus (or none), over a pending file of its own.
    std::unique_ptr<DesktopNotificationCenter> otherCenter(dbus::SessionBus* bus) {
        DesktopNotificationCenter::Settings settings = centerSettings();
        settings.pendingFile = folder / "other" / "pending.json";
        return std::make_unique<DesktopNotificationCenter>(main.port(), bus, std::move(settings));
    }
};

TEST_F(DesktopCenterPermissionTest, AuthorizedExactlyWhileAServerOwnsTheName) {
    EXPECT_EQ(statusOf(*center), AuthorizationStatus::authorized);
    server.bus().releaseName(fixtures::FakeNotificationServer::name);
    EXPECT_EQ(statusOf(*center), AuthorizationStatus::denied);
    ASSERT_TRUE(server.bus().requestName(fixtures::FakeNotificationServer::name));
    EXPECT_EQ(statusOf(*center), AuthorizationStatus::authorized);
}

TEST_F(DesktopCenterPermissionTest, WithoutABusTheAnswerIsDeniedOnTheNextTurn) {
    const auto busless = otherCenter(nullptr);
    std::optional<AuthorizationStatus> answer;
    busless->authorizationStatus([&](AuthorizationStatus status) { answer = status; });
    EXPECT_FALSE(answer.has_value()) << "never inside the call";
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, AuthorizationStatus::denied);
}

TEST_F(DesktopCenterPermissionTest, AFailedQuestionCountsAsNoServer) {
    // The bus goes away under a connection that has not yet noticed: the
    // question fails, or is not sent at all.
    daemon.stop();
    EXPECT_EQ(statusOf(*center), AuthorizationStatus::denied);
}

TEST_F(DesktopCenterPermissionTest, AnAnswerForACentreThatHasGoneIsDropped) {
    const auto other = otherCenter(appBus.get());
    bool answeredGone = false;
    center->authorizationStatus([&](AuthorizationStatus) { answeredGone = true; });
    std::optional<AuthorizationStatus> answeredOther;
    other->authorizationStatus([&](AuthorizationStatus status) { answeredOther = status; });
    center.reset();
    // The bus answers in the order asked: once the second is in, so is the first.
    ASSERT_TRUE(pumpUntil([&] { return answeredOther.has_value(); }));
    main.runFor(50ms);
    EXPECT_EQ(answeredOther, AuthorizationStatus::authorized);
    EXPECT_FALSE(answeredGone);
}

}  // namespace
}  // namespace vevu
