// Awaits in the model against the fake identity service: the list, the
// check-on time offered for a new one, changes through the one entry (and
// the change handed to the nudges), the just-started marker with the window
// following it, and the sweep dismissal.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "model/VaultWriteError.hpp"
#include "support/TimeFixtures.hpp"
#include "tests/Vevu/model/TodoActionsFixture.hpp"

namespace vevu {
namespace {

using fixtures::SyncedDevice;
using AwaitActionsTest = fixtures::TodoActionsTest;

// The model's clock: Wednesday 16 December 2026, 09:00 in New York, and a
// fraction of a millisecond.
constexpr double kAwaitsNow = fixtures::AppModelParts::startMs + 0.25;

// The returned edit captures `next` by value because it runs after this helper has returned. `now`
// is left open for the model to fill in when it applies the edit.
VaultWrites::AwaitEdit followedUpTo(double next) {
    return [next](const Todo& todo, double now) { return AppModel::awaitFollowedUp(todo, now, next); };
}

TEST_F(AwaitActionsTest, TheAwaitsAreTheAwaitTodosInTheirOrder) {
    SyncedDevice device = todoDevice();
    EXPECT_EQ(fixtures::ids(device.model->awaits()), (std::vector<std::string>{"todo-wait", "todo-got"}));
}

TEST(AwaitCheckOnTest, TheDefaultCheckOnFollowsTheSettingsHourAndChoice) {
    fixtures::AppModelParts parts;
    const std::unique_ptr<AppModel> model = parts.makeModel();
    parts.rt.clock.setWallMillis(kAwaitsNow);
    struct Case {
        const char* name;
        std::optional<std::int64_t> hour;
        std::optional<std::string> choice;
        std::optional<double> expected;
    };
    // With the clock on 16 December the default is three days on, so the 19th, at hour 8. An hour
    // of 17 or 0 moves only the time of day, 99 falls back to 8, and "one-week" gives 16 + 7 = 23
    // at the default hour. "none" yields no time at all, even with an hour set.
    const Case cases[] = {
        {"no settings", std::nullopt, std::nullopt, fixtures::localMs(2026, 12, 19, 8, 0, -5)},
        {"an hour", 17, std::nullopt, fixtures::localMs(2026, 12, 19, 17, 0, -5)},
        {"midnight", 0, std::nullopt, fixtures::localMs(2026, 12, 19, 0, 0, -5)},
        {"an hour outside the day", 99, std::nullopt, fixtures::localMs(2026, 12, 19, 8, 0, -5)},
        {"one week", std::nullopt, "one-week", fixtures::localMs(2026, 12, 23, 8, 0, -5)},
        {"none", 17, "none", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are written in each pass, absent values included, so no case inherits a
        // choice or an hour from the one before it.
        model->remoteSnapshot.modify([&](VaultSnapshot& snapshot) {
            snapshot.settings.defaultReminderHour = c.hour;
            snapshot.settings.awaitCheckOnDefault = c.choice;
        });
        EXPECT_EQ(model->defaultCheckOnAt(), c.expected);
    }
}

// Each chase goes through `changeAwait` and is read back with `stored`, so the checks see the row
// as it was written and not the value the edit returned.
TEST_F(AwaitActionsTest, FollowingUpCountsEachChaseAndMovesTheCheckOn) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    device.parts->rt.clock.setWallMillis(kAwaitsNow);
    const double first = fixtures::localMs(2026, 12, 19, 8, 0, -5);
    const double second = fixtures::localMs(2026, 12, 22, 8, 0, -5);

    run(device, model.changeAwait("todo-wait", followedUpTo(first)));
    Todo await = stored(device, "todo-wait");
    EXPECT_EQ(await.followUpCount, std::optional<std::int64_t>(1));
    EXPECT_EQ(await.followUpAt, std::optional(first));
    // The clock stands at startMs + 0.25 while the stored stamps equal startMs exactly, so the
    // fraction has to be dropped before a time is stored.
    EXPECT_EQ(await.lastFollowUpAt, std::optional(fixtures::AppModelParts::startMs));
    EXPECT_EQ(await.updatedAt, fixtures::AppModelParts::startMs);

    // One minute passes between the chases. The count goes from 1 to 2 and the check-on is
    // replaced by the second time, not added to the first.
    device.parts->rt.clock.setWallMillis(kAwaitsNow + 60'000);
    run(device, model.changeAwait("todo-wait", followedUpTo(second)));
    await = stored(device, "todo-wait");
    EXPECT_EQ(await.followUpCount, std::optional<std::int64_t>(2));
    EXPECT_EQ(await.followUpAt, std::optional(second));
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);

    // Not an active await: nothing changes, nothing is written.
    const std::size_t saves = device.local().saved.size();
    run(device, model.changeAwait("todo-a", followedUpTo(first)));
    run(device, model.changeAwait("todo-got", followedUpTo(first)));
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(stored(device, "todo-a").followUpCount, std::nullopt);
}

// `changeAwaitEdit` returns the edit itself, which is called here directly on a snapshot and key.
// That makes both of its results visible: the new snapshot it returns and the change it leaves in
// `made`.
TEST_F(AwaitActionsTest, TheEditKeepsTheWrittenChangeForTheNudgesAndNothingWhenNoneApplies) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    device.parts->rt.clock.setWallMillis(kAwaitsNow);
    const double at = fixtures::localMs(2026, 12, 18, 8, 0, -5);
    const VaultWrites::AwaitEdit checkAgain = [at](const Todo& todo, double now) {
        return AppModel::awaitCheckAgain(todo, now, at);
    };

    // The slot is shared because the edit fills it while the caller reads it afterwards. It starts
    // empty, and an empty slot is how the caller learns that no change applied.
    auto made = std::make_shared<std::optional<AwaitChange>>();
    const std::optional<VaultSnapshot> written =
        model.changeAwaitEdit("todo-wait", checkAgain, made)(model.remoteSnapshot.get(), fixtures::vault::key());
    ASSERT_TRUE(written && made->has_value());
    EXPECT_EQ((*made)->snapshot, *written);
    // The edit was only computed and not written to the model, so `stored` still reads the old row
    // and can serve as the expected `before`.
    EXPECT_EQ((*made)->before, stored(device, "todo-wait"));
    EXPECT_EQ((*made)->after.followUpAt, std::optional(at));
    EXPECT_EQ((*made)->after.updatedAt, fixtures::AppModelParts::startMs);
    EXPECT_EQ((*made)->plan.chase, AwaitReminderPlan::Chase::schedule);

    for (const char* notActive : {"todo-a", "todo-got"}) {
        SCOPED_TRACE(notActive);
        auto none = std::make_shared<std::optional<AwaitChange>>();
        // A refused edit has to return no snapshot and leave the slot empty as well. A filled slot
        // would hand the nudges a change that the vault does not hold.
        EXPECT_FALSE(
            model.changeAwaitEdit(notActive, checkAgain, none)(model.remoteSnapshot.get(), fixtures::vault::key()));
        EXPECT_FALSE(none->has_value());
    }
}

// The steps build on each other: each change leaves the state that the next guard is tested
// against, so their order matters.
TEST_F(AwaitActionsTest, TheChangesEndConvertAndReopenOnlyWhatTheirGuardsAllow) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    device.parts->rt.clock.setWallMillis(kAwaitsNow);
    const VaultWrites::AwaitEdit waitAgain = [](const Todo& todo, double now) {
        return AppModel::awaitWaitAgain(todo, std::nullopt, now);
    };

    run(device, model.changeAwait("todo-wait", &AppModel::awaitToTodo));
    EXPECT_EQ(stored(device, "todo-wait").status, TodoStatus::open());
    EXPECT_EQ(stored(device, "todo-wait").kind, std::nullopt);
    run(device, model.changeAwait("todo-wait", &AppModel::awaitDrop));  // no longer an await
    EXPECT_EQ(stored(device, "todo-wait").status, TodoStatus::open());

    run(device, model.changeAwait("todo-got", waitAgain));
    EXPECT_TRUE(stored(device, "todo-got").isActiveAwait());
    run(device, model.changeAwait("todo-got", &AppModel::awaitDrop));
    EXPECT_EQ(stored(device, "todo-got").status, TodoStatus::dismissed());
    EXPECT_EQ(stored(device, "todo-got").awaitEndedAt, std::optional(fixtures::AppModelParts::startMs));
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);

    // A check-on tapped for an await deleted meanwhile: the missing row is
    // reported, nothing is written.
    run(device, model.changeAwait("todo-gone", &AppModel::awaitGotIt));
    EXPECT_EQ(model.errorMessage.get(), std::optional<std::string>(VaultWriteError::missing().what()));
}

TEST_F(AwaitActionsTest, TheMarkerIsSetForATodoThatCanWaitAndTheWindowFollowsItOutOfOtherSections) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    AppModel::SnapshotEdit<bool> repeating = [](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
        Todo todo = fixtures::vault::linkedTodo("todo-repeat", "note-1");
        todo.recurrence = TodoRecurrence::daily;
        snapshot.todos.push_back(Seal::todo(todo, key));
        return std::pair{std::move(snapshot), true};
    };
    ASSERT_TRUE(device.write(std::move(repeating)));

    using Kind = WindowSection::Kind;
    struct Case {
        const char* todo;
        Kind shown;
        bool windowShowsIt;
        bool marked;
        Kind shownAfter;
    };
    const Case cases[] = {
        {"todo-a", Kind::stream, true, true, Kind::awaits},     {"todo-a", Kind::today, true, true, Kind::today},
        {"todo-a", Kind::stream, false, true, Kind::stream},    {"todo-wait", Kind::stream, true, false, Kind::stream},
        {"todo-repeat", Kind::todos, true, false, Kind::todos}, {"todo-gone", Kind::stream, true, false, Kind::stream},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.todo);
        // The marker outlives a pass, so it is cleared here. Otherwise a refused case would still
        // show the id that an earlier case had set.
        model.justStartedAwaitId.set(std::nullopt);
        model.setWindowSection(WindowSection::of(c.shown));
        model.setWindowTodoId(c.windowShowsIt ? std::optional<std::string>(c.todo) : std::nullopt);
        model.markAwaitStarted(c.todo);
        EXPECT_EQ(model.justStartedAwaitId.get(), c.marked ? std::optional<std::string>(c.todo) : std::nullopt);
        EXPECT_EQ(model.windowSection->kind, c.shownAfter);
    }
}

TEST_F(AwaitActionsTest, AQuickStartKeepsTheMarkerOnlyWhenTheTodoBecameAnAwait) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    device.parts->rt.clock.setWallMillis(kAwaitsNow);
    const std::optional<double> checkOn = model.defaultCheckOnAt();
    const VaultWrites::AwaitEdit start = [checkOn](const Todo& todo, double now) {
        return AppModel::awaitStart(todo, checkOn, now);
    };

    model.markAwaitStarted("todo-a");
    run(device, model.changeAwait("todo-a", start));
    model.clearAwaitStarted("todo-a");
    EXPECT_EQ(model.justStartedAwaitId.get(), std::optional<std::string>("todo-a"));
    const Todo started = stored(device, "todo-a");
    EXPECT_TRUE(started.isActiveAwait());
    EXPECT_EQ(started.followUpAt, checkOn);
    EXPECT_EQ(started.waitingSince, std::optional(fixtures::AppModelParts::startMs));

    // A start the vault refused (locked meanwhile) leaves no marker behind.
    run(device, model.setTodoDone("todo-done", false));
    model.markAwaitStarted("todo-done");
    ASSERT_EQ(model.justStartedAwaitId.get(), std::optional<std::string>("todo-done"));
    // The key is removed only after the marker has been set, so the refusal falls between marking
    // and writing. The ASSERT above proves there was a marker to clear.
    model.dek.set(std::nullopt);
    run(device, model.changeAwait("todo-done", start));
    model.clearAwaitStarted("todo-done");
    EXPECT_EQ(model.justStartedAwaitId.get(), std::nullopt);
}

TEST_F(AwaitActionsTest, DismissingTheSweepStoresTheTimeWithItsStampAndPushesIt) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    device.parts->rt.clock.setWallMillis(kAwaitsNow);

    run(device, model.dismissAwaitSweep());

    const SnapshotSettings& settings = model.remoteSnapshot->settings;
    EXPECT_EQ(settings.awaitSweepDismissedAt, std::optional(fixtures::AppModelParts::startMs));
    ASSERT_TRUE(settings.prefsUpdatedAt);
    // The stamp is kept in a map under the setting's own name and carries the same
    // whole-millisecond time as the value.
    EXPECT_EQ(settings.prefsUpdatedAt->at("awaitSweepDismissedAt"), fixtures::AppModelParts::startMs);
    EXPECT_FALSE(model.needsPush.get());

    // A second device reads the dismissal through its own sync round, which shows that the value
    // reached the service and not just the first device's snapshot.
    SyncedDevice other = signedInDevice();
    other.model->dek.set(fixtures::vault::key());
    other.round(false);
    EXPECT_EQ(other.model->remoteSnapshot->settings.awaitSweepDismissedAt,
              std::optional(fixtures::AppModelParts::startMs));
}

}  // namespace
}  // namespace vevu
