#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shared/SharedTodoWrites.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu {
namespace {

using SharedTodoWrites::Refusal;
using RefusalKind = Refusal::Kind;

// A paged scope whose raw todo rows are the given JSON list.
SharedBrainScope pagedScopeWith(const std::string& todos, const std::string& deletedTodos = "[]") {
    SharedBrainScope scope;
    scope.id = "s1";
    // A paged scope is one half of being ready; the other half is the key, which the check takes
    // as a separate argument.
    scope.paged = true;
    // Both arguments are pasted into the JSON text as they are, so each must be a complete JSON
    // list.
    scope.rows = VaultSnapshot::fromJSONText(R"({"todos":)" + todos + R"(,"deletedTodos":)" + deletedTodos + "}");
    return scope;
}

// The first three entries have no usable text id and must not stop the search for later rows. The
// two pairs with the same id hold their assignees in opposite order, which shows which row counts.
// The repeat rows keep a known kind beside an odd anchor or a huge interval, since the kind alone
// decides here.
const std::string assigneeRows = R"([
    5, {"assigneeAccountId":"me"}, {"id":7,"assigneeAccountId":"me"},
    {"id":"t-mine","assigneeAccountId":"me","status":"open"},
    {"id":"t-other","assigneeAccountId":"other"},
    {"id":"t-nobody"},
    {"id":"t-empty","assigneeAccountId":""},
    {"id":"t-number","assigneeAccountId":5},
    {"id":"t-await","assigneeAccountId":"me","kind":"await"},
    {"id":"t-weekly","assigneeAccountId":"me","repeat":{"kind":"weekly","anchorAt":"garbage"}},
    {"id":"t-custom","assigneeAccountId":"me","repeat":{"kind":"custom","every":1e300}},
    {"id":"t-yearly","assigneeAccountId":"me","repeat":{"kind":"yearly"}},
    {"id":"t-kindless","assigneeAccountId":"me","repeat":{"every":2}},
    {"id":"t-repeat-text","assigneeAccountId":"me","repeat":"daily"},
    {"id":"t-null-repeat","assigneeAccountId":"me","repeat":null,"recurrence":"daily"},
    {"id":"t-legacy","assigneeAccountId":"me","recurrence":"custom"},
    {"id":"t-odd-legacy","assigneeAccountId":"me","recurrence":"yearly"},
    {"id":"t-number-legacy","assigneeAccountId":"me","recurrence":3},
    {"id":"t-gone","assigneeAccountId":"me"},
    {"id":"t-twice","assigneeAccountId":"me"},
    {"id":"t-twice","assigneeAccountId":"other"},
    {"id":"t-twice-b","assigneeAccountId":"other"},
    {"id":"t-twice-b","assigneeAccountId":"me"},
    {"id":"t-caf\u00e9","assigneeAccountId":"me"}
])";
// The row of t-gone is still in the list, so only this tombstone makes it count as deleted.
const std::string tombstones = R"([{"id":"t-gone","deletedAt":1}])";

TEST(SharedTodoChecks, OnlyTheAssigneeMayChangeAKnownTodoOfAReadyBrain) {
    // An absent refusal means the change is allowed.
    struct Case {
        const char* todoId;
        std::optional<std::string> me;
        bool paged;
        bool hasKey;
        std::optional<RefusalKind> refusal;
    };
    const std::optional<std::string> me = "me";
    const std::optional<RefusalKind> none = std::nullopt;
    const std::vector<Case> cases = {
        {"t-mine", me, true, true, none},
        {"t-mine", std::nullopt, true, true, RefusalKind::notAssignedToYou},
        {"t-mine", "", true, true, RefusalKind::notAssignedToYou},
        {"t-mine", "other", true, true, RefusalKind::notAssignedToYou},
        {"t-missing", me, true, true, RefusalKind::notAssignedToYou},
        {"t-other", me, true, true, RefusalKind::notAssignedToYou},
        {"t-nobody", me, true, true, RefusalKind::notAssignedToYou},
        {"t-empty", std::string(""), true, true, RefusalKind::notAssignedToYou},
        {"t-number", me, true, true, RefusalKind::notAssignedToYou},
        {"t-gone", me, true, true, RefusalKind::notAssignedToYou},
        // Assignment is checked before readiness, readiness before the kind.
        {"t-other", me, false, false, RefusalKind::notAssignedToYou},
        {"t-mine", me, false, true, RefusalKind::notReady},
        {"t-mine", me, true, false, RefusalKind::notReady},
        {"t-await", me, true, true, RefusalKind::notAssignedToYou},
        {"t-await", me, false, true, RefusalKind::notReady},
        {"t-yearly", me, false, true, RefusalKind::notReady},
        // Repeats: a known rule or legacy value may be completed here.
        {"t-weekly", me, true, true, none},
        {"t-custom", me, true, true, none},
        {"t-yearly", me, true, true, RefusalKind::unsupported},
        {"t-kindless", me, true, true, RefusalKind::unsupported},
        {"t-repeat-text", me, true, true, RefusalKind::unsupported},
        {"t-null-repeat", me, true, true, none},
        {"t-legacy", me, true, true, none},
        {"t-odd-legacy", me, true, true, RefusalKind::unsupported},
        {"t-number-legacy", me, true, true, none},
        // The first row of an id counts.
        {"t-twice", me, true, true, none},
        {"t-twice-b", me, true, true, RefusalKind::notAssignedToYou},
        // Ids compare by canonical equivalence.
        {"t-cafe\u0301", me, true, true, none},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because the next line changes whether it is paged.
        SharedBrainScope scope = pagedScopeWith(assigneeRows, tombstones);
        scope.paged = c.paged;
        const std::optional<Refusal> refusal = SharedTodoWrites::check(c.todoId, scope, c.me, c.hasKey);
        // Only the kind is compared, with an empty optional on both sides for an allowed change.
        EXPECT_EQ(refusal ? std::optional<RefusalKind>(refusal->kind()) : std::nullopt, c.refusal)
            << c.todoId << " me=" << c.me.value_or("(none)") << " paged=" << c.paged << " key=" << c.hasKey;
    }
}

// The sentences are shown to the user, so they are compared word for word. Equal refusals must
// also hash alike, or they could not serve as keys of an unordered container.
TEST(SharedTodoChecks, RefusalsCarryTheirSentences) {
    const std::vector<std::pair<Refusal, std::string>> cases = {
        {Refusal::notAssignedToYou(),
         "Only the person this todo is assigned to can check it off here. Edit it on the web."},
        {Refusal::notReady(), "This shared brain isn't ready for changes on this device yet. Open it on the web once."},
        {Refusal::unsupported(), "Check off this repeating todo on the web."},
    };
    for (const auto& [refusal, sentence] : cases) EXPECT_EQ(refusal.errorDescription(), sentence);
    EXPECT_EQ(Refusal::notReady(), Refusal::notReady());
    EXPECT_NE(Refusal::notReady(), Refusal::unsupported());
    EXPECT_EQ(std::hash<Refusal>{}(Refusal::notReady()), std::hash<Refusal>{}(Refusal::notReady()));
}

// The result points into the rows of the scope and is null when nothing matches, so the scope must
// outlive it. For t-twice the row assigned to "me" is found, as it comes first.
TEST(SharedTodoChecks, StoredRowHonoursTombstonesAndTakesTheFirstObjectOfTheId) {
    const SharedBrainScope scope = pagedScopeWith(assigneeRows, tombstones);
    EXPECT_EQ(SharedTodoWrites::storedRow("t-gone", scope.rows), nullptr);
    const JSONObject* twice = SharedTodoWrites::storedRow("t-twice", scope.rows);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(*twice->find("assigneeAccountId"), JSONValue("me"));
    // The text "7" does not match the row whose id is the number 7, and an empty id does not match
    // the rows without one.
    EXPECT_EQ(SharedTodoWrites::storedRow("7", scope.rows), nullptr);
    EXPECT_EQ(SharedTodoWrites::storedRow("", scope.rows), nullptr);
    // Without a tombstone list nothing is deleted.
    VaultSnapshot untombed = scope.rows;
    // Resetting the list differs from emptying it, and is done on a copy so that the scope keeps
    // its tombstones.
    untombed.deletedTodos.reset();
    EXPECT_NE(SharedTodoWrites::storedRow("t-gone", untombed), nullptr);
    // A row without any keys repeats not at all.
    EXPECT_TRUE(SharedTodoWrites::repeatSupported(JSONObject{}));
}

}  // namespace
}  // namespace vevu
