/*
 * Checks that a user has really kept the recovery key by asking for one group of it. The check
 * picks the group when it is built, and each update takes the whole text typed so far, compares it
 * and counts wrong attempts. The order of updates matters, because a miss is compared with the one
 * before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "VaultTestSupport.hpp"
#include "crypto/RecoveryKitCheck.hpp"

namespace vevu {
namespace {

using fixtures::vault::kSecretKey;

TEST(RecoveryKitCheck, TakesTheFirstGroupAfterTheLeadingOne) {
    const RecoveryKitCheck check(kSecretKey);
    EXPECT_EQ(check.group, "7K3MQ9");
    EXPECT_EQ(check.typed, "");
    EXPECT_EQ(check.misses, 0);
    EXPECT_EQ(check.lastMiss, "");
    // Lower case in the key is raised, so the group is the same as above.
    EXPECT_EQ(RecoveryKitCheck("w1-7k3mq9-tx2hvr-b5n8zw-c4pldg-6f").group, "7K3MQ9");
    EXPECT_EQ(RecoveryKitCheck("ABC").group, "ABC");
    EXPECT_EQ(RecoveryKitCheck("").group, "");
}

TEST(RecoveryKitCheck, MatchesWhateverFormTheGroupIsTypedIn) {
    RecoveryKitCheck check(kSecretKey);
    EXPECT_FALSE(check.matches());
    check.update("7k3 mq9");
    EXPECT_TRUE(check.matches());
    EXPECT_EQ(check.misses, 0);
    // Typing the leading group along with the wanted one also matches, and typed keeps the text as
    // entered.
    check.update("w1-7K3MQ9");
    EXPECT_TRUE(check.matches());
    EXPECT_EQ(check.typed, "w1-7K3MQ9");
}

TEST(RecoveryKitCheck, CountsFullLengthMissesOnceInARow) {
    RecoveryKitCheck check(kSecretKey);
    struct Step {
        const char* typed;
        std::int64_t misses;
        bool hint;
    };
    // A miss counts only at full length and only if it differs from the last miss. The hint
    // appears from the second miss on, and a later match does not reset the count.
    const Step steps[] = {
        {"7K3MQ", 0, false},                       // still typing
        {"7K3MQ8", 1, false},                      // a wrong sixth symbol
        {"7K3MQ8", 1, false},                      // the same wrong text again
        {"7K3MQ8X", 2, true},                      // a seventh symbol: another wrong text
        {"7K3MQ8", 3, true},                       // back to six: differs from the last miss
        {"7K3MQ8", 3, true},  {"7K3MQ", 3, true},  // shorter again: not counted
        {"7K3MQ9", 3, true},                       // matches
        {"7K3MQ9-", 3, true},                      // the dash is no symbol: still matching
    };
    for (const Step& step : steps) {
        check.update(step.typed);
        EXPECT_EQ(check.misses, step.misses) << step.typed;
        EXPECT_EQ(check.showsHint(), step.hint) << step.typed;
    }
    EXPECT_EQ(check.lastMiss, "7K3MQ8");
    EXPECT_TRUE(check.matches());
}

TEST(RecoveryKitCheck, DeletingBackToTheLastMissCountsNothingMore) {
    RecoveryKitCheck check(kSecretKey);
    check.update("AAAAAA");
    check.update("AAAAAAB");
    EXPECT_EQ(check.misses, 2);
    check.update("AAAAAAB");
    check.update("BBBBBB");
    EXPECT_EQ(check.misses, 3);
}

TEST(RecoveryKitCheck, WithoutAnySymbolNeverMatches) {
    // No symbols leave an empty group. Empty input would equal it, so that match has to be ruled
    // out explicitly.
    RecoveryKitCheck check("-- ::");
    check.update("");
    EXPECT_FALSE(check.matches());
    EXPECT_EQ(check.misses, 0);
    check.update("A");
    EXPECT_FALSE(check.matches());
    EXPECT_EQ(check.misses, 1);
}

TEST(RecoveryKitCheck, EqualityComparesAllFields) {
    RecoveryKitCheck a(kSecretKey);
    RecoveryKitCheck b(kSecretKey);
    EXPECT_EQ(a, b);
    a.update("7K3MQ8");
    EXPECT_FALSE(a == b);
    b.update("7K3MQ8");
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace vevu
