/*
 * Checks a log that numbers records as they are appended and keeps the latest one for each key,
 * and the store that holds one such log and an optional snapshot per account. Appending returns
 * the new head, and reading takes a revision to start after and a limit. The store tests send that
 * state through save() and load() and then append again, since numbering has to continue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeRecordStore.hpp"
#include "model/JSONValue.hpp"

namespace {

using vevu::JSONObject;
using vevu::JSONValue;
using vevu::fake::FakeRecordLog;
using Strings = std::vector<std::string>;

// The payload has a title even when it is empty, because read() dereferences it without a check.
JSONObject record(const std::string& collection, const std::string& id, const std::string& title = "") {
    return JSONObject{{"collection", collection}, {"id", id}, {"payload", JSONValue(JSONObject{{"title", title}})}};
}

// "<revision> <key> <title>" of each record of the read after `revision`.
Strings read(const FakeRecordLog& log, std::int64_t revision, std::size_t limit = 100) {
    Strings lines;
    for (const auto* logged : log.after(revision, limit).records) {
        const JSONValue* title = logged->record.find("payload")->find("title");
        lines.push_back(std::to_string(logged->revision) + " " + vevu::fake::recordKey(logged->record) + " " +
                        *title->stringValue());
    }
    return lines;
}

TEST(FakeRecordLog, KeepsTheLatestRecordOfEachKeyUnderItsOwnRevision) {
    FakeRecordLog log;
    EXPECT_EQ(log.append({record("notes", "n1", "a"), record("todos", "n1"), record("notes", "n2")}), 3);
    JSONObject claimed = record("notes", "n1", "b");
    claimed.set("byteLength", 7);
    // The batch takes revisions 4 and 5. notes:n1 moves from 1 to 4, so a read from 0 now begins
    // at 2.
    EXPECT_EQ(log.append({claimed, record("notes", "n3")}), 5);

    EXPECT_EQ(read(log, 0), (Strings{"2 todos:n1 ", "3 notes:n2 ", "4 notes:n1 b", "5 notes:n3 "}));
    EXPECT_EQ(read(log, 2), (Strings{"3 notes:n2 ", "4 notes:n1 b", "5 notes:n3 "}));
    EXPECT_EQ(read(log, 5), Strings{});
    // Four records remain, at revisions 2 to 5: a limit of 4 reaches the end, a limit of 3 leaves
    // one over.
    EXPECT_FALSE(log.after(0, 4).more);
    EXPECT_TRUE(log.after(0, 3).more);
    EXPECT_EQ(read(log, 0, 2), (Strings{"2 todos:n1 ", "3 notes:n2 "}));
    // A size the writer claims is never kept: the service tells it.
    EXPECT_EQ(log.after(3, 1).records.front()->record.find("byteLength"), nullptr);
}

TEST(FakeRecordStore, KeepsLogsAndSnapshotsAcrossASave) {
    vevu::fake::FakeRecordStore store;
    (void)store.vault("acct-1").log.append(
        {record("notes", "n1", "a"), record("notes", "n2"), record("notes", "n1", "c")});
    // A vault with a snapshot and no records must survive the save too.
    store.vault("acct-2").snapshot = JSONObject{{"revision", 4}};

    vevu::fake::FakeRecordStore loaded;
    loaded.load(store.save());
    ASSERT_NE(loaded.find("acct-1"), nullptr);
    EXPECT_EQ(loaded.find("acct-1")->log.head(), 3);
    // n1 was written at 1 and again at 3 in one batch; the later one wins.
    EXPECT_EQ(read(loaded.find("acct-1")->log, 0), (Strings{"2 notes:n2 ", "3 notes:n1 c"}));
    EXPECT_FALSE(loaded.find("acct-1")->snapshot);
    ASSERT_NE(loaded.find("acct-2"), nullptr);
    EXPECT_EQ(loaded.find("acct-2")->snapshot, (JSONObject{{"revision", 4}}));
    // find() answers null for an account that has no vault, where vault() creates one.
    EXPECT_EQ(loaded.find("acct-3"), nullptr);

    // Appending after a load goes on from the saved head.
    EXPECT_EQ(loaded.vault("acct-1").log.append({record("notes", "n2", "d")}), 4);
    EXPECT_EQ(read(loaded.find("acct-1")->log, 0), (Strings{"3 notes:n1 c", "4 notes:n2 d"}));
}

}  // namespace
