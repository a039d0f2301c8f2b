/*
 * Checks the table of failure counts, kept by message id, that decides whether a mailbox message
 * is still worth trying. The first tests work on the table in memory: counting up to the limit of
 * five, dropping entries, and wording the notice. The last two pass it through a settings store,
 * where it lives as JSON under a single key, and show that an absent or unreadable value loads as
 * an empty table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "inlets/ingest/MailboxAttempts.hpp"
#include "model/JSONWriter.hpp"
#include "storage/MemorySettingsStore.hpp"

namespace vevu {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// shouldTry is asked before each failure is added. At i = 4 the count is 4, so the message is
// still tried, and failed raises it to 5 and returns true. From i = 5 on shouldTry says no, while
// failed keeps counting without reporting again.
TEST(MailboxAttempts, TheFifthFailureAloneReportsGivingUp) {
    MailboxAttempts attempts;
    std::vector<bool> reported;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(attempts.shouldTry("m"), i < 5) << i;
        reported.push_back(attempts.failed("m"));
    }
    EXPECT_EQ(reported, (std::vector<bool>{false, false, false, false, true, false, false}));
    EXPECT_EQ(attempts.counts.at("m"), 7);
    EXPECT_FALSE(attempts.shouldTry("m"));
    EXPECT_TRUE(attempts.shouldTry("other"));

    // A count a damaged store left at the top never wraps around.
    attempts.counts["m"] = kMax;
    EXPECT_FALSE(attempts.failed("m"));
    EXPECT_EQ(attempts.counts.at("m"), kMax);
    EXPECT_FALSE(attempts.shouldTry("m"));
}

TEST(MailboxAttempts, SealedKeepOnlyAndStuckShapeTheTable) {
    // Only b and c are stuck, with 5 and 9; d with 4 has one try left. Sealing b removes its
    // entry, which leaves c alone.
    MailboxAttempts attempts{{{"a", 1}, {"b", 5}, {"c", 9}, {"d", 4}}};
    EXPECT_EQ(attempts.stuck(), 2);
    attempts.sealed("b");
    attempts.sealed("never-there");
    EXPECT_EQ(attempts.stuck(), 1);
    // Keeps the ids that are in both the list and the table: d is dropped, and x is not added with
    // a count of zero.
    attempts.keepOnly({"a", "c", "x"});
    EXPECT_EQ(attempts, (MailboxAttempts{{{"a", 1}, {"c", 9}}}));
    attempts.keepOnly({});
    EXPECT_TRUE(attempts.counts.empty());
    EXPECT_EQ(attempts.stuck(), 0);
}

// Only a count of exactly 1 takes the singular; 0 and -1 read as plurals. The device word goes in
// unchanged.
TEST(MailboxAttempts, TheNoticeNamesTheCountAndTheDevice) {
    const std::vector<std::tuple<std::int64_t, std::string, std::string>> cases = {
        {1, "computer", "1 message sent to Vevu could not be added on this computer. Open vevu.app to add it."},
        {0, "computer", "0 messages sent to Vevu could not be added on this computer. Open vevu.app to add them."},
        {2, "laptop", "2 messages sent to Vevu could not be added on this laptop. Open vevu.app to add them."},
        {12, "Mac", "12 messages sent to Vevu could not be added on this Mac. Open vevu.app to add them."},
        {-1, "PC", "-1 messages sent to Vevu could not be added on this PC. Open vevu.app to add them."},
    };
    for (const auto& [count, device, text] : cases) EXPECT_EQ(MailboxAttempts::notice(count, device), text);
}

TEST(MailboxAttempts, SavingStoresTheCountsUnderTheKeyAndAnEmptyTableRemovesIt) {
    MemorySettingsStore settings;
    MailboxAttempts{{{"msg-2", 5}, {"msg-1", 1}}}.save(settings);
    EXPECT_EQ(toJSONText(*settings.value("vevu.mailboxAttempts")), R"({"counts":{"msg-1":1,"msg-2":5}})");
    EXPECT_EQ(MailboxAttempts::load(settings), (MailboxAttempts{{{"msg-1", 1}, {"msg-2", 5}}}));

    // An empty table leaves no key behind, not even one holding an empty counts object.
    MailboxAttempts{}.save(settings);
    EXPECT_FALSE(settings.value("vevu.mailboxAttempts"));
    EXPECT_TRUE(settings.values().empty());
}

TEST(MailboxAttempts, AStoredValueThatDoesNotReadStartsAFreshTable) {
    // Wrong types at each level, then counts that are no 64-bit integer: a string, a fraction, and
    // 1e19, which is above the maximum of about 9.2e18.
    const std::vector<JSONValue> unreadable = {
        "counts",
        5,
        true,
        JSONArray{1},
        JSONObject{},
        JSONObject{{"counts", nullptr}},
        JSONObject{{"counts", JSONArray{}}},
        JSONObject{{"counts", JSONObject{{"a", "1"}}}},
        JSONObject{{"counts", JSONObject{{"a", 1.5}}}},
        JSONObject{{"counts", JSONObject{{"a", 1e19}}}},
    };
    MemorySettingsStore settings;
    EXPECT_EQ(MailboxAttempts::load(settings), MailboxAttempts{});
    for (const JSONValue& value : unreadable) {
        settings.setValue("vevu.mailboxAttempts", value);
        EXPECT_EQ(MailboxAttempts::load(settings), MailboxAttempts{}) << toJSONText(value);
    }
    // An unknown member beside the counts does not spoil the table.
    settings.setValue("vevu.mailboxAttempts", JSONObject{{"counts", JSONObject{{"a", 2}}}, {"extra", 1}});
    EXPECT_EQ(MailboxAttempts::load(settings), (MailboxAttempts{{{"a", 2}}}));
}

}  // namespace
}  // namespace vevu
