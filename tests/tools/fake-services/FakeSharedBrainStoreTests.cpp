/*
 * Saves two kinds of store and loads the result into a fresh instance, to show that nothing is
 * lost on the way. The brain test fills its members by hand, with a reseal still in progress,
 * compares both saves as a whole and then reads single members back. The link test removes links
 * under several accounts first, so that only what is left should come back.
 */
#include <gtest/gtest.h>

#include "FakeShareStore.hpp"
#include "FakeSharedBrainStore.hpp"
#include "model/JSONValue.hpp"

namespace {

using vevu::JSONArray;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::fake::FakeBlob;
using vevu::fake::FakeReseal;
using vevu::fake::FakeSharedBrainStore;
using vevu::fake::FakeShareStore;

const JSONValue envelope = JSONValue::parse(R"({"v":1,"iv":"aXY=","data":"ZGF0YQ=="})");

TEST(FakeSharedBrainStore, KeepsARollUnderWayAndWrapKeysAcrossASave) {
    FakeSharedBrainStore store;
    auto& brain = store.brain("s1");
    brain.view = JSONObject{{"id", "s1"},
                            {"keyEpoch", 3},
                            {"invites", JSONArray{JSONValue(JSONObject{{"email", "a@b"}, {"token", "secret"}})}}};
    brain.access.emplace("acct-1", JSONObject{{"role", "owner"}});
    brain.reseal = FakeReseal{.id = "r1", .held = false, .keyEpoch = 4, .staged = {}};
    brain.reseal->staged.insert_or_assign("att-1", FakeBlob::fromEnvelope("note-1", 7, envelope));
    (void)store.brain("s2");
    // This key is not read back by itself below; the comparison of the two saves is what covers
    // it.
    store.publishWrapKey("acct-1", JSONObject{{"kty", "EC"}});

    FakeSharedBrainStore loaded;
    loaded.load(store.save());
    EXPECT_EQ(loaded.save(), store.save());
    const auto* held = loaded.find("s1");
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(held->reseal);
    EXPECT_FALSE(held->reseal->held);
    EXPECT_EQ(held->reseal->staged.at("att-1").envelope(), envelope);
    // The unfinished reseal carries epoch 4, yet the brain still answers with the 3 from its view.
    EXPECT_EQ(held->keyEpoch(), 3);
    EXPECT_EQ(held->roleOf("acct-1"), "owner");
    EXPECT_EQ(held->roleOf("acct-2"), "");
    EXPECT_FALSE(loaded.find("s2")->reseal);

    // The list never shows an invitation's token.
    const JSONValue listed = *held->listedFor("acct-1");
    EXPECT_FALSE(listed.find("invites")->arrayValue()->at(0).find("token"));
    // The stored view must keep the token, so listing has to strip it from a copy.
    EXPECT_TRUE(held->view.find("invites")->arrayValue()->at(0).find("token"));
}

TEST(FakeShareStore, RemovesOnlyTheAccountsOwnLinks) {
    FakeShareStore store;
    store.setLinks("acct-1", JSONArray{JSONValue(JSONObject{{"id", "a"}}), JSONValue(JSONObject{{"id", "b"}})});
    store.setLinks("acct-2", JSONArray{JSONValue(JSONObject{{"id", "c"}})});
    // Link "c" exists, but under acct-2, so the answer must be false for acct-1.
    EXPECT_FALSE(store.remove("acct-1", "c"));
    EXPECT_TRUE(store.remove("acct-1", "a"));
    EXPECT_FALSE(store.remove("acct-1", "a"));
    EXPECT_FALSE(store.remove("acct-3", "a"));

    FakeShareStore loaded;
    loaded.load(store.save());
    EXPECT_EQ(loaded.linksOf("acct-1"), (JSONArray{JSONValue(JSONObject{{"id", "b"}})}));
    EXPECT_EQ(loaded.linksOf("acct-2").size(), 1u);
    EXPECT_TRUE(loaded.linksOf("acct-3").empty());
}

}  // namespace
