// The page loop of the record push with page senders of the test's own:
// which records are held, how pages are cut, and what a too-large or
// blob-missing answer for one page does.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "identity/IdentityClientError.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/IdentityClientFixture.hpp"
#include "sync/RecordSyncEngine.hpp"

namespace vevu::fixtures {
namespace {

using Engine = RecordSyncEngine;
using Strings = std::vector<std::string>;

// A fixed time handed to every push, so the time stored with a refusal can be compared exactly.
constexpr double kNow = 1'800'000'000'000;

// A note upsert whose compact JSON is exactly `size` bytes.
JSONObject recordOfSize(const std::string& id, std::size_t size, const std::string& collection = "notes") {
    // The record is first built with an empty pad and measured, then padded with one 'x' for each
    // byte still wanted, since 'x' needs no escaping. For id "a" in "notes" the bare text is 52
    // bytes, so size 80 adds 28. A size at or below the bare length gives the bare record, which
    // may be longer than asked.
    JSONObject record{{"collection", JSONValue(collection)},
                      {"id", JSONValue(id)},
                      {"payload", JSONValue(JSONObject{{"pad", JSONValue(std::string())}})}};
    const std::size_t bare = toJSONText(JSONValue(record)).size();
    if (size > bare) {
        record.set("payload", JSONValue(JSONObject{{"pad", JSONValue(std::string(size - bare, 'x'))}}));
    }
    return record;
}

JSONObject small(const std::string& id, const std::string& collection = "notes") {
    // 80 bytes exceed the bare text for the short ids used here, so every such record really has
    // this size and page sums can be worked out by hand.
    return recordOfSize(id, 80, collection);
}

JSONObject removal(const std::string& collection, const std::string& id) {
    return JSONObject{{"collection", JSONValue(collection)}, {"id", JSONValue(id)}, {"remove", JSONValue(true)}};
}

Strings pageIdsOf(const std::vector<JSONObject>& page) {
    Strings ids;
    for (const JSONObject& record : page) {
        const JSONValue* id = record.find("id");
        // A record whose id is not a string still takes its place in the list, so the page's
        // length stays right.
        ids.push_back(id && id->stringValue() ? *id->stringValue() : "?");
    }
    return ids;
}

// A page sender that notes every page and answers from a script, one step
// a call; `sent` once the script is used up.
struct ScriptedSender {
    using Step = std::function<Engine::PageResult()>;
    std::vector<Step> script;
    std::vector<Strings> pages;

    Engine::PageSender sender() {
        // The lambda holds a pointer to this object, so the ScriptedSender must stay alive and in
        // place until the push returns.
        return [this](const std::vector<JSONObject>& page) {
            // Noted before the step runs, so a page whose step throws is listed too. The first
            // call makes the size 1 and so takes step 0.
            pages.push_back(pageIdsOf(page));
            const std::size_t call = pages.size() - 1;
            return call < script.size() ? script[call]() : Engine::PageResult::sent;
        };
    }
};

ScriptedSender::Step sent() {
    return [] { return Engine::PageResult::sent; };
}
ScriptedSender::Step tooLarge() {
    // The return type has to be written out: a lambda that only throws would return void, which
    // does not convert to a Step.
    return []() -> Engine::PageResult { throw IdentityClientError::tooLarge("too large"); };
}
ScriptedSender::Step blobMissing(Strings ids) {
    // The ids are captured by value because the step runs long after this function has returned.
    return [ids]() -> Engine::PageResult { throw IdentityClientError::blobMissing(ids, "missing"); };
}

// Hashes for the record keys of the ids in collection "notes".
RecordChanges::Sent hashesFor(const Strings& ids, const std::string& collection = "notes") {
    RecordChanges::Sent sent;
    // The id "n0" becomes the key "notes:n0" with the hash "hash-n0", the form in which the held
    // and refused records are reported.
    for (const std::string& id : ids) sent[collection + ":" + id] = "hash-" + id;
    return sent;
}

Engine::SentPages send(std::vector<JSONObject> records, ScriptedSender& sender,
                       const std::map<std::string, RefusedRecord>& refused = {}, const RecordChanges::Sent& hashes = {},
                       double now = kNow, const std::string& build = "7") {
    return Engine::sendPages(std::move(records), refused, hashes, now, build, sender.sender());
}

// Records are measured by their own text alone: 200000 + 4800 = 204800 bytes still share a page,
// and one byte more starts the next. A single record may exceed that and travel alone up to 253952
// bytes; past this it is held without being sent. It is taken out before the cut, so its
// neighbours r0 and r2 share a page.
TEST(RecordPushPageCutting, PagesHoldAtMostFiftyRecordsAndTheByteLimitInOrder) {
    struct Case {
        const char* name;
        std::vector<std::size_t> sizes;
        std::vector<Strings> pages;
        Strings held;
    };
    const auto many = [](std::size_t count) { return std::vector<std::size_t>(count, 80); };
    Strings first50;
    for (int i = 0; i < 50; ++i) first50.push_back("r" + std::to_string(i));
    const std::vector<Case> cases = {
        {"fifty-one small records", many(51), {first50, {"r50"}}, {}},
        {"three of 100000 bytes", {100'000, 100'000, 100'000}, {{"r0", "r1"}, {"r2"}}, {}},
        {"exactly the page's bytes", {200'000, 4'800}, {{"r0", "r1"}}, {}},
        {"one byte past the page's bytes", {200'000, 4'801}, {{"r0"}, {"r1"}}, {}},
        {"a record past the page's bytes stands alone", {80, 210'000, 80}, {{"r0"}, {"r1"}, {"r2"}}, {}},
        {"the largest record that is sent", {253'952}, {{"r0"}}, {}},
        {"one byte past it is held", {80, 253'953, 80}, {{"r0", "r2"}}, {"notes:r1"}},
        {"nothing at all", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<JSONObject> records;
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            records.push_back(recordOfSize("r" + std::to_string(i), c.sizes[i]));
        ScriptedSender sender;
        // r1 is given a hash so that the empty refusals below mean something: a record without a
        // hash would not be refused in any case.
        const Engine::SentPages outcome = send(records, sender, {}, hashesFor({"r1"}));
        EXPECT_EQ(sender.pages, c.pages);
        EXPECT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.held, c.held);
        // A record held for its size is measured again next time: no refusal.
        EXPECT_TRUE(outcome.refused.empty());
    }
}

TEST(RecordPushPageCutting, ARecordWithoutAKeyIsSentAndHeldUnderTheEmptyKey) {
    JSONObject keyless = recordOfSize("k", 254'000);
    // The number replaces the id after the padding, which changes the length by a few bytes at
    // most. The record stays above 253952, and without a string id its key is empty.
    keyless.set("id", JSONValue(12.0));
    ScriptedSender sender;
    const Engine::SentPages outcome = send({small("a"), keyless, small("b")}, sender);
    EXPECT_EQ(sender.pages, (std::vector<Strings>{{"a", "b"}}));
    EXPECT_EQ(outcome.held, Strings{""});
}

// Five records split into two and three, the smaller half first. The halves run before "later", so
// the order of the records is kept across a split.
TEST(RecordPushTooLarge, ARefusedPageGoesAgainAsItsTwoHalvesBeforeTheNextPage) {
    ScriptedSender sender;
    sender.script = {tooLarge(), sent(), sent(), sent()};
    std::vector<JSONObject> records;
    // Five records of 40000 bytes fill one page; the sixth starts the next.
    for (int i = 0; i < 5; ++i) records.push_back(recordOfSize("f" + std::to_string(i), 40'000));
    records.push_back(recordOfSize("later", 40'000));

    const Engine::SentPages outcome = send(records, sender);

    EXPECT_EQ(sender.pages,
              (std::vector<Strings>{{"f0", "f1", "f2", "f3", "f4"}, {"f0", "f1"}, {"f2", "f3", "f4"}, {"later"}}));
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.held.empty());
    EXPECT_TRUE(outcome.refused.empty());
}

// Splitting goes on until a record stands alone; one refused alone is held and the push moves on
// to the rest. Its hash, the time and the build are kept as a refusal so that later pushes can
// leave it out.
TEST(RecordPushTooLarge, ASingleRefusedRecordIsHeldAndRefusedUnlessItIsARemoval) {
    ScriptedSender sender;
    // [n0 n1 n2] refused, then [n0] alone, then [n1 n2] taken; the next page
    // splits down to "big" and to the removal, each refused alone.
    sender.script = {tooLarge(), tooLarge(), sent(), tooLarge(), tooLarge(), tooLarge(), tooLarge(), sent()};
    std::vector<JSONObject> records;
    for (int i = 0; i < 3; ++i) records.push_back(recordOfSize("n" + std::to_string(i), 60'000));
    // 180000 on top of the 180000 already in the page passes the limit, so "big" opens the second
    // page and has room there for the two short records.
    records.push_back(recordOfSize("big", 180'000));
    records.push_back(removal("notes", "gone"));
    records.push_back(small("after"));

    const Engine::SentPages outcome = send(records, sender, {}, hashesFor({"n0", "n1", "n2", "big", "after"}));

    EXPECT_EQ(sender.pages, (std::vector<Strings>{{"n0", "n1", "n2"},
                                                  {"n0"},
                                                  {"n1", "n2"},
                                                  {"big", "gone", "after"},
                                                  {"big"},
                                                  {"gone", "after"},
                                                  {"gone"},
                                                  {"after"}}));
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.held, (Strings{"notes:n0", "notes:big", "notes:gone"}));
    EXPECT_EQ(outcome.refused, (std::map<std::string, RefusedRecord>{
                                   {"notes:n0", {.hash = "hash-n0", .at = kNow, .build = "7"}},
                                   {"notes:big", {.hash = "hash-big", .at = kNow, .build = "7"}},
                               }))
        << "a removal carries no hash to refuse";
}

// Blob ids are matched against attachments only. The note that shares the id a3 is sent, while the
// removal of attachment a3 is held. The remaining three records go as one page, without a split.
TEST(RecordPushBlobMissing, TheNamedAttachmentsAreHeldAndRefusedAndTheRestGoAtOnce) {
    ScriptedSender sender;
    sender.script = {blobMissing({"a1", "a3"}), sent()};
    const std::vector<JSONObject> records = {small("a1", "attachments"), small("n1"), small("a2", "attachments"),
                                             removal("attachments", "a3"), small("a3", "notes")};
    RecordChanges::Sent hashes = hashesFor({"a1", "a2"}, "attachments");
    // A removal has a key but no hash, so it can be held for this push but leaves no refusal
    // behind.
    hashes["attachments:a3"] = std::nullopt;

    const Engine::SentPages outcome = send(records, sender, {}, hashes);

    EXPECT_EQ(sender.pages, (std::vector<Strings>{{"a1", "n1", "a2", "a3", "a3"}, {"n1", "a2", "a3"}}));
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.held, (Strings{"attachments:a1", "attachments:a3"}));
    // Both ids are reported, that of the removal included, although only a1 gets a refusal.
    EXPECT_EQ(outcome.missingBlobs, (StringSet{"a1", "a3"}));
    ASSERT_EQ(outcome.refused.size(), 1u) << "the removal has no hash";
    EXPECT_EQ(outcome.refused.at("attachments:a1").hash, "hash-a1");
}

// "elsewhere" is not in the page and n1 is a note, so there is nothing to hold. Sending the same
// page again would repeat the answer; halving it makes progress, here into two and two.
TEST(RecordPushBlobMissing, NamingNoAttachmentOfThePageSplitsItAsTooLarge) {
    ScriptedSender sender;
    sender.script = {blobMissing({"elsewhere", "n1"}), sent(), sent()};
    const Engine::SentPages outcome = send({small("a1", "attachments"), small("n1"), small("n2"), small("n3")}, sender);
    EXPECT_EQ(sender.pages, (std::vector<Strings>{{"a1", "n1", "n2", "n3"}, {"a1", "n1"}, {"n2", "n3"}}));
    EXPECT_TRUE(outcome.held.empty());
    EXPECT_TRUE(outcome.missingBlobs.empty());
}

// A refusal holds while the hash and the build are the same and less than retryAfter has passed
// since its time; at exactly retryAfter the record is sent again.
TEST(RecordPushRefusals, ARefusalHoldsTheSameRowFromTheSameBuildForADay) {
    const RefusedRecord refusal{.hash = "hash-n1", .at = kNow - 1000, .build = "7"};
    struct Case {
        const char* name;
        std::string hash;
        double now;
        std::string build;
        bool held;
    };
    const std::vector<Case> cases = {
        {"same row, same build, within the day", "hash-n1", kNow - 1000 + RefusedRecord::retryAfter - 1, "7", true},
        {"exactly a day later", "hash-n1", kNow - 1000 + RefusedRecord::retryAfter, "7", false},
        {"another build", "hash-n1", kNow, "8", false},
        {"the row changed", "hash-changed", kNow, "7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSender sender;
        RecordChanges::Sent hashes{{"notes:n1", c.hash}, {"notes:n2", "hash-n2"}};
        // "notes:gone" has a refusal but no record in this push, which shows that a finished push
        // drops refusals nobody needs any more.
        const std::map<std::string, RefusedRecord> refused{{"notes:n1", refusal}, {"notes:gone", refusal}};
        const Engine::SentPages outcome = send({small("n1"), small("n2")}, sender, refused, hashes, c.now, c.build);
        EXPECT_EQ(sender.pages, (std::vector<Strings>{c.held ? Strings{"n2"} : Strings{"n1", "n2"}}));
        EXPECT_EQ(outcome.held, c.held ? Strings{"notes:n1"} : Strings{});
        // A refusal that held keeps its first time; the others, and that of
        // a record no longer pending, are dropped.
        const std::map<std::string, RefusedRecord> expected =
            c.held ? std::map<std::string, RefusedRecord>{{"notes:n1", refusal}}
                   : std::map<std::string, RefusedRecord>{};
        EXPECT_EQ(outcome.refused, expected);
    }
}

// n0 exceeds 204800 bytes and so forms the first page alone, where it is refused. The second page
// answers stop.
TEST(RecordPushStop, AStopEndsTheLoopAndKeepsTheInputRefusalsUnderNewOnes) {
    ScriptedSender sender;
    sender.script = {tooLarge(), [] { return Engine::PageResult::stop; }};
    const RefusedRecord old{.hash = "hash-old", .at = kNow - 5, .build = "6"};
    const std::map<std::string, RefusedRecord> refused{{"notes:old", old}, {"notes:n0", old}};
    std::vector<JSONObject> records;
    for (int i = 0; i < 51; ++i) records.push_back(small("n" + std::to_string(i)));
    records[0] = recordOfSize("n0", 210'000);

    const Engine::SentPages outcome = send(records, sender, refused, hashesFor({"n0"}));

    EXPECT_EQ(sender.pages.size(), 2u) << "the pages after the stop are not sent";
    EXPECT_FALSE(outcome.finished);
    // The records of the page that answered stop are not held; only finished = false tells the
    // caller that they did not go through.
    EXPECT_EQ(outcome.held, Strings{"notes:n0"});
    // A finished push would drop this refusal, as its record is not pending. A stopped one has not
    // seen everything through and keeps it.
    EXPECT_EQ(outcome.refused.at("notes:old"), old);
    // The old refusal of n0 names another hash and build, so it did not hold the record back. The
    // new one takes its place under the same key.
    EXPECT_EQ(outcome.refused.at("notes:n0"), (RefusedRecord{.hash = "hash-n0", .at = kNow, .build = "7"}));
}

// Only tooLarge and blobMissing are handled page by page; other errors pass to the caller, and no
// SentPages comes back. 120 records make pages of 50, 50 and 20, and the failure of the second
// leaves the third unsent.
TEST(RecordPushFailures, AnyOtherFailureOfThePageSenderEndsTheLoop) {
    ScriptedSender sender;
    sender.script = {sent(), []() -> Engine::PageResult { throw IdentityClientError::server("down"); }};
    std::vector<JSONObject> records;
    for (int i = 0; i < 120; ++i) records.push_back(small("n" + std::to_string(i)));
    const auto error = identityErrorOf([&] { (void)send(records, sender); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), IdentityClientError::Kind::server);
    EXPECT_EQ(sender.pages.size(), 2u);

    JSONObject unwritable = small("nan");
    // NaN has no JSON form, so measuring this record throws. All records are measured before the
    // first page goes out, so even "a", which comes before it, is not sent.
    unwritable.set("payload", JSONValue(std::numeric_limits<double>::quiet_NaN()));
    ScriptedSender never;
    EXPECT_THROW((void)send({small("a"), unwritable}, never), JSONEncodeError);
    EXPECT_TRUE(never.pages.empty());
}

}  // namespace
}  // namespace vevu::fixtures
