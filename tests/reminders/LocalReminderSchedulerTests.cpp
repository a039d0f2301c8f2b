/*
 * Runs LocalReminderScheduler against a fake notification center, a counting settings store and a
 * clock held by the fixture. A sync asks for authorisation, reads the pending list, removes local
 * requests that are no longer planned, adds or replaces those that need it, flushes the center and
 * then writes the armed list. That list holds signatures made of the request id, a bar and the
 * fire time in seconds, and markDelivered adds to it as well. A newer sync, clearAll or the
 * scheduler's destruction ends a run as superseded. Tests that stop a run midway hold the center's
 * replies and release them one by one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ReminderTestSupport.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "reminders/LocalReminderRequest.hpp"
#include "reminders/LocalReminderReset.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "reminders/ReminderCompletions.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using Outcome = LocalReminderScheduler::SyncOutcome;
using Ids = std::vector<std::string>;
using Signatures = std::set<std::string>;
using fixtures::reminders::nowMs;

// Counts the changes that reach the store, as a file-backed store would
// write them.
class CountingSettingsStore final : public MemorySettingsStore {
public:
    // Compared before and after a repeated sync, where the stored list alone would look the same
    // whether or not it had been written again.
    int writes = 0;

private:
    void didChange(const JSONObject&) override { ++writes; }
};

LocalReminder reminder(std::string id, double fireAtMs, bool completable = false, bool timeSensitive = false,
                       std::optional<std::string> noteId = std::nullopt) {
    LocalReminder made;
    made.id = std::move(id);
    made.noteId = std::move(noteId);
    // Built from made.id because the parameter id has already been moved from.
    made.title = "Title of " + made.id;
    made.body = "Body";
    made.fireAt = fireAtMs;
    made.completable = completable;
    made.timeSensitive = timeSensitive;
    return made;
}

class SchedulerTest : public ::testing::Test {
protected:
    exec::ManualExecutor main;
    fixtures::FakeNotificationCenter center{main.port()};
    CountingSettingsStore defaults;
    double clock = nowMs;
    // Comes last because it is built from the members above, and is therefore destroyed first. The
    // clock callback reads the member through this, so a changed value would be seen at the next
    // call.
    LocalReminderScheduler scheduler{center, defaults, main.port(), [this] { return clock; },
                                     [] { return fixtures::newYork(); }};

    void settle() {
        while (main.runPending() > 0) {}
    }

    std::optional<Outcome> sync(std::vector<LocalReminder> plan) {
        // The callback writes to this local by reference, so the run has to end before the helper
        // returns. Tests that hold replies therefore call scheduler.sync themselves with a
        // variable that lives longer. An empty result means the run did not end.
        std::optional<Outcome> outcome;
        scheduler.sync(std::move(plan), [&](Outcome ended) { outcome = ended; });
        settle();
        return outcome;
    }

    [[nodiscard]] Signatures armed() const {
        // A missing key and an empty list both come back as an empty set, and duplicates collapse.
        // Tests that care about those differences read defaults directly.
        const auto list = defaults.get<std::vector<std::string>>(LocalReminderReset::armedKey);
        return list ? Signatures(list->begin(), list->end()) : Signatures{};
    }

    // A request as an earlier run would have left it pending.
    void seedArmed(const LocalReminder& planned, double fireAtMs) {
        LocalReminder at = planned;
        at.fireAt = fireAtMs;
        // The 60-second trigger does not have to fit the reminder: the request also stores the
        // reminder's own fire time, and the scheduler compares that. A plan an hour ahead matches
        // a request seeded this way.
        auto request = makeReminderRequest(at, LocalReminderTiming::Trigger::interval(60), fixtures::newYork());
        center.seedPending(std::move(*request), nowMs);
    }

    // Answers held replies one at a time until none is left.
    void releaseAll() {
        while (center.releaseOne()) settle();
    }
};

TEST_F(SchedulerTest, ArmsEachPlannedReminderWithItsContentAndTrigger) {
    const auto soon = reminder("td-1", nowMs + 600'000.4, true, true, "note-1");
    const auto later = reminder("note-2", nowMs + 7'201'000, false, false, "note-2");
    ASSERT_EQ(sync({soon, later}), Outcome::completed);

    // Each add follows a removal of the same id, although nothing was pending, and the flush comes
    // once, after the last add.
    EXPECT_EQ(center.calls,
              (Ids{"requestAuthorization 7", "pendingRequests", "removePending vevu.local.td-1", "add vevu.local.td-1",
                   "removePending vevu.local.note-2", "add vevu.local.note-2", "flush"}));
    const NotificationRequest* first = center.pendingRequest("vevu.local.td-1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->content.title, "Title of td-1");
    EXPECT_EQ(first->content.body, "Body");
    EXPECT_EQ(first->content.userInfo, soon.notificationUserInfo());
    EXPECT_EQ(first->content.categoryIdentifier, "vevu.todo");
    EXPECT_EQ(first->content.interruptionLevel, InterruptionLevel::timeSensitive);
    EXPECT_EQ(first->content.threadIdentifier, "note-1");
    EXPECT_TRUE(first->content.defaultSound);
    ASSERT_TRUE(first->trigger);
    // 600,000.4 ms ahead gives 600.0004 s, so the fraction is carried through. The tolerance
    // covers what a double loses when a small offset is added to a large millisecond time.
    EXPECT_NEAR(std::get<IntervalTrigger>(*first->trigger).seconds, 600.0004, 1e-6);

    const NotificationRequest* second = center.pendingRequest("vevu.local.note-2");
    ASSERT_NE(second, nullptr);
    // The category follows completable and the level follows timeSensitive; with both false the
    // request gets an empty category and the active level.
    EXPECT_EQ(second->content.categoryIdentifier, "");
    EXPECT_EQ(second->content.interruptionLevel, InterruptionLevel::active);
    // Two hours and a second ahead: the calendar minute 11:00, seconds dropped.
    EXPECT_EQ(second->trigger, NotificationTrigger(CalendarTrigger{2026, 12, 16, 11, 0}));

    EXPECT_EQ(armed(), (Signatures{soon.armSignature(), later.armSignature()}));
}

TEST_F(SchedulerTest, NeverArmsAnIntervalUnderOneSecondNorWhatIsTwoMinutesLate) {
    // 400 ms ahead would be 0.4 s and is raised to 1 s. A reminder 30 s late still gets a 1 s
    // trigger, while one exactly 120 s late gets none, so the limit itself counts as too late.
    ASSERT_EQ(
        sync({reminder("close", nowMs + 400), reminder("late", nowMs - 30'000), reminder("gone", nowMs - 120'000)}),
        Outcome::completed);
    EXPECT_EQ(center.pendingRequest("vevu.local.close")->trigger, NotificationTrigger(IntervalTrigger{1}));
    EXPECT_EQ(center.pendingRequest("vevu.local.late")->trigger, NotificationTrigger(IntervalTrigger{1}));
    EXPECT_EQ(center.pendingRequest("vevu.local.gone"), nullptr);
    EXPECT_EQ(center.callCount("add"), 2u);
}

TEST_F(SchedulerTest, AnEmptyPlanRemovesEveryLocalPendingRequestInOneCallAndNothingElse) {
    center.seedPendingIds({"vevu.local.a", "mail.7", "vevu.local.b"});
    center.seedDeliveredIds({"vevu.local.c"});
    defaults.setValue(LocalReminderReset::armedKey, JSONArray{JSONValue("vevu.local.a|1")});
    ASSERT_EQ(sync({}), Outcome::completed);
    EXPECT_EQ(center.callCount("removePending"), 1u);
    EXPECT_EQ(center.pendingIds(), Ids{"mail.7"});
    // A sync leaves notifications already shown alone, unlike a reset, which removes the local
    // ones among them.
    EXPECT_EQ(center.deliveredIdList(), Ids{"vevu.local.c"});
    // The key stays, holding an empty list, whereas a reset deletes it.
    EXPECT_EQ(defaults.value(LocalReminderReset::armedKey), JSONValue(JSONArray{}));
}

TEST_F(SchedulerTest, ASecondSyncOfTheSamePlanChangesNothingAndWritesNothing) {
    const std::vector<LocalReminder> plan{reminder("a", nowMs + 60'000, true), reminder("b", nowMs + 86'400'000),
                                          reminder("c", nowMs + 3'600'000, false, true)};
    ASSERT_EQ(sync(plan), Outcome::completed);
    const auto pendingBefore = center.pending.size();
    const int writesBefore = defaults.writes;
    center.calls.clear();

    ASSERT_EQ(sync(plan), Outcome::completed);
    // The flush is made even when the run added and removed nothing.
    EXPECT_EQ(center.calls, (Ids{"requestAuthorization 7", "pendingRequests", "flush"}));
    EXPECT_EQ(center.pending.size(), pendingBefore);
    EXPECT_EQ(defaults.writes, writesBefore);
}

TEST_F(SchedulerTest, KeepsAPendingRequestWhoseTimeAgreesAndReplacesOneThatMoved) {
    struct Case {
        const char* name;
        double pendingOffsetMs;  // the pending request's time against the plan
        bool replaced;
    };
    // A request 1.5 s off its plan is kept and one 2 s off in either direction is replaced, so the
    // tolerance ends above 1.5 s and no later than 2 s.
    const Case cases[] = {{"same", 0, false}, {"close", 1'500, false}, {"moved", 2'000, true}, {"early", -2'000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        center.pending.clear();
        center.calls.clear();
        defaults.remove(LocalReminderReset::armedKey);
        const auto planned = reminder(c.name, nowMs + 3'600'000);
        seedArmed(planned, planned.fireAt + c.pendingOffsetMs);
        ASSERT_EQ(sync({planned}), Outcome::completed);
        EXPECT_EQ(center.callCount("add"), c.replaced ? 1u : 0u);
        // A kept request retains its own time, 1.5 s after the plan in the close case, yet the
        // armed list records the signature of the plan.
        const double pendingAt = c.replaced ? planned.fireAt : planned.fireAt + c.pendingOffsetMs;
        EXPECT_EQ(storedFireAt(*center.pendingRequest(planned.requestId())), pendingAt / 1000);
        EXPECT_EQ(armed(), Signatures{planned.armSignature()});
    }
}

TEST_F(SchedulerTest, ACalendarRequestWithoutItsStoredTimeMatchesWithinNinetySeconds) {
    // 11:30:00 pending on its minute; the plan says 11:31:29.9 then 11:31:30.
    const double minute = fixtures::localMs(2026, 12, 16, 11, 30, -5);
    for (const auto& [offsetMs, replaced] : std::vector<std::pair<double, bool>>{{89'900, false}, {90'000, true}}) {
        center.pending.clear();
        center.calls.clear();
        defaults.remove(LocalReminderReset::armedKey);
        // Empty content holds no stored fire time, so the scheduler has to go by the calendar
        // trigger, which knows whole minutes. That is why the window is far wider than the one for
        // a stored time.
        center.seedPending(
            {.identifier = "vevu.local.td", .content = {}, .trigger = CalendarTrigger{2026, 12, 16, 11, 30}});
        ASSERT_EQ(sync({reminder("td", minute + offsetMs)}), Outcome::completed);
        EXPECT_EQ(center.callCount("add"), replaced ? 1u : 0u) << offsetMs;
    }
}

TEST_F(SchedulerTest, ReplacesAnAgreeingRequestPresentedDifferentlyUnlessItIsTooLate) {
    const auto nowCompletable = reminder("td", nowMs + 600'000, true);
    // The 0 is overwritten by the second argument, so the seeded request agrees with the plan in
    // time and differs in not being completable.
    seedArmed(reminder("td", 0, false), nowCompletable.fireAt);
    defaults.setValue(LocalReminderReset::armedKey, JSONArray{JSONValue(nowCompletable.armSignature())});
    ASSERT_EQ(sync({nowCompletable}), Outcome::completed);
    EXPECT_EQ(center.callCount("add"), 1u) << "the armed signature is not looked at";
    EXPECT_EQ(center.pendingRequest("vevu.local.td")->content.categoryIdentifier, "vevu.todo");

    // Two minutes late: no trigger, so the old request stays as it is.
    center.pending.clear();
    center.calls.clear();
    const auto late = reminder("old", nowMs - 120'000, false, true);
    seedArmed(reminder("old", 0), late.fireAt);
    ASSERT_EQ(sync({late}), Outcome::completed);
    EXPECT_EQ(center.callCount("add"), 0u);
    // Removal and adding go together: with no new trigger to add, taking the old request away
    // would leave the reminder with nothing.
    EXPECT_EQ(center.callCount("removePending"), 0u);
    EXPECT_EQ(center.pendingRequest("vevu.local.old")->content.interruptionLevel, InterruptionLevel::active);
}

TEST_F(SchedulerTest, OfTwoPlannedRemindersWithOneIdOnlyTheLaterIsArmed) {
    ASSERT_EQ(sync({reminder("td", nowMs + 60'000), reminder("td", nowMs + 120'000)}), Outcome::completed);
    // The duplicate is dropped before anything reaches the center: there is one add, not an add
    // followed by a replacement.
    EXPECT_EQ(center.callCount("add"), 1u);
    EXPECT_EQ(storedFireAt(*center.pendingRequest("vevu.local.td")), (nowMs + 120'000) / 1000);
}

TEST_F(SchedulerTest, AReminderShownWhileAwayIsNotArmedAgain) {
    const auto planned = reminder("td", nowMs - 60'000);
    // Nothing is pending, but the signature says this very time was armed, so the reminder counts
    // as already shown. Without the entry, 60 s late would be inside the two-minute limit and get
    // a 1 s trigger, showing it a second time.
    defaults.setValue(LocalReminderReset::armedKey, JSONArray{JSONValue(planned.armSignature())});
    ASSERT_EQ(sync({planned}), Outcome::completed);
    EXPECT_EQ(center.callCount("add"), 0u);
    EXPECT_EQ(armed(), Signatures{planned.armSignature()});
}

TEST_F(SchedulerTest, MarkDeliveredRecordsTheBareIdWhenTheTimeIsUnknownAndThatKeepsItFromBeingArmed) {
    // An interval counts from a start the request does not give, and the empty content stores no
    // time either, so the id is recorded alone. The second request lacks the local prefix and is
    // ignored.
    scheduler.markDelivered({.identifier = "vevu.local.td", .content = {}, .trigger = IntervalTrigger{60}});
    scheduler.markDelivered({.identifier = "mail.7", .content = {}, .trigger = std::nullopt});
    EXPECT_EQ(armed(), Signatures{"vevu.local.td"});

    // An entry without a time blocks its id even though the plan lies ten minutes ahead, and the
    // sync keeps the entry as it is.
    ASSERT_EQ(sync({reminder("td", nowMs + 600'000)}), Outcome::completed);
    EXPECT_EQ(center.callCount("add"), 0u);
    EXPECT_EQ(armed(), Signatures{"vevu.local.td"});
}

TEST_F(SchedulerTest, MarkDeliveredReadsTheStoredTimeThenTheCalendarMinute) {
    const auto planned = reminder("td", nowMs + 600'500);
    auto request = makeReminderRequest(planned, LocalReminderTiming::Trigger::interval(600), fixtures::newYork());
    scheduler.markDelivered(*request);
    // Repeated to check that a delivery reported twice adds one entry.
    scheduler.markDelivered(*request);
    scheduler.markDelivered(
        {.identifier = "vevu.local.cal", .content = {}, .trigger = CalendarTrigger{2026, 12, 16, 11, 30}});
    const auto calendarSeconds = static_cast<long long>(fixtures::localMs(2026, 12, 16, 11, 30, -5) / 1000);
    EXPECT_EQ(armed(), (Signatures{planned.armSignature(), "vevu.local.cal|" + std::to_string(calendarSeconds)}));
    // Counts the raw list, since the set returned by armed() would hide a duplicate.
    EXPECT_EQ(defaults.get<std::vector<std::string>>(LocalReminderReset::armedKey)->size(), 2u);
}

TEST_F(SchedulerTest, DropsTheArmedEntriesOfRemindersNoLongerPlanned) {
    const auto kept = reminder("kept", nowMs - 60'000);
    // Entries are kept by reminder id, not by time: the one ending in 1 has another time and stays
    // because kept is still planned. Both entries for gone are dropped, with and without a time,
    // and so is the empty string.
    defaults.setValue(LocalReminderReset::armedKey,
                      JSONArray{JSONValue(kept.armSignature()), JSONValue("vevu.local.kept|1"),
                                JSONValue("vevu.local.gone|5"), JSONValue("vevu.local.gone"), JSONValue("")});
    ASSERT_EQ(sync({kept}), Outcome::completed);
    EXPECT_EQ(armed(), (Signatures{kept.armSignature(), "vevu.local.kept|1"}));
}

TEST_F(SchedulerTest, AFailedAddLeavesNoSignatureSoTheNextSyncTriesAgain) {
    center.failingAdds = {"vevu.local.td"};
    const auto planned = reminder("td", nowMs + 60'000);
    // A failed add does not fail the run: the other reminder is still armed and the outcome is
    // completed.
    ASSERT_EQ(sync({planned, reminder("ok", nowMs + 60'000)}), Outcome::completed);
    EXPECT_EQ(armed(), Signatures{reminder("ok", nowMs + 60'000).armSignature()});
    center.failingAdds.clear();
    center.calls.clear();
    // The reminder ok is pending by now and agrees with the plan, so this run touches td alone.
    ASSERT_EQ(sync({planned, reminder("ok", nowMs + 60'000)}), Outcome::completed);
    EXPECT_EQ(center.calls, (Ids{"requestAuthorization 7", "pendingRequests", "removePending vevu.local.td",
                                 "add vevu.local.td", "flush"}));
}

TEST_F(SchedulerTest, RefusedAuthorisationChangesNothing) {
    center.seedPendingIds({"vevu.local.stale"});
    for (const bool asError : {false, true}) {
        center.calls.clear();
        // The loop variable serves as the grant too: the first round refuses without an error, the
        // second grants but reports one. An error therefore counts as a refusal even beside a
        // grant.
        center.grantsAuthorization = asError;
        if (asError) center.authorizationError = NotificationError(NotificationError::Kind::refused);
        EXPECT_EQ(sync({reminder("td", nowMs + 60'000)}), Outcome::refused);
        EXPECT_EQ(center.calls, Ids{"requestAuthorization 7"});
        EXPECT_EQ(center.pendingIds(), Ids{"vevu.local.stale"});
        // The key is absent rather than an empty list, so a refused run does not even write.
        EXPECT_FALSE(defaults.value(LocalReminderReset::armedKey));
    }
}

TEST_F(SchedulerTest, OfTwoSyncsInARowOnlyTheSecondChangesAnything) {
    center.seedPendingIds({"vevu.local.stale"});
    std::vector<Outcome> outcomes;
    scheduler.sync({reminder("first", nowMs + 60'000)}, [&](Outcome ended) { outcomes.push_back(ended); });
    scheduler.sync({reminder("second", nowMs + 60'000)}, [&](Outcome ended) { outcomes.push_back(ended); });
    settle();
    // Both runs ask for authorisation, but the older one ends before it reads the pending list,
    // hence two requests and one read below. Its callback still runs, so a caller is told about a
    // run that was overtaken.
    EXPECT_EQ(outcomes, (std::vector<Outcome>{Outcome::superseded, Outcome::completed}));
    EXPECT_EQ(center.callCount("requestAuthorization"), 2u);
    EXPECT_EQ(center.callCount("pendingRequests"), 1u);
    EXPECT_EQ(center.pendingIds(), Ids{"vevu.local.second"});
}

TEST_F(SchedulerTest, ARunNotStartedWhenTheSchedulerGoesNeverReachesTheCentre) {
    // Lives outside the block because the callback can still write to it once the scheduler is
    // gone.
    std::optional<Outcome> outcome;
    {
        LocalReminderScheduler leaving(
            center, defaults, main.port(), [this] { return clock; }, [] { return fixtures::newYork(); });
        leaving.sync({reminder("td", nowMs + 60'000)}, [&](Outcome ended) { outcome = ended; });
        leaving.requestPermission();
    }
    // Drains the queue after the scheduler's destruction, so whatever the sync and
    // requestPermission had queued must end without calling the center.
    settle();
    EXPECT_EQ(outcome, Outcome::superseded);
    EXPECT_EQ(center.calls, Ids{});
}

TEST_F(SchedulerTest, ARunWaitingForThePendingListWhenANewerSyncStartsRemovesAndArmsNothing) {
    center.holdReplies = true;
    center.seedPendingIds({"vevu.local.stale"});
    std::optional<Outcome> older;
    scheduler.sync({reminder("first", nowMs + 60'000)}, [&](Outcome ended) { older = ended; });
    settle();
    ASSERT_TRUE(center.releaseOne());  // authorisation
    settle();
    // The older run has asked for the pending list and has no answer yet, which is the point where
    // the newer sync overtakes it.
    ASSERT_EQ(center.calls.back(), "pendingRequests");

    std::optional<Outcome> newer;
    scheduler.sync({reminder("second", nowMs + 60'000)}, [&](Outcome ended) { newer = ended; });
    settle();
    // The older run now gets its list, with the stale request in it. It has to check after the
    // wait that it is still the current run, or it would go on to remove and add.
    releaseAll();
    EXPECT_EQ(older, Outcome::superseded);
    EXPECT_EQ(newer, Outcome::completed);
    // callCount takes the operation alone or together with its id, so this counts one particular
    // add.
    EXPECT_EQ(center.callCount("add vevu.local.first"), 0u);
    EXPECT_EQ(center.callCount("removePending vevu.local.stale"), 1u) << "only the newer run removes it";
    EXPECT_EQ(center.pendingIds(), Ids{"vevu.local.second"});
}

TEST_F(SchedulerTest, ClearAllDuringARunStopsItBeforeTheNextReminderAndKeepsTheArmedListGone) {
    center.holdReplies = true;
    std::optional<Outcome> outcome;
    scheduler.sync({reminder("a", nowMs + 60'000), reminder("b", nowMs + 60'000)},
                   [&](Outcome ended) { outcome = ended; });
    settle();
    while (center.callCount("add") == 0 && center.releaseOne()) settle();
    // The add of a has been asked for but not answered, so clearAll arrives while the run is
    // waiting.
    ASSERT_EQ(center.callCount("add"), 1u);
    // Seeded so that its removal by clearAll can be seen; the run itself has not written the armed
    // key yet.
    defaults.setValue(ReminderCompletions::key, JSONArray{JSONValue("td-9")});

    bool cleared = false;
    scheduler.clearAll([&] { cleared = true; });
    releaseAll();
    EXPECT_TRUE(cleared);
    EXPECT_EQ(outcome, Outcome::superseded);
    EXPECT_EQ(center.callCount("add"), 1u);
    EXPECT_EQ(center.callCount("flush"), 0u);
    // A stopped run that still made its final write would bring the armed list back after the
    // reset had deleted it.
    EXPECT_FALSE(defaults.value(LocalReminderReset::armedKey));
    EXPECT_FALSE(defaults.value(ReminderCompletions::key));
}

TEST_F(SchedulerTest, TheArmedListIsWrittenOnlyAfterTheCentreHasStoredWhatTheRunAdded) {
    center.holdReplies = true;
    const auto planned = reminder("td", nowMs + 60'000);
    std::optional<Outcome> outcome;
    scheduler.sync({planned}, [&](Outcome ended) { outcome = ended; });
    // Puts the authorisation call into the log first, because the loop below reads calls.back(),
    // which is undefined on an empty vector.
    settle();
    while (center.calls.back() != "flush" && center.releaseOne()) settle();
    ASSERT_EQ(center.calls.back(), "flush");
    EXPECT_FALSE(defaults.value(LocalReminderReset::armedKey)) << "written before the centre stored its requests";
    releaseAll();
    EXPECT_EQ(outcome, Outcome::completed);
    EXPECT_EQ(armed(), Signatures{planned.armSignature()});
}

TEST_F(SchedulerTest, WhenTheCentreCannotStoreItsRequestsTheArmedListIsLeftAsItWas) {
    defaults.setValue(LocalReminderReset::armedKey, JSONArray{JSONValue("vevu.local.td|1")});
    center.flushError = NotificationError(NotificationError::Kind::notStored);
    // The run ends as notStored and skips its final write, so the older entry stays and no
    // signature is recorded for a request the center may not have.
    EXPECT_EQ(sync({reminder("td", nowMs + 60'000)}), Outcome::notStored);
    EXPECT_EQ(armed(), Signatures{"vevu.local.td|1"});
}

TEST_F(SchedulerTest, WhatMarkDeliveredRecordsWhileARunWaitsSurvivesItsFinalWrite) {
    center.holdReplies = true;
    const auto planned = reminder("a", nowMs + 60'000);
    const auto shown = reminder("b", nowMs - 10'000);
    scheduler.sync({planned, shown}, [](Outcome) {});
    settle();
    while (center.callCount("add") == 0 && center.releaseOne()) settle();
    // The run is waiting for the reply to its first add here. Its final write has to take in what
    // was recorded since it began; writing from a copy read at the start would lose this entry.
    scheduler.markDelivered(
        *makeReminderRequest(shown, LocalReminderTiming::Trigger::interval(1), fixtures::newYork()));
    scheduler.markDelivered({.identifier = "vevu.local.unplanned", .content = {}, .trigger = std::nullopt});
    releaseAll();
    EXPECT_TRUE(armed().contains(shown.armSignature()));
    EXPECT_TRUE(armed().contains(planned.armSignature()));
    // This id is not in the plan, so the final write drops it like other unplanned entries, even
    // though it was recorded during the run.
    EXPECT_FALSE(armed().contains("vevu.local.unplanned"));
}

}  // namespace
}  // namespace vevu
