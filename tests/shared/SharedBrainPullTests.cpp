/*
 * Runs whole polls against the fake service and checks the scopes, keys and locked ids that come
 * back. A test first puts brains and log records on the fake, then polls with the scopes held so
 * far and the account's private key, and finally opens the returned rows or looks at the requests
 * the fake captured. Feeding the scopes of one poll into the next covers reads that continue from
 * a known revision, and switching a path to an error covers a read that fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharedBrainServiceFixture.hpp"
#include "shared/SharedBrainPoll.hpp"
#include "shared/SharedBrains.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu {
namespace {

using fixtures::FakeBrain;
using fixtures::FakeSwitchPlan;
using fixtures::keyOf;
using fixtures::recordOf;
using fixtures::scopeOf;
using fixtures::sealedNote;
using fixtures::titlesOf;
using Strings = std::vector<std::string>;

constexpr double kPulledAt = 1'700'000'000'000;

class SharedBrainPull : public fixtures::SharedBrainServiceTest {
protected:
    // Wraps and current notes share this one key, so notesOf can open what a poll returns; rows of
    // an older epoch are sealed with a different key.
    const SymmetricKey brainKey = keyOf(7);

    // A paged brain of this account whose log holds the notes.
    void pagedBrain(const std::string& id, std::int64_t keyEpoch, const Strings& notes) {
        // The wrap is made for this account's key pair, so a poll given keys.privateKey gets
        // brainKey back.
        putBrain({.id = id, .keyEpoch = keyEpoch, .members = {{account.accountId, fixtures::wrapFor(brainKey, keys)}}});
        std::vector<VaultRecord> records;
        for (const std::string& title : notes) {
            // One record per title makes the log's head revision equal the number of notes: two
            // titles give revision 2.
            records.push_back(recordOf("notes", sealedNote("note-" + title, title, 1, 1, brainKey)));
        }
        if (!records.empty()) appendRecords(id, records);
    }

    [[nodiscard]] Strings notesOf(const SharedBrainScope& scope) const {
        return titlesOf(SharedBrains::open(scope, brainKey, kPulledAt).notes);
    }

    // A request without a query adds an empty string, so the result has one entry per request to
    // the path, in the order they were made.
    [[nodiscard]] Strings readsOf(const std::string& path) const {
        Strings queries;
        for (const auto& request : fake().requests()) {
            if (request.path == path) queries.push_back(request.query.value_or(""));
        }
        return queries;
    }
};

TEST_F(SharedBrainPull, APollBringsNewBrainsThenOnlyNewRecords) {
    pagedBrain("s1", 1, {"first", "second"});
    const auto result = poll({}, keys.privateKey);
    ASSERT_EQ(result.scopes.size(), 1u);
    const SharedBrainScope& scope = result.scopes[0];
    EXPECT_EQ(scope.revision, 2);
    EXPECT_TRUE(scope.paged);
    EXPECT_EQ(scope.name, "Brain s1");
    EXPECT_TRUE(result.locked.empty());
    ASSERT_NE(findId(result.keys, "s1"), nullptr);
    EXPECT_TRUE(*findId(result.keys, "s1") == brainKey);
    EXPECT_EQ(notesOf(scope), (Strings{"first", "second"}));

    // Nothing changed: the list alone says so.
    const SharedBrainList list = sharedBrains(*client, SharedBrains::since(result.scopes));
    EXPECT_FALSE(SharedBrainPoll::unchanged(list.brains, result.scopes, false, {})) << "a paged brain lists a snapshot";

    appendRecords("s1", {recordOf("notes", sealedNote("note-third", "third", 1, 1, brainKey))});
    // Without this, readsOf would also return the reads of the first poll.
    fake().clearRequests();
    const auto next = poll(result.scopes, keys.privateKey);
    ASSERT_EQ(next.scopes.size(), 1u);
    EXPECT_EQ(next.scopes[0].revision, 3);
    EXPECT_EQ(notesOf(next.scopes[0]), (Strings{"first", "second", "third"}));
    // The first poll stopped at revision 2, so only the third record is fetched and joined to the
    // two rows already held.
    EXPECT_EQ(readsOf("/v1/shared-brains/s1/records"), Strings{"after=2"});
    const JSONValue held = fake().control("GET", "/_fake/shared-brains");
    // The since text names the state before this poll, epoch 1 at revision 2, not the revision 3
    // that the poll reached.
    EXPECT_EQ(*held.find("since")->find(account.accountId), JSONValue("s1:1:2"));
}

TEST_F(SharedBrainPull, ANewKeyEpochStartsAgainKeepingOnlyQueuedCheckOffs) {
    pagedBrain("s1", 4, {"sealed anew"});
    VaultSnapshot oldRows;
    oldRows.notes = {sealedNote("note-old", "old epoch", 1, 1, keyOf(3))};
    // The local scope is at epoch 3 and revision 9, while the service has epoch 4 with a single
    // record.
    SharedBrainScope local = scopeOf("s1", 3, 9, oldRows);
    local.pendingTodos = {PendingSharedTodo{.todoId = "t1", .done = true, .at = 5}};

    const auto result = poll({local}, keys.privateKey);
    ASSERT_EQ(result.scopes.size(), 1u);
    const SharedBrainScope& scope = result.scopes[0];
    // Revision 9 belongs to the old epoch. Reading on from it would miss the new log's only
    // record, which sits at revision 1.
    EXPECT_EQ(readsOf("/v1/shared-brains/s1/records"), Strings{"after=0"});
    EXPECT_EQ(scope.keyEpoch, 4);
    EXPECT_EQ(scope.revision, 1);
    EXPECT_EQ(scope.rows.notes.size(), 1u) << "the old epoch's rows are dropped";
    EXPECT_EQ(scope.pendingTodos, local.pendingTodos);
}

TEST_F(SharedBrainPull, RevisionsAndPagingFollowTheListedSnapshot) {
    VaultSnapshot wholeRows;
    wholeRows.notes = {sealedNote("note-w", "whole", 1, 1, brainKey)};
    JSONValue whole = wholeRows.toJSON();
    // This snapshot brings its own rows and revision, so the scope is filled from the list and no
    // records are requested.
    whole.objectValue()->set("revision", JSONValue(12));
    whole.objectValue()->set("paged", JSONValue(false));
    const auto wrap = fixtures::wrapFor(brainKey, keys);
    const std::map<std::string, std::optional<BrainKeyWrap>> me = {{account.accountId, wrap}};
    putBrain(
        {.id = "ahead", .members = me, .snapshot = JSONObjectBuilder(2).add("revision", 9).add("paged", true).build()});
    // One record puts the log head at 1, while the listed snapshot says 9; the scope must end at
    // the higher number.
    appendRecords("ahead", {recordOf("notes", sealedNote("note-a", "a", 1, 1, brainKey))});
    putBrain({.id = "empty", .members = me});
    putBrain({.id = "whole", .members = me, .snapshot = whole});
    putBrain({.id = "kept-whole", .members = me, .legacy = true});
    putBrain({.id = "unlisted", .members = me, .snapshot = JSONValue()});

    const auto result = poll({}, keys.privateKey);
    Strings ids;
    for (const auto& scope : result.scopes) ids.push_back(scope.id);
    EXPECT_EQ(ids, (Strings{"ahead", "empty", "whole", "kept-whole"})) << "no snapshot, no local scope: left out";
    // All five brains yield a key, including "unlisted", which gets no scope: unwrapping does not
    // depend on content.
    EXPECT_EQ(result.keys.size(), 5u);

    const auto& ahead = result.scopes[0];
    EXPECT_EQ(ahead.revision, 9) << "the listed revision is above the head";
    EXPECT_TRUE(ahead.paged);
    EXPECT_FALSE(result.scopes[1].paged) << "a paged brain at revision 0";
    const auto& wholeScope = result.scopes[2];
    EXPECT_EQ(wholeScope.revision, 12);
    EXPECT_FALSE(wholeScope.paged);
    EXPECT_EQ(notesOf(wholeScope), Strings{"whole"});
    EXPECT_TRUE(readsOf("/v1/shared-brains/whole/records").empty());
    const auto& keptWhole = result.scopes[3];
    // Unlike "unlisted", this brain does get a scope, empty and at revision 0.
    EXPECT_EQ(keptWhole.revision, 0);
    EXPECT_FALSE(keptWhole.paged);
    EXPECT_TRUE(keptWhole.rows.notes.empty());
}

TEST_F(SharedBrainPull, ABrainListedWithoutContentKeepsItsScopeWithFreshMetadata) {
    putBrain(
        {.id = "s1", .members = {{account.accountId, fixtures::wrapFor(brainKey, keys)}}, .snapshot = JSONValue()});
    VaultSnapshot rows;
    rows.notes = {sealedNote("note-1", "held", 1, 1, brainKey)};
    // Name and unread flag differ from the listed view and must be replaced, while revision,
    // paging and rows have no listed source and must come from here.
    SharedBrainScope local = scopeOf("s1", 1, 4, rows);
    local.name = "Old name";
    local.unread = true;
    const auto result = poll({local}, keys.privateKey);
    ASSERT_EQ(result.scopes.size(), 1u);
    EXPECT_EQ(result.scopes[0].name, "Brain s1");
    EXPECT_FALSE(result.scopes[0].unread);
    EXPECT_EQ(result.scopes[0].revision, 4);
    EXPECT_TRUE(result.scopes[0].paged) << "left as it was";
    EXPECT_EQ(notesOf(result.scopes[0]), Strings{"held"});
}

TEST_F(SharedBrainPull, LockedBrainsAreStillPulled) {
    const fixtures::AccountKeys someoneElse;
    putBrain({.id = "no-wrap", .members = {{account.accountId, std::nullopt}}});
    // A wrap is present but made for another key pair. It cannot be opened with this account's
    // key, so the brain is locked just like one without a wrap.
    putBrain({.id = "not-for-me", .members = {{account.accountId, fixtures::wrapFor(brainKey, someoneElse)}}});
    pagedBrain("mine", 1, {"note"});
    appendRecords("no-wrap", {recordOf("notes", sealedNote("note-x", "x", 1, 1, brainKey))});

    const auto result = poll({}, keys.privateKey);
    EXPECT_EQ(result.scopes.size(), 3u);
    EXPECT_TRUE(result.locked.contains("no-wrap"));
    EXPECT_TRUE(result.locked.contains("not-for-me"));
    EXPECT_EQ(result.keys.size(), 1u);
    EXPECT_EQ(result.scopes[0].rows.notes.size(), 1u) << "a locked brain's rows are kept";

    // Without the account's private key no wrap can be opened, so even "mine" is locked, yet all
    // three scopes still arrive.
    const auto withoutAccountKey = poll({}, std::nullopt);
    EXPECT_EQ(withoutAccountKey.scopes.size(), 3u);
    EXPECT_EQ(withoutAccountKey.locked.size(), 3u);
    EXPECT_TRUE(withoutAccountKey.keys.empty());
}

TEST_F(SharedBrainPull, AFailedReadKeepsOnlyThatBrainsOldScope) {
    pagedBrain("s1", 1, {"one", "two"});
    pagedBrain("s2", 1, {"other"});
    const auto first = poll({}, keys.privateKey);
    ASSERT_EQ(first.scopes.size(), 2u);
    appendRecords("s1", {recordOf("notes", sealedNote("note-three", "three", 1, 1, brainKey))});
    appendRecords("s2", {recordOf("notes", sealedNote("note-four", "four", 1, 1, brainKey))});

    // Only the records path of s1 answers 503; s2 is read as usual in the same poll.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/records").status(503).body("{}"));
    const auto result = poll(first.scopes, keys.privateKey);
    ASSERT_EQ(result.scopes.size(), 2u);
    // Staying at 2 rather than moving to 3 matters: the next poll can ask again from there, and
    // the record "three" is not skipped.
    EXPECT_EQ(result.scopes[0].revision, 2);
    EXPECT_EQ(notesOf(result.scopes[0]), (Strings{"one", "two"}));
    EXPECT_EQ(notesOf(result.scopes[1]), (Strings{"other", "four"}));

    // A brain the service stops listing is gone from the result.
    putBrain({.id = "s2", .members = {}});
    // With no members left, s2 is no longer listed for this account, and its old scope is not
    // carried over although it was passed in.
    EXPECT_EQ(poll(result.scopes, keys.privateKey).scopes.size(), 1u);
}

}  // namespace
}  // namespace vevu
