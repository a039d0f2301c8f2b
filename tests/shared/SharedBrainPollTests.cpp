/*
 * Checks the text that tells the service which scopes are already held, the comparison that lets a
 * poll stop after reading the list, and the timing of reminder passes. Everything runs on scopes
 * and views built in memory, with no client or service. Matching supplies a pair that compares as
 * unchanged, and the tests then alter the view, the lists or the other arguments, so a different
 * answer can be traced to that one alteration.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SharedBrainBuilders.hpp"
#include "shared/SharedBrainPoll.hpp"
#include "shared/SharedBrains.hpp"

namespace vevu {
namespace {

using fixtures::scopeOf;
using fixtures::viewOf;

// An entry reads id, key epoch, revision: the scope built from "b", 2 and 7 becomes "b:2:7".
TEST(SharedBrainPollToken, ListsEveryScopeByIdInScalarOrder) {
    const std::vector<SharedBrainScope> scopes = {
        scopeOf("b", 2, 7, VaultSnapshot::empty()),
        scopeOf("a", 1, 0, VaultSnapshot::empty()),
        scopeOf("\u00e9", 1, 3, VaultSnapshot::empty()),  // above every ASCII id
        scopeOf("B", 5, 9, VaultSnapshot::empty()),
        scopeOf("a", 4, 2, VaultSnapshot::empty()),  // repeated ids are all listed
    };
    // Ids sort by scalar value, so "B" comes before "a" and the accented letter comes last. Both
    // "a" scopes stay in the text, since entries are not merged by id.
    EXPECT_EQ(SharedBrains::since(scopes), "B:5:9,a:1:0,a:4:2,b:2:7,\u00e9:1:3");
    EXPECT_EQ(SharedBrains::since({}), "");
}

// A local scope and the view that lists exactly it.
struct Matching {
    SharedBrainScope scope = scopeOf("s1", 2, 5, VaultSnapshot::empty());
    SharedBrainView view = viewOf("s1", 2, std::nullopt, std::nullopt);
};

TEST(SharedBrainPollUnchanged, EveryFieldThatMattersIsCompared) {
    struct Case {
        const char* what;
        void (*change)(SharedBrainView&);
        bool unchanged;
    };
    const std::vector<Case> cases = {
        {"nothing", [](SharedBrainView&) {}, true},
        {"time", [](SharedBrainView& v) { v.updatedAt = 99; }, true},
        {"owner", [](SharedBrainView& v) { v.ownerId = "other"; }, true},
        {"pending invite", [](SharedBrainView& v) { v.invites.push_back({.email = "x", .status = "pending"}); }, true},
        {"accepted without account",
         [](SharedBrainView& v) {
             // The key is present but the account id is empty, so this accepted invite still
             // counts as unchanged.
             v.invites.push_back({.email = "x", .status = "accepted", .accountId = "", .wrapPublicJwk = JSONObject()});
         },
         true},
        {"accepted without key",
         [](SharedBrainView& v) { v.invites.push_back({.email = "x", .status = "accepted", .accountId = "a2"}); },
         true},
        {"accepted and ready",
         [](SharedBrainView& v) {
             // An invite counts as a change only with accepted status, an account id and a wrap
             // key together; each invite case above lacks at least one of them.
             v.invites.push_back(
                 {.email = "x", .status = "accepted", .accountId = "a2", .wrapPublicJwk = JSONObject()});
         },
         false},
        {"unread", [](SharedBrainView& v) { v.unread = true; }, false},
        {"key epoch", [](SharedBrainView& v) { v.keyEpoch = 3; }, false},
        {"name", [](SharedBrainView& v) { v.name = "Other"; }, false},
        {"colour", [](SharedBrainView& v) { v.color = "#000000"; }, false},
        {"emoji", [](SharedBrainView& v) { v.emoji = "x"; }, false},
        {"role", [](SharedBrainView& v) { v.role = "owner"; }, false},
        {"token", [](SharedBrainView& v) { v.token = "other"; }, false},
        {"wrap", [](SharedBrainView& v) { v.wrap = BrainKeyWrap{}; }, false},
        {"members",
         [](SharedBrainView& v) { v.members.push_back({.accountId = "a2", .email = "b@x.org", .role = "member"}); },
         false},
        {"snapshot", [](SharedBrainView& v) { v.snapshot = SharedBrainSnapshot{}; }, false},
    };
    for (const Case& c : cases) {
        // A new pair for each case keeps one change from leaking into the next.
        Matching m;
        c.change(m.view);
        EXPECT_EQ(SharedBrainPoll::unchanged({m.view}, {m.scope}, false, {}), c.unchanged) << c.what;
    }
}

TEST(SharedBrainPollUnchanged, TheListAndTheScopesMustPairUp) {
    const Matching m;
    const SharedBrainView other = viewOf("s2", 1, std::nullopt, std::nullopt);
    EXPECT_TRUE(SharedBrainPoll::unchanged({}, {}, false, {}));
    EXPECT_FALSE(SharedBrainPoll::unchanged({}, {}, true, {})) << "rereading always pulls";
    EXPECT_FALSE(SharedBrainPoll::unchanged({m.view}, {m.scope}, true, {}));
    // Both sides have two entries, so comparing counts alone would pass; s2 has no scope to pair
    // with.
    EXPECT_FALSE(SharedBrainPoll::unchanged({m.view, other}, {m.scope, m.scope}, false, {})) << "ids repeat";
    EXPECT_FALSE(SharedBrainPoll::unchanged({m.view}, {}, false, {}));
    EXPECT_FALSE(SharedBrainPoll::unchanged({other}, {m.scope}, false, {})) << "another brain";
    // An id in this set forces a pull even though its view and scope agree.
    IdSet missing;
    missing.add("s1");
    EXPECT_FALSE(SharedBrainPoll::unchanged({m.view}, {m.scope}, false, missing)) << "key missing";
}

// Times are in seconds: 899 after the last pass is too early, 900 is due, and with no last pass
// the reminders are due at once.
TEST(SharedBrainPollReminders, DueEveryFifteenMinutes) {
    const double last = 1'700'000'000;
    EXPECT_TRUE(SharedBrainPoll::remindersDue(std::nullopt, last));
    EXPECT_FALSE(SharedBrainPoll::remindersDue(last, last + 899));
    EXPECT_TRUE(SharedBrainPoll::remindersDue(last, last + 900));
    EXPECT_TRUE(SharedBrainPoll::remindersDue(last, last + 86'400));
    // Here the elapsed time is -10, which is below 900, so a clock set back does not trigger a
    // pass.
    EXPECT_FALSE(SharedBrainPoll::remindersDue(last, last - 10)) << "a last pass in the future";
}

}  // namespace
}  // namespace vevu
