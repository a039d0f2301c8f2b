#include "Vevu/model/state/ListOrderings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/TodoFixtures.hpp"

namespace vevu {
namespace list_orderings_tests {

SharedBrainContents sharedBrainNamed(std::string id, std::string name) {
    SharedBrainContents brain;
    brain.id = std::move(id);
    brain.name = std::move(name);
    return brain;
}

LocalReminder reminderAt(std::string id, double fireAt) {
    LocalReminder reminder;
    reminder.id = std::move(id);
    reminder.fireAt = fireAt;
    return reminder;
}

// Works for each of the ordered types, since it needs nothing but an `id` that converts to a
// string.
template <class T>
std::vector<std::string> idsOf(const std::vector<T>& list) {
    std::vector<std::string> ids;
    for (const T& element : list) ids.push_back(element.id);
    return ids;
}

TEST(ListOrderings, SharedBrainsGoByNameWithoutCaseAndKeepTheirOpeningOrderOnTies) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> opened;  // id, name
        std::vector<std::string> expected;
    };
    // In the first case "Alpha" and "alpha" are equal without case, so s2 stays ahead of s3 and
    // "beta" follows. In the third, "émile" comes before "Eva": a comparison of bytes would put
    // the accented letter behind "Zeta".
    const std::vector<Case> cases = {
        {{{"s1", "beta"}, {"s2", "Alpha"}, {"s3", "alpha"}}, {"s2", "s3", "s1"}},
        {{{"s1", "alpha"}, {"s2", "Alpha"}, {"s3", "ALPHA"}}, {"s1", "s2", "s3"}},
        {{{"s1", "Zeta"}, {"s2", "émile"}, {"s3", "Eva"}}, {"s2", "s3", "s1"}},
        {{{"s1", "Only"}}, {"s1"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<SharedBrainContents> brains;
        for (const auto& [id, name] : c.opened) brains.push_back(sharedBrainNamed(id, name));
        EXPECT_EQ(idsOf(orderSharedBrains(brains)), c.expected);
    }
}

TEST(ListOrderings, RemindersGoByFireTimeAndKeepThePlanOrderOnTies) {
    // Two ties, r2 with r4 at 1000 and r1 with r3 at 3000; each pair must keep its order from the
    // plan.
    const std::vector<LocalReminder> plan = {reminderAt("r1", 3000), reminderAt("r2", 1000), reminderAt("r3", 3000),
                                             reminderAt("r4", 1000), reminderAt("r5", 2000)};
    EXPECT_EQ(idsOf(orderPlannedReminders(plan)), (std::vector<std::string>{"r2", "r4", "r5", "r1", "r3"}));
    EXPECT_EQ(idsOf(orderPlannedReminders({})), std::vector<std::string>{});
    EXPECT_EQ(idsOf(orderPlannedReminders({reminderAt("r1", 5)})), std::vector<std::string>{"r1"});
}

TEST(ListOrderings, LinkedTodosGoOldestFirstAndKeepTheListOrderOnTies) {
    const std::vector<Todo> todos = {fixtures::openTodoMadeAt(2000, "t1"), fixtures::openTodoMadeAt(1000, "t2"),
                                     fixtures::openTodoMadeAt(2000, "t3"), fixtures::openTodoMadeAt(500, "t4")};
    EXPECT_EQ(idsOf(orderLinkedTodos(todos)), (std::vector<std::string>{"t4", "t2", "t1", "t3"}));
    EXPECT_EQ(idsOf(orderLinkedTodos({fixtures::openTodoMadeAt(1, "t1")})), std::vector<std::string>{"t1"});
}

TEST(ListOrderings, ATimeThatIsNotANumberGoesLastWithoutBreakingTheOrder) {
    // NaN is neither less than nor greater than a number, so a plain `<` is no valid ordering for
    // a sort, and the result would be undefined.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<LocalReminder> plan;
    // Every third time is NaN, 14 of the 40; the others fall from 39 to 2, so the numbers have to
    // be turned round completely.
    for (int i = 0; i < 40; ++i) plan.push_back(reminderAt("r" + std::to_string(i), i % 3 == 0 ? nan : 40.0 - i));
    const auto ordered = orderPlannedReminders(plan);
    ASSERT_EQ(ordered.size(), plan.size());
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        const double before = ordered[i - 1].fireAt;
        const double after = ordered[i].fireAt;
        // A pair passes if the later time is NaN, or if both are numbers and do not fall. A number
        // after a NaN fails, which keeps all NaN times at the end.
        EXPECT_TRUE(std::isnan(after) || (!std::isnan(before) && before <= after)) << i;
    }
}

}  // namespace list_orderings_tests
}  // namespace vevu
