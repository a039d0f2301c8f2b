// What await changes mean for the due nudge and the chase nudge, worked out
// from real operations on a todo before and after.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AwaitTestSupport.hpp"
#include "planning/AwaitReminderPlan.hpp"
#include "planning/Awaits.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using Chase = AwaitReminderPlan::Chase;
using fixtures::awaits::kCheckOn;
using fixtures::awaits::kNow;

constexpr double kDue = localMs(2025, 6, 20, 8, 0, -4);

// The two flags come in the order cancel, restore; swapping them still compiles.
AwaitReminderPlan plan(bool cancelDue, bool restoreDue, Chase chase) { return {cancelDue, restoreDue, chase}; }

Todo openTodo() { return fixtures::openTodoMadeAt(kNow - 86'400'000, "todo-1", "Get the deck"); }

// With a due nudge posted to the ingest service.
Todo nudgedTodo() {
    // Shows its nudge in two ways, by nudgeAt and by ingestId, so a case can take one away.
    Todo todo = openTodo();
    todo.dueAt = kDue;
    todo.nudgeAt = kDue;
    todo.nudgeText = "Don't forget to get the deck";
    todo.nudgeStatus = "pending";
    todo.ingestId = "nudge-1";
    return todo;
}

// Names no needed-by date, so the due date and the nudge fields come through the start unchanged.
Todo started(Todo todo, std::optional<double> checkOn = kCheckOn) {
    return Awaits::start(std::move(todo), WaitOnInput(std::nullopt, std::nullopt, "the deck", checkOn), kNow);
}

// Stands for a chase already posted. Without this id there is nothing to cancel, and the plan says
// none.
Todo chased(Todo todo) {
    todo.chaseIngestId = "chase-1";
    return todo;
}

struct PlanCase {
    const char* name;
    Todo before;
    Todo after;
    AwaitReminderPlan expected;
};

class AwaitReminderPlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(AwaitReminderPlans, FollowTheChange) {
    const PlanCase& c = GetParam();
    EXPECT_EQ(Awaits::reminderPlan(c.before, c.after, kNow), c.expected) << c.name;
}

// Leaves ingestId as the remaining sign that a nudge was posted.
Todo withoutNudgeAt(Todo todo) {
    todo.nudgeAt.reset();
    return todo;
}

Todo withNudgeText(Todo todo, std::optional<std::string> text) {
    todo.nudgeText = std::move(text);
    return todo;
}

// Changes the due date alone; nudgeAt keeps its old value.
Todo withDue(Todo todo, std::optional<double> due) {
    todo.dueAt = due;
    return todo;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwaitReminderPlans,
    ::testing::Values(
        PlanCase{"start on a nudged todo", nudgedTodo(), started(nudgedTodo()), plan(true, false, Chase::schedule)},
        PlanCase{"start on a todo whose nudge was only posted", withoutNudgeAt(nudgedTodo()),
                 started(withoutNudgeAt(nudgedTodo())), plan(true, false, Chase::schedule)},
        PlanCase{"start on a todo without a nudge", openTodo(), started(openTodo()),
                 plan(false, false, Chase::schedule)},
        PlanCase{"start without a check-on time", openTodo(), started(openTodo(), std::nullopt),
                 plan(false, false, Chase::none)},
        PlanCase{"chase while a due nudge is still there", started(nudgedTodo()),
                 Awaits::checkAgain(started(nudgedTodo()), kCheckOn + 1, kNow), plan(false, false, Chase::schedule)},
        PlanCase{"check-on cleared, chase never posted", started(openTodo()),
                 Awaits::edit(started(openTodo()), WaitOnInput::checkOn(std::nullopt), kNow),
                 plan(false, false, Chase::none)},
        PlanCase{"check-on cleared, chase posted", chased(started(openTodo())),
                 Awaits::edit(chased(started(openTodo())), WaitOnInput::checkOn(std::nullopt), kNow),
                 plan(false, false, Chase::cancel)},
        PlanCase{"got it with a future due and a text", chased(started(nudgedTodo())),
                 Awaits::gotIt(chased(started(nudgedTodo())), kNow), plan(false, false, Chase::cancel)},
        PlanCase{"dropped, chase never posted", started(nudgedTodo()), Awaits::drop(started(nudgedTodo()), kNow),
                 plan(false, false, Chase::none)},
        PlanCase{"back to a todo with a future due", chased(started(nudgedTodo())),
                 Awaits::toTodo(chased(started(nudgedTodo())), kNow), plan(false, true, Chase::cancel)},
        PlanCase{"back to a todo due now", started(withDue(nudgedTodo(), kNow)),
                 Awaits::toTodo(started(withDue(nudgedTodo(), kNow)), kNow), plan(false, false, Chase::none)},
        PlanCase{"back to a todo without a due", started(withDue(nudgedTodo(), std::nullopt)),
                 Awaits::toTodo(started(withDue(nudgedTodo(), std::nullopt)), kNow), plan(false, false, Chase::none)},
        PlanCase{"back to a todo with an empty text", started(withNudgeText(nudgedTodo(), "")),
                 Awaits::toTodo(started(withNudgeText(nudgedTodo(), "")), kNow), plan(false, false, Chase::none)},
        PlanCase{"waiting again on an ended await", Awaits::drop(started(nudgedTodo()), kNow),
                 Awaits::waitAgain(Awaits::drop(started(nudgedTodo()), kNow), kNow, kCheckOn),
                 plan(true, false, Chase::schedule)},
        PlanCase{"an ordinary todo edited", nudgedTodo(), withDue(nudgedTodo(), kDue + 1),
                 plan(false, false, Chase::none)}));

TEST(AwaitReminderPlanApply, CancelKeepsADeliveredNudge) {
    const struct {
        std::optional<std::string> status;
        std::optional<std::string> expected;
    } cases[] = {
        {std::nullopt, std::nullopt}, {"sent", "sent"},        {"pending", "cancelled"},
        {"cancelled", "cancelled"},   {"queued", "cancelled"},
    };
    for (const auto& c : cases) {
        Todo todo = nudgedTodo();
        todo.nudgeStatus = c.status;
        Todo expected = todo;
        expected.nudgeStatus = c.expected;
        EXPECT_EQ(Awaits::applyingPlan(plan(true, false, Chase::cancel), todo), expected) << c.status.value_or("-");
    }
}

TEST(AwaitReminderPlanApply, RestoreArmsTheNudgeAtTheDue) {
    Todo todo = withoutNudgeAt(nudgedTodo());
    todo.nudgeStatus = "cancelled";
    // An odd value that must survive, since applying a plan does not count as an edit.
    todo.updatedAt = 77;
    const Todo restored = Awaits::applyingPlan(plan(false, true, Chase::none), todo);
    EXPECT_EQ(restored.nudgeAt, kDue);
    EXPECT_EQ(restored.nudgeStatus, "pending");
    EXPECT_EQ(restored.updatedAt, 77);

    // Without a due date there is no time to arm, so the old nudgeAt is cleared, yet the status
    // still becomes pending.
    todo.dueAt.reset();
    todo.nudgeAt = kDue;
    const Todo undated = Awaits::applyingPlan(plan(false, true, Chase::none), todo);
    EXPECT_EQ(undated.nudgeAt, std::nullopt);
    EXPECT_EQ(undated.nudgeStatus, "pending");

    // A cancelled and restored nudge ends up pending; schedule alone changes nothing.
    EXPECT_EQ(Awaits::applyingPlan(plan(true, true, Chase::schedule), nudgedTodo()).nudgeStatus, "pending");
    EXPECT_EQ(Awaits::applyingPlan(plan(false, false, Chase::schedule), nudgedTodo()), nudgedTodo());
}

}  // namespace
}  // namespace vevu
