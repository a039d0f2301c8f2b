/*
 * Saves a store of per-account brains, tokens and writes, loads it into a second store and checks
 * that both save the same JSON, that items are found and discarded by id, and that a reset leaves
 * nothing to save.
 */
#include <gtest/gtest.h>

#include "FakeMCPStore.hpp"
#include "model/JSONValue.hpp"

namespace {

using vevu::JSONObject;
using vevu::JSONValue;
using vevu::fake::FakeMCPAccount;
using vevu::fake::FakeMCPStore;

TEST(FakeMCPStore, ReadsBackWhatItSavedPerAccount) {
    FakeMCPStore store;
    FakeMCPAccount& anna = store.account("acct-anna");
    anna.brains.push_back(JSONObject{{"brainId", "b"}, {"name", "Work"}});
    anna.tokens.push_back(JSONObject{{"id", "t1"}, {"label", "Claude"}});
    anna.tokens.push_back(JSONObject{{"id", "t2"}, {"label", "Script"}});
    anna.writes.push_back(JSONValue::parse(R"({"id":"w1","body":12})"));
    // A write may be any JSON value, so discarding by id has to pass over this string; it is the
    // one write left below.
    anna.writes.push_back(JSONValue::parse(R"("not even an object")"));
    (void)store.account("acct-ben");

    FakeMCPStore loaded;
    loaded.load(store.save());
    EXPECT_EQ(loaded.save(), store.save());
    ASSERT_NE(FakeMCPAccount::find(loaded.account("acct-anna").tokens, "id", "t2"), nullptr);
    EXPECT_EQ(FakeMCPAccount::find(loaded.account("acct-anna").tokens, "id", "t3"), nullptr);

    EXPECT_EQ(loaded.account("acct-anna").discardWrite("w1"), 1u);
    // The first call removed the match, so a repeat counts 0.
    EXPECT_EQ(loaded.account("acct-anna").discardWrite("w1"), 0u);
    EXPECT_EQ(loaded.account("acct-anna").writes.size(), 1u);

    loaded.reset();
    EXPECT_EQ(loaded.save(), JSONValue(JSONObject{}));
}

}  // namespace
