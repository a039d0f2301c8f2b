/*
 * Runs sharedBrains and sharedBrainRecords against a fake service, the first listing an account's
 * brains since a poll token, the second reading a brain's log page by page while the answers name
 * a cursor. A test puts brains and records into the fake, or adds switches that answer a path with
 * a fixed status and body, then checks the result, the error or the captured requests. Requests
 * and switches pile up on the fake, so loops clear them before each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharedBrainServiceFixture.hpp"
#include "shared/SharedBrainCalls.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu {
namespace {

using fixtures::FakeBrain;
using fixtures::FakeSwitchPlan;
using fixtures::identityErrorOf;
using fixtures::keyOf;
using fixtures::recordOf;
using fixtures::sealedTodo;
using Strings = std::vector<std::string>;

class SharedBrainCalls : public fixtures::SharedBrainServiceTest {
protected:
    // The todo records t1 ... tn, sealed with one key.
    static std::vector<VaultRecord> todoRecords(int count) {
        std::vector<VaultRecord> records;
        for (int i = 1; i <= count; ++i) {
            records.push_back(recordOf("todos", sealedTodo("t" + std::to_string(i), "todo", keyOf(1))));
        }
        return records;
    }

    static Strings idsOf(const SharedBrainRecords& read) {
        Strings ids;
        for (const VaultRecord& record : read.records) ids.push_back(record.id);
        return ids;
    }

    // The path is compared as it was sent, escapes included, so an id with a slash has to be asked
    // for as "team%2F1".
    [[nodiscard]] std::vector<fixtures::CapturedRequest> readsOf(std::string_view path) const {
        std::vector<fixtures::CapturedRequest> reads;
        for (auto& request : fake().requests()) {
            if (request.path == path) reads.push_back(std::move(request));
        }
        return reads;
    }
};

// The account is a member of s1 only, so s2 must not be listed. In s1 the other member has no
// wrap, which shows that the wrap returned is the caller's own.
TEST_F(SharedBrainCalls, TheListShowsEachMemberItsOwnWrapAndRecordsTheToken) {
    const auto other = fake().createAccount("ben@example.test");
    const auto wrap = fixtures::wrapFor(keyOf(1), keys);
    putBrain({.id = "s1", .members = {{account.accountId, wrap}, {other.accountId, std::nullopt}}});
    putBrain({.id = "s2", .members = {{other.accountId, std::nullopt}}});

    const SharedBrainList list = sharedBrains(*client, "");
    ASSERT_EQ(list.brains.size(), 1u);
    EXPECT_EQ(list.brains[0].id, "s1");
    EXPECT_EQ(list.brains[0].wrap, wrap);
    ASSERT_TRUE(list.brains[0].snapshot);
    EXPECT_TRUE(list.brains[0].snapshot->paged);
    const auto requests = fake().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v1/shared-brains");
    // An empty token sends no query at all, not "since=" with nothing after it; the fake then
    // holds null for this account.
    EXPECT_EQ(requests[0].query, std::nullopt);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + account.session);
    EXPECT_TRUE(fake().control("GET", "/_fake/shared-brains").find("since")->find(account.accountId)->isNull());
}

// Colons, commas and slashes stay readable, while characters that would break the query, such as
// "&", "=", "+", "#" and "%", are escaped, and letters outside ASCII go as their UTF-8 bytes.
// Without this, "a&b=c+d:1:0" would be cut at the "&".
TEST_F(SharedBrainCalls, ThePollTokenKeepsItsIdsIntact) {
    struct Case {
        std::string since;
        std::string query;  // as sent
    };
    const std::vector<Case> cases = {
        {"a:1:0,b:2:7", "since=a:1:0,b:2:7"},       {"brain/1:x:3:4", "since=brain/1:x:3:4"},
        {"a&b=c+d:1:0", "since=a%26b%3Dc%2Bd:1:0"}, {"x y#%:1:0", "since=x%20y%23%25:1:0"},
        {"caf\u00e9:1:0", "since=caf%C3%A9:1:0"},
    };
    for (const Case& c : cases) {
        // Keeps the count below at one request for each case.
        fake().clearRequests();
        (void)sharedBrains(*client, c.since);
        const auto requests = fake().requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].query, c.query);
        // The fake must hold the very token passed in, which proves that the escaping can be
        // undone without loss.
        const JSONValue held = fake().control("GET", "/_fake/shared-brains");
        EXPECT_EQ(*held.find("since")->find(account.accountId), JSONValue(c.since)) << c.since;
    }
}

TEST_F(SharedBrainCalls, RecordsAreGatheredOverEveryPage) {
    putBrain({.id = "team/1", .members = {{account.accountId, std::nullopt}}});
    ASSERT_EQ(appendRecords("team/1", todoRecords(5)), 5);
    // Five records at two a page make three reads: t1 and t2, t3 and t4, then t5.
    fake().setFlag("sharedBrains.pageSize", JSONValue(2));

    const auto read = sharedBrainRecords(*client, "team/1", 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->head, 5);
    EXPECT_EQ(idsOf(*read), (Strings{"t1", "t2", "t3", "t4", "t5"}));
    const auto reads = readsOf("/v1/shared-brains/team%2F1/records");
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].query, "after=0");
    for (std::size_t i = 1; i < reads.size(); ++i) {
        // The cursor's "+", "/" and "=" are escaped, "after" is kept.
        EXPECT_TRUE(reads[i].query->starts_with("after=0&cursor=%2B%2F%2B%2F")) << *reads[i].query;
        EXPECT_TRUE(reads[i].query->ends_with("%3D")) << *reads[i].query;
    }

    // The "after" number itself is excluded: with records 1 to 5, reading after 3 gives t4 and t5.
    const auto later = sharedBrainRecords(*client, "team/1", 3);
    ASSERT_TRUE(later);
    EXPECT_EQ(idsOf(*later), (Strings{"t4", "t5"}));
}

// A page without a head leaves the last one standing, so 4, none, 6 ends at 6 and 4, none ends at
// 4. When no page names one, the head is the number the read started after, here 3. A legacy
// answer gives no result even on the second page, and t1 from the first is dropped.
TEST_F(SharedBrainCalls, TheHeadIsTheLastOneNamedAndLegacyDropsEverything) {
    const std::string path = "/v1/shared-brains/s1/records";
    // A null head or cursor leaves its key out. The head is inserted as a bare number and the
    // cursor as a quoted string.
    const auto page = [](const char* head, const char* cursor, const char* todoId) {
        std::string text = "{";
        if (head) text += std::string(R"("head":)") + head + ",";
        if (cursor) text += std::string(R"("cursor":")") + cursor + "\",";
        return text + R"("records":[{"collection":"todos","id":")" + todoId + R"("}]})";
    };
    struct Case {
        std::vector<std::string> pages;
        std::optional<std::int64_t> head;  // absent: the call answers nil
        Strings ids;
    };
    const std::vector<Case> cases = {
        {{page("4", "c1", "t1"), page(nullptr, "c2", "t2"), page("6", nullptr, "t3")}, 6, {"t1", "t2", "t3"}},
        {{page("4", "c1", "t1"), page(nullptr, nullptr, "t2")}, 4, {"t1", "t2"}},
        {{page(nullptr, "c1", "t1"), page(nullptr, nullptr, "t2")}, 3, {"t1", "t2"}},
        {{page("4", "c1", "t1"), R"({"legacy":true})"}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        fake().clearSwitches();
        // One switch for each page, used up in the order added, so the brain s1 need not exist in
        // the fake.
        for (const std::string& body : c.pages) fake().addSwitch(FakeSwitchPlan(path).status(200).body(body));
        const auto read = sharedBrainRecords(*client, "s1", 3);
        ASSERT_EQ(read.has_value(), c.head.has_value());
        // The legacy case has no result to compare.
        if (!read) continue;
        EXPECT_EQ(read->head, *c.head);
        EXPECT_EQ(idsOf(*read), c.ids);
    }
}

// Bodies that cannot be read count as server errors even with status 200, and so does a brain the
// account is no member of. The id ".." ends as a transport error instead.
TEST_F(SharedBrainCalls, FailuresAreTheClientsErrors) {
    putBrain({.id = "s1", .members = {{account.accountId, std::nullopt}}});
    putBrain({.id = "not-mine", .members = {}});
    const std::string path = "/v1/shared-brains/s1/records";
    struct Case {
        const char* what;
        std::optional<FakeSwitchPlan> plan;
        std::string brain;
        IdentityClientError::Kind kind;
    };
    const std::vector<Case> cases = {
        {"conflict", FakeSwitchPlan(path).status(409).body("{}"), "s1", IdentityClientError::Kind::conflict},
        {"session", FakeSwitchPlan(path).status(401).body("{}"), "s1", IdentityClientError::Kind::unauthorized},
        {"not a page", FakeSwitchPlan(path).status(200).body(R"({"records":{"a":1}})"), "s1",
         IdentityClientError::Kind::server},
        {"not JSON", FakeSwitchPlan(path).status(200).body("<html>"), "s1", IdentityClientError::Kind::server},
        {"not a member", std::nullopt, "not-mine", IdentityClientError::Kind::server},
        {"dot segment", std::nullopt, "..", IdentityClientError::Kind::transport},
        {"second page fails", FakeSwitchPlan(path).skip(1).status(500).body("{}"), "s1",
         IdentityClientError::Kind::server},
    };
    // Three records at two a page force a second request. The case that skips one answer and then
    // fails with 500 needs it: the first page succeeds, yet the call must throw and not return
    // half a log.
    appendRecords("s1", todoRecords(3));
    fake().setFlag("sharedBrains.pageSize", JSONValue(2));
    for (const Case& c : cases) {
        // A plan left from the case before could otherwise answer this one.
        fake().clearSwitches();
        if (c.plan) fake().addSwitch(*c.plan);
        const auto error = identityErrorOf([&] { (void)sharedBrainRecords(*client, c.brain, 0); });
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->kind(), c.kind) << c.what;
    }
    fake().clearSwitches();
    // The brain's id is a number where text is expected, so the list cannot be read although the
    // status is 200.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains").status(200).body(R"({"brains":[{"id":1}]})"));
    const auto listError = identityErrorOf([&] { (void)sharedBrains(*client, ""); });
    ASSERT_TRUE(listError);
    EXPECT_EQ(listError->message(), IdentityClientError::unreadableAnswerMessage);
}

TEST_F(SharedBrainCalls, ALogThatNeverEndsIsAnError) {
    putBrain({.id = "endless", .members = {{account.accountId, std::nullopt}}, .endlessPages = true});
    // The last argument limits the pages: with 25, the call makes exactly 25 reads and then
    // throws.
    const auto endless = identityErrorOf([&] { (void)sharedBrainRecords(*client, "endless", 0, 25); });
    ASSERT_TRUE(endless);
    EXPECT_EQ(endless->message(), endlessRecordsMessage);
    EXPECT_EQ(readsOf("/v1/shared-brains/endless/records").size(), 25u);

    // The page names the same cursor every time and has no "records" key, which alone is no error.
    fake().addSwitch(
        FakeSwitchPlan("/v1/shared-brains/s1/records").count(100).status(200).body(R"({"head":1,"cursor":"same"})"));
    const auto repeating = identityErrorOf([&] { (void)sharedBrainRecords(*client, "s1", 0); });
    ASSERT_TRUE(repeating);
    EXPECT_EQ(repeating->message(), endlessRecordsMessage);
    // The second page repeats the first one's cursor, which is enough to stop, so only two of the
    // hundred prepared answers are used.
    EXPECT_EQ(readsOf("/v1/shared-brains/s1/records").size(), 2u);
}

}  // namespace
}  // namespace vevu
