/*
 * Checks the queue of nudge requests that still have to reach the service, from single entries to
 * its saved form. An entry is a case (due, cancel or chase) with one text, and add keeps equal
 * entries from piling up. The queue is written as JSON text under one settings key; load reads it
 * back and turns anything unreadable into an empty queue. Entry equality, used by add and remove,
 * treats canonically equivalent Unicode as the same text.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "reminders/NudgeRetryQueue.hpp"
#include "storage/MemorySettingsStore.hpp"

namespace vevu {
namespace {

using Entry = NudgeRetryQueue::Entry;
using Entries = std::vector<Entry>;

// Fills the queue directly without going through add, so a test can start from duplicates that add
// would refuse.
NudgeRetryQueue queueOf(Entries entries) { return NudgeRetryQueue{std::move(entries)}; }

// The text is compact and keeps the entries in queue order, so saved queues depend on these exact
// key names.
TEST(NudgeRetryQueueStoredForm, IsOneKeyPerEntryNamingItsCase) {
    const NudgeRetryQueue queue = queueOf({Entry::due("td-1"), Entry::cancel("nudge-7"), Entry::chase("td-1")});
    const std::string stored = queue.storedText();
    EXPECT_EQ(stored, R"({"entries":[{"due":{"_0":"td-1"}},{"cancel":{"_0":"nudge-7"}},{"chase":{"_0":"td-1"}}]})");
    EXPECT_EQ(NudgeRetryQueue::fromStoredText(stored), queue);
    EXPECT_EQ(NudgeRetryQueue{}.storedText(), R"({"entries":[]})");
    EXPECT_EQ(NudgeRetryQueue::fromStoredText(NudgeRetryQueue{}.storedText()), NudgeRetryQueue{});
    EXPECT_EQ(NudgeRetryQueue::settingsKey, "vevu.nudgeRetry");
}

// Extra keys are ignored at each level: "version" beside the entries, "note" beside the case and
// "at" beside the text. The escaped slash is plain JSON and reads as "a/b".
TEST(NudgeRetryQueueStoredForm, ReadsWhatOtherKeysSurround) {
    const NudgeRetryQueue read = NudgeRetryQueue::fromStoredText(
        R"({"entries": [{"due": {"_0": "td-1", "at": 5}, "note": "x"}, {"cancel": {"_0": "a\/b"}}], "version": 2})");
    EXPECT_EQ(read, queueOf({Entry::due("td-1"), Entry::cancel("a/b")}));
}

// Reading is all or nothing. Several of these texts begin with a good entry for td-1, and it is
// lost along with the bad one after it. An entry must name exactly one known case, and its "_0"
// must be a string.
TEST(NudgeRetryQueueStoredForm, AnyUnreadablePartEmptiesTheWholeQueue) {
    const char* const unreadable[] = {
        "",
        "not json",
        "[]",
        "{}",
        R"({"entries": null})",
        R"({"entries": {}})",
        R"({"entries": [{"due": {"_0": "td-1"}}, {"due": {"_0": "td-2"}, "chase": {"_0": "td-2"}}]})",
        R"({"entries": [{"due": {"_0": "td-1"}}, {"remind": {"_0": "td-2"}}]})",
        R"({"entries": [{"due": {"_0": "td-1"}}, {"due": {}}]})",
        R"({"entries": [{"due": {"_0": 5}}]})",
        R"({"entries": [{"due": {"_0": null}}]})",
        R"({"entries": [{"due": "td-1"}]})",
        R"({"entries": ["td-1"]})",
    };
    for (const char* text : unreadable) EXPECT_EQ(NudgeRetryQueue::fromStoredText(text), NudgeRetryQueue{}) << text;
}

// fromJSON throws where fromStoredText answers an empty queue, and the error tells where reading
// stopped.
TEST(NudgeRetryQueueStoredForm, DecodingFailsWithThePathOfTheBadEntry) {
    try {
        (void)NudgeRetryQueue::fromJSON(JSONValue::parse(R"({"entries": [{"due": {"_0": "a"}}, {"chase": {}}]})"));
        FAIL() << "a chase without its text was read";
    } catch (const JSONDecodeError& error) {
        // The path runs down to the missing key itself, and entries are counted from 0, so the
        // second one is "Index 1".
        EXPECT_EQ(error.kind(), JSONDecodeError::Kind::keyNotFound);
        EXPECT_EQ(error.pathText(), "entries.Index 1.chase._0");
    }
    try {
        (void)NudgeRetryQueue::fromJSON(
            JSONValue::parse(R"({"entries": [{"due": {"_0": "a"}, "cancel": {"_0": "a"}}]})"));
        FAIL() << "an entry of two cases was read";
    } catch (const JSONDecodeError& error) {
        // Two cases in one entry are an error of the entry as a whole, so the path ends at its
        // index.
        EXPECT_EQ(error.kind(), JSONDecodeError::Kind::dataCorrupted);
        EXPECT_EQ(error.pathText(), "entries.Index 0");
    }
}

// The case is part of an entry's identity: due, chase and cancel of td-1 stand side by side, and
// only the second due is dropped. The first one keeps its place.
TEST(NudgeRetryQueueChanges, AddKeepsOneOfEachEntryInOrder) {
    NudgeRetryQueue queue;
    queue.add(Entry::due("td-1"));
    queue.add(Entry::chase("td-1"));
    queue.add(Entry::due("td-1"));
    queue.add(Entry::cancel("td-1"));
    // Canonically equivalent ids are the same id.
    queue.add(Entry::due("caf\u00E9"));
    // This spells the last letter as an e followed by a combining accent, and it is dropped as a
    // duplicate of the single-character form.
    queue.add(Entry::due("cafe\u0301"));
    EXPECT_EQ(queue.entries,
              (Entries{Entry::due("td-1"), Entry::chase("td-1"), Entry::cancel("td-1"), Entry::due("caf\u00E9")}));
}

TEST(NudgeRetryQueueChanges, RemoveTakesEveryEqualEntryAndPostedOnlyCancels) {
    NudgeRetryQueue queue = queueOf(
        {Entry::cancel("n-1"), Entry::due("n-1"), Entry::cancel("n-2"), Entry::chase("n-1"), Entry::cancel("n-1")});
    // The copy leaves the original queue, duplicates included, for the remove checks below.
    NudgeRetryQueue posted = queue;
    // posted takes out both cancels of n-1, the first and the last entry, but leaves the due and
    // the chase that carry the same text.
    posted.posted("n-1");
    EXPECT_EQ(posted.entries, (Entries{Entry::due("n-1"), Entry::cancel("n-2"), Entry::chase("n-1")}));
    posted.posted("td-unknown");
    EXPECT_EQ(posted.entries.size(), 3U);

    queue.remove(Entry::cancel("n-1"));
    EXPECT_EQ(queue.entries, (Entries{Entry::due("n-1"), Entry::cancel("n-2"), Entry::chase("n-1")}));
    // There is a cancel for n-2 but no due, so nothing is removed.
    queue.remove(Entry::due("n-2"));
    EXPECT_EQ(queue.entries.size(), 3U);
}

// An unordered set needs equal entries to share a hash. If the hash worked on raw bytes, the two
// spellings could land in different buckets and both be kept.
TEST(NudgeRetryQueueEntry, EqualEntriesHashAlike) {
    const Entry composed = Entry::due("caf\u00E9");
    const Entry decomposed = Entry::due("cafe\u0301");
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(NudgeRetryQueue::EntryHash{}(composed), NudgeRetryQueue::EntryHash{}(decomposed));
    EXPECT_NE(Entry::due("td-1"), Entry::chase("td-1"));
    const std::unordered_set<Entry, NudgeRetryQueue::EntryHash> set{composed, decomposed, Entry::chase("caf\u00E9")};
    EXPECT_EQ(set.size(), 2U);
}

TEST(NudgeRetryQueueSettings, SaveKeepsTheStoredFormAndLoadReadsItBack) {
    MemorySettingsStore defaults;
    EXPECT_EQ(NudgeRetryQueue::load(defaults), NudgeRetryQueue{});
    const NudgeRetryQueue queue = queueOf({Entry::chase("td-2"), Entry::due("td-1"), Entry::cancel("nudge-1")});
    queue.save(defaults);
    // The setting holds the JSON text as a string value, not as a JSON object.
    EXPECT_EQ(*defaults.value(NudgeRetryQueue::settingsKey), JSONValue(queue.storedText()));
    EXPECT_EQ(NudgeRetryQueue::load(defaults), queue);
    // Saving the empty queue removes the key.
    NudgeRetryQueue{}.save(defaults);
    EXPECT_FALSE(defaults.value(NudgeRetryQueue::settingsKey));
    EXPECT_EQ(NudgeRetryQueue::load(defaults), NudgeRetryQueue{});
}

// The third value has the right shape but is an object instead of a string, so it loads as empty
// like the others. A bad value does not block the key: the next save overwrites it.
TEST(NudgeRetryQueueSettings, AnythingButTheStoredFormLoadsAsAnEmptyQueueThatTheNextSaveReplaces) {
    for (const JSONValue& stored :
         {JSONValue("not json"), JSONValue(R"({"entries":[{"due":{"_0":"td-1"},"chase":{"_0":"td-1"}}]})"),
          JSONValue(JSONObject{{"entries", JSONArray{}}}), JSONValue(5), JSONValue(true)}) {
        MemorySettingsStore defaults;
        defaults.setValue(NudgeRetryQueue::settingsKey, stored);
        NudgeRetryQueue queue = NudgeRetryQueue::load(defaults);
        EXPECT_EQ(queue, NudgeRetryQueue{}) << toJSONText(stored);
        queue.add(Entry::due("td-9"));
        queue.save(defaults);
        EXPECT_EQ(NudgeRetryQueue::load(defaults), queueOf({Entry::due("td-9")}));
    }
}

TEST(NudgeIds, AreNewLowerCaseUuidsAfterThePrefix) {
    const std::string first = NudgeIds::make();
    const std::string second = NudgeIds::make();
    EXPECT_NE(first, second);
    for (const std::string& id : {first, second}) {
        // The prefix has 6 characters and a UUID 36. The assertion also keeps the indexing below
        // within the string.
        ASSERT_EQ(id.size(), 42U) << id;
        EXPECT_TRUE(id.starts_with("nudge-")) << id;
        for (std::size_t i = 6; i < id.size(); ++i) {
            const char c = id[i];
            // The dashes of a UUID sit at 8, 13, 18 and 23; the prefix moves each of them by 6.
            const bool dash = i == 14 || i == 19 || i == 24 || i == 29;
            EXPECT_TRUE(dash ? c == '-' : (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
        }
        EXPECT_EQ(id[20], '4') << id;  // a random (version 4) UUID
    }
}

}  // namespace
}  // namespace vevu
