// Completing todos: a one-off todo, an await, and a repeating todo with its
// next occurrence and the nudge carried along, across the spring clock
// change in New York (9 March 2025).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "planning/RepeatRule.hpp"
#include "platform/text/Regex.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"
#include "writes/VaultEdits.hpp"

namespace vevu {
namespace {

using fixtures::kWednesday10;
using fixtures::localMs;
using fixtures::newYork;

// 1 June 2025, 09:00 in New York. The every-other-day case counts from this day, so moving it by
// one day would shift the expected due date.
constexpr double kMadeAt = localMs(2025, 6, 1, 9, 0, -4);

Todo noteTodo(std::string title = "Call Bob") {
    Todo t = fixtures::openTodoMadeAt(kMadeAt, "todo-1", std::move(title));
    t.noteId = "note-1";
    return t;
}

// The repeat is set both as the older recurrence field and as a rule, so the two agree. legacyOnly
// below fills only the older field.
Todo daily(double dueAt) {
    Todo t = noteTodo();
    t.dueAt = dueAt;
    t.dateOnly = false;
    t.recurrence = TodoRecurrence::daily;
    t.repeatRule = JSONValue::parse(R"({"kind":"daily"})");
    return t;
}

// The defaults describe the plain case: a thought that is not archived and a completion on
// Wednesday 11 June 2025. The zone is fixed to New York, so results do not depend on the machine
// running the tests.
VaultEdits::Completion complete(const Todo& t, double now = kWednesday10, bool noteArchived = false) {
    return VaultEdits::completeTodo(t, noteArchived, now, newYork());
}

bool isNewTodoId(const std::string& id) {
    static const text::Regex pattern(R"(^todo-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$)");
    return pattern.matchesWhole(id);
}

TEST(TodoCompletion, ClosedTodosComeBackUntouched) {
    for (const TodoStatus& status : {TodoStatus::done(), TodoStatus::dismissed()}) {
        Todo t = daily(kWednesday10 - 3'600'000);
        t.status = status;
        EXPECT_EQ(complete(t), (VaultEdits::Completion{t, std::nullopt})) << status.rawValue();
    }
}

TEST(TodoCompletion, AnActiveAwaitIsAnsweredAndOthersStay) {
    Todo await = noteTodo();
    await.kind = "await";
    await.status = TodoStatus::waiting();
    await.waitingSince = kMadeAt + 5;
    // The extra half millisecond must be cut off, because both end times are expected to be
    // exactly kWednesday10.
    const VaultEdits::Completion answered = complete(await, kWednesday10 + 0.5);
    EXPECT_EQ(answered.done.status, TodoStatus::done());
    EXPECT_EQ(answered.done.completedAt, kWednesday10);
    EXPECT_EQ(answered.done.awaitEndedAt, kWednesday10);
    EXPECT_EQ(answered.done.awaitedSince, kMadeAt + 5);
    EXPECT_EQ(answered.next, std::nullopt);

    await.status = TodoStatus::proposed();
    await.recurrence = TodoRecurrence::daily;
    EXPECT_EQ(complete(await), (VaultEdits::Completion{await, std::nullopt}));
}

TEST(TodoCompletion, AOneOffTodoIsDone) {
    const struct {
        std::optional<std::string> nudgeStatus;
        std::optional<std::string> expected;
    } cases[] = {{std::nullopt, std::nullopt}, {"pending", "cancelled"}, {"sent", "sent"}, {"cancelled", "cancelled"}};
    for (const auto& c : cases) {
        Todo t = noteTodo();
        t.nudgeStatus = c.nudgeStatus;
        t.nudgeAt = kWednesday10 + 1000;
        Todo expected = t;
        expected.status = TodoStatus::done();
        expected.completedAt = kWednesday10;
        expected.updatedAt = kWednesday10;
        expected.nudgeStatus = c.expected;
        // One truncated stamp for both times.
        EXPECT_EQ(complete(t, kWednesday10 + 0.75), (VaultEdits::Completion{expected, std::nullopt}))
            << c.nudgeStatus.value_or("-");
    }
}

TEST(TodoCompletion, TheNextOccurrenceIsAFreshTodo) {
    Todo t = daily(localMs(2025, 6, 10, 18, 30, -4));
    t.id = "todo-old";
    t.brainId = "brain-work";
    t.personIds = std::vector<std::string>{"person-1"};
    t.ingestId = "nudge-1";
    t.eventId = "event-1";
    t.chaseIngestId = "chase-1";
    t.completedAt = 3;
    t.items = CipherEnvelope{1, "aXY=", "ZGF0YQ=="};

    const VaultEdits::Completion c = complete(t);
    ASSERT_TRUE(c.next);
    const Todo& next = *c.next;
    EXPECT_TRUE(isNewTodoId(next.id)) << next.id;
    EXPECT_NE(next.id, complete(t).next->id);

    Todo expected = fixtures::openTodo(next.id, "Call Bob");
    expected.noteId = "note-1";
    expected.brainId = "brain-work";
    expected.tagIds = std::vector<std::string>{};
    // Due yesterday at 18:30, done today: due tomorrow at 18:30.
    expected.dueAt = localMs(2025, 6, 12, 18, 30, -4);
    expected.recurrence = TodoRecurrence::daily;
    expected.repeatRule = t.repeatRule;
    expected.createdAt = kWednesday10;
    expected.updatedAt = kWednesday10;
    EXPECT_EQ(next, expected);
    // The checklist stays on the completed todo for the caller to mark.
    EXPECT_EQ(c.done.items, t.items);
}

struct NextDueCase {
    const char* name;
    Todo todo;
    double now;
    std::optional<double> dueAt;
    std::optional<bool> dateOnly;
};

class TodoNextOccurrence : public ::testing::TestWithParam<NextDueCase> {};

TEST_P(TodoNextOccurrence, FallsAfterToday) {
    const NextDueCase& c = GetParam();
    const VaultEdits::Completion completion = complete(c.todo, c.now);
    EXPECT_EQ(completion.done.status, TodoStatus::done()) << c.name;
    if (!c.dueAt) {
        EXPECT_EQ(completion.next, std::nullopt) << c.name;
        return;
    }
    ASSERT_TRUE(completion.next) << c.name;
    EXPECT_EQ(completion.next->dueAt, c.dueAt) << c.name;
    EXPECT_EQ(completion.next->dateOnly, c.dateOnly) << c.name;
}

Todo withRule(Todo t, const char* rule, std::optional<double> dueAt, std::optional<bool> dateOnly) {
    t.repeatRule = JSONValue::parse(rule);
    t.recurrence = RepeatRule::of(t).recurrence();
    t.dueAt = dueAt;
    t.dateOnly = dateOnly;
    return t;
}

// No repeatRule is set, so completion has to fall back on the recurrence field alone.
Todo legacyOnly(TodoRecurrence recurrence, double dueAt) {
    Todo t = noteTodo();
    t.recurrence = recurrence;
    t.dueAt = dueAt;
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TodoNextOccurrence,
    ::testing::Values(
        NextDueCase{"a weekly whole day lands at noon",
                    withRule(noteTodo(), R"({"kind":"weekly"})", localMs(2025, 6, 4, 8, 0, -4), true), kWednesday10,
                    localMs(2025, 6, 18, 12, 0, -4), true},
        NextDueCase{"without a due it repeats from now",
                    withRule(noteTodo(), R"({"kind":"daily"})", std::nullopt, std::nullopt), kWednesday10,
                    localMs(2025, 6, 12, 12, 0, -4), std::nullopt},
        NextDueCase{"a timed due keeps its time into summer time",
                    withRule(noteTodo(), R"({"kind":"daily"})", localMs(2025, 3, 8, 18, 30, -5), false),
                    localMs(2025, 3, 8, 20, 0, -5), localMs(2025, 3, 9, 18, 30, -4), std::nullopt},
        NextDueCase{"times a week makes no next",
                    withRule(noteTodo(), R"({"kind":"times","count":3,"period":"week"})", kWednesday10, false),
                    kWednesday10, std::nullopt, std::nullopt},
        NextDueCase{"an unknown rule makes no next",
                    withRule(noteTodo(), R"({"kind":"fortnightly"})", kWednesday10, false), kWednesday10, std::nullopt,
                    std::nullopt},
        NextDueCase{"an every-other-day rule counts from creation",
                    withRule(noteTodo(), R"({"kind":"interval","every":2,"unit":"day"})", std::nullopt, std::nullopt),
                    kWednesday10, localMs(2025, 6, 13, 12, 0, -4), std::nullopt},
        NextDueCase{"the older weekly alone", legacyOnly(TodoRecurrence::weekly, localMs(2025, 6, 9, 7, 45, -4)),
                    kWednesday10, localMs(2025, 6, 16, 7, 45, -4), std::nullopt}));

TEST(TodoCompletion, OlderRecurrenceWritesItsRuleOnTheNext) {
    const Todo t = legacyOnly(TodoRecurrence::custom, localMs(2025, 6, 9, 7, 45, -4));
    const VaultEdits::Completion c = complete(t);
    ASSERT_TRUE(c.next);
    EXPECT_EQ(c.next->recurrence, TodoRecurrence::custom);
    EXPECT_EQ(c.next->repeatRule, RepeatRule::legacyJSON(TodoRecurrence::custom));
}

// Due Saturday 8 March at 18:30 with a nudge the evening before; done on the
// Saturday. A week later the clock has moved: both keep their wall time.
Todo weeklyWithNudge() {
    Todo t = withRule(noteTodo(), R"({"kind":"weekly"})", localMs(2025, 3, 8, 18, 30, -5), false);
    t.createdAt = localMs(2025, 3, 1, 9, 0, -5);
    t.nudgeAt = localMs(2025, 3, 7, 18, 30, -5);
    t.nudgeText = "Don't forget to call Bob";
    t.nudgeChannel = "sms";
    t.nudgeTo = "+15550100";
    t.nudgeStatus = "sent";
    return t;
}

// After that day's due time but still before the clock change in the night, so the current offset
// is -5 and the next due's is -4.
constexpr double kSaturdayEvening = localMs(2025, 3, 8, 20, 0, -5);

// The nudge stays one calendar day ahead of the due, at 18:30 on 14 March. Adding a fixed 168
// hours to the old nudge would give 19:30, as that week has only 167 hours. The status starts
// again at pending although the old nudge was sent.
TEST(TodoCompletion, TheNudgeMovesByCalendarDaysWithTheDue) {
    const VaultEdits::Completion c = complete(weeklyWithNudge(), kSaturdayEvening);
    EXPECT_EQ(c.done.nudgeStatus, "sent");
    ASSERT_TRUE(c.next);
    EXPECT_EQ(c.next->dueAt, localMs(2025, 3, 15, 18, 30, -4));
    EXPECT_EQ(c.next->nudgeAt, localMs(2025, 3, 14, 18, 30, -4));
    EXPECT_EQ(c.next->nudgeText, "Don't forget to call Bob");
    EXPECT_EQ(c.next->nudgeChannel, "sms");
    EXPECT_EQ(c.next->nudgeTo, "+15550100");
    EXPECT_EQ(c.next->nudgeStatus, "pending");
}

TEST(TodoCompletion, WhenTheNudgeCarriesOver) {
    Todo cancelled = weeklyWithNudge();
    cancelled.nudgeStatus = "cancelled";
    Todo textOnly = weeklyWithNudge();
    textOnly.nudgeAt.reset();
    Todo timeOnly = weeklyWithNudge();
    timeOnly.nudgeText.reset();
    Todo undated = weeklyWithNudge();
    undated.dueAt.reset();
    Todo none = weeklyWithNudge();
    none.nudgeAt.reset();
    none.nudgeText.reset();

    const struct {
        const char* name;
        Todo todo;
        bool noteArchived;
        std::optional<double> nudgeAt;
        std::optional<std::string> nudgeText;
    } cases[] = {
        {"a cancelled nudge stays behind", cancelled, false, std::nullopt, std::nullopt},
        {"an archived thought stops it", weeklyWithNudge(), true, std::nullopt, std::nullopt},
        {"no nudge at all", none, false, std::nullopt, std::nullopt},
        {"a text alone arms at the next due", textOnly, false, localMs(2025, 3, 15, 18, 30, -4),
         "Don't forget to call Bob"},
        {"a time alone gets words from the title", timeOnly, false, localMs(2025, 3, 14, 18, 30, -4),
         "Don't forget to call Bob"},
        // From now (Saturday) a week on, at noon.
        {"without a due the nudge goes to the next due", undated, false, localMs(2025, 3, 15, 12, 0, -4),
         "Don't forget to call Bob"},
    };
    for (const auto& c : cases) {
        const VaultEdits::Completion completion = complete(c.todo, kSaturdayEvening, c.noteArchived);
        ASSERT_TRUE(completion.next) << c.name;
        EXPECT_EQ(completion.next->nudgeAt, c.nudgeAt) << c.name;
        EXPECT_EQ(completion.next->nudgeText, c.nudgeText) << c.name;
        EXPECT_EQ(completion.next->nudgeStatus, c.nudgeAt ? std::optional<std::string>("pending") : std::nullopt)
            << c.name;
    }
}

TEST(TodoNextDueAt, OlderRecurrences) {
    const double yesterday = localMs(2025, 6, 10, 18, 30, -4);
    EXPECT_EQ(VaultEdits::nextDueAt(yesterday, TodoRecurrence::none, kWednesday10, newYork()), std::nullopt);
    EXPECT_EQ(VaultEdits::nextDueAt(yesterday, TodoRecurrence::daily, kWednesday10, newYork()),
              localMs(2025, 6, 12, 12, 0, -4));
    EXPECT_EQ(VaultEdits::nextDueAt(yesterday, TodoRecurrence::monthly, kWednesday10, newYork()),
              localMs(2025, 7, 10, 12, 0, -4));
    // Every other week on Monday and Thursday, counted from the previous due
    // (Tuesday 10 June): Thursday 12 June is in the same week.
    EXPECT_EQ(VaultEdits::nextDueAt(yesterday, TodoRecurrence::custom, kWednesday10, newYork()),
              localMs(2025, 6, 12, 12, 0, -4));
}

}  // namespace
}  // namespace vevu
