/*
 * Checks the bookkeeping that decides which rows of a vault a push must send. A table maps
 * "collection:id" to a hash of the row's text; hashes builds it from a snapshot, and pending
 * compares it with the stored table to get upserts, removals and the entries to record for them.
 * Afterwards accept or settle brings the stored table up to date, while seed makes a first one
 * from time stamps. The tests parse small JSON documents into snapshots and mostly compare keys,
 * so the key order of the table matters throughout.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultSnapshot.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/RecordSyncFixtures.hpp"
#include "sync/RecordChanges.hpp"

namespace {

namespace RecordChanges = vevu::RecordChanges;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::StringSet;
using vevu::VaultSnapshot;
using Synced = RecordChanges::Synced;
using Strings = std::vector<std::string>;

// Needed only where a test wants a "vault:vault" row: a document without a configuration gives
// none. "settings:settings", by contrast, is there even when the document names no settings.
constexpr std::string_view vaultConfig =
    R"({"version": 2, "enabled": true, "kdf": "PBKDF2-SHA256", "iterations": 1000, "passphraseSalt": "s",
        "recoverySalt": "r", "passphraseWrap": {"v": 1, "iv": "a", "data": "b"},
        "recoveryWrap": {"v": 1, "iv": "a", "data": "b"}, "verifier": {"v": 1, "iv": "a", "data": "b"}})";

// A snapshot from its document; lists it does not name stay empty.
VaultSnapshot snapshotOf(std::string_view document) { return VaultSnapshot::fromJSONText(document); }

Strings keysOf(const Synced& table) {
    Strings keys;
    for (const auto& [key, hash] : table) keys.push_back(key);
    return keys;
}

// "collection:id" of each record, with " remove" for a removal.
Strings describe(const std::vector<JSONObject>& records) {
    Strings lines;
    for (const JSONObject& record : records) {
        std::string line = *record.find("collection")->stringValue() + ":" + *record.find("id")->stringValue();
        if (record.contains("remove")) line += " remove";
        lines.push_back(line);
    }
    return lines;
}

// Throws when the snapshot has no such row, so a mistyped or lost key fails the test instead of
// comparing two missing hashes as equal.
std::string hashOf(const VaultSnapshot& snapshot, const std::string& key) {
    return RecordChanges::hashes(snapshot).at(key);
}

// The text that is hashed must never change: synced tables are stored with
// the vault, and a new form would send every row again.
TEST(RecordChangesHash, TheHashedTextIsPinned) {
    const JSONValue payload = JSONValue::parse(
        R"({"updatedAt": 1700000000000, "title": "a \"q\" \\ /path\n\t", "name": "Zoë ☃ 😀", "id": "note-1",
            "n": null, "b": true, "nums": [1.5, -0.25, 0.1, 1e-7, 1e21, -0.0, 12.0],
            "nested": {"z": 1, "é": 2, "a": [{"y": 2, "x": "\u0001"}], "Z": 0}})");
    // Keys are sorted by their bytes at every depth, so "Z" precedes "a" and "é" follows "z",
    // while arrays keep their order. The slash is escaped, and numbers take one fixed form: 12.0
    // becomes 12, -0.0 becomes 0 and 1e-7 becomes 1e-07.
    EXPECT_EQ(vevu::toJSONText(payload, {.sortedKeys = true}),
              R"({"b":true,"id":"note-1","n":null,"name":"Zoë ☃ 😀","nested":{"Z":0,"a":[{"x":"\u0001","y":2}],)"
              R"("z":1,"é":2},"nums":[1.5,-0.25,0.1,1e-07,1e+21,0,12],"title":"a \"q\" \\ \/path\n\t",)"
              R"("updatedAt":1700000000000})");
    // Pins the digest as well as the text, so a change of the hash function shows up even if the
    // writer stays the same.
    EXPECT_EQ(RecordChanges::rowHash(payload), "d1981fe514a99cee8b63ccb6039b2eee2b2fbc2b7d1fe1f48978d47119116094");
}

// The person's own "data" is left out although it is plain text, and so is the sealed "data"
// inside the avatar. The rest of the avatar entry, such as its size, still counts.
TEST(RecordChangesHash, ARowIsHashedWithoutItsSealedBytes) {
    const VaultSnapshot snapshot = snapshotOf(
        R"({"people": [{"id": "p1", "updatedAt": 5, "data": "top",
                        "avatar": {"id": "pfile-a", "blob": true, "size": 3, "data": {"v": 1, "iv": "i", "data": "d"}}}]})");
    // {"avatar":{"blob":true,"id":"pfile-a","size":3},"id":"p1","updatedAt":5}
    EXPECT_EQ(hashOf(snapshot, "people:p1"), "b2a4e22aa3212cfd75c811f701f3dd6cac6bf15b983a4089802cb97b840b3d0c");
}

// Settings and vault are single objects without an id, so each gives one row that uses its name as
// both collection and id.
TEST(RecordChangesRows, RecordListsSettingsAndVaultBecomeRows) {
    const VaultSnapshot snapshot = snapshotOf(std::string(R"({"revision": 3, "updatedAt": 9,
        "themes": [{"id": "t1"}, {"id": 5}, {"id": ""}, {"name": "no id"}, "text", {"id": "t2"}],
        "people": [{"id": "p1"}, 7],
        "deletedNotes": [{"id": "n9", "deletedAt": 5}],
        "habits": [{"id": "h1"}], "pocketConnections": [{"id": "pc"}], "deletedBrains": [{"id": "b0"}],
        "widgets": [{"id": "w1"}], "settings": {"weekStart": 1}, "vault": )") +
                                              std::string(vaultConfig) + "}");
    // An element that is no object, or has no non-empty text id, is no row;
    // the rest of its list still is. Keys outside the thirty record lists
    // ("widgets", "deletedBrains", "revision") give none.
    EXPECT_EQ(keysOf(RecordChanges::hashes(snapshot)),
              (Strings{"deletedNotes:n9", "habits:h1", "people:p1", "pocketConnections:pc", "settings:settings",
                       "themes:t1", "themes:t2", "vault:vault"}));
}

// The table has one entry for a key, so of the two rows only the one with "n" 2 leaves a hash.
TEST(RecordChangesRows, ALaterRowWithTheSameIdReplacesTheEarlier) {
    const VaultSnapshot twice = snapshotOf(R"({"themes": [{"id": "t1", "n": 1}, {"id": "t1", "n": 2}]})");
    EXPECT_EQ(hashOf(twice, "themes:t1"), RecordChanges::rowHash(JSONValue::parse(R"({"id": "t1", "n": 2})")));
}

TEST(RecordChangesRows, SealedDataNeverChangesAHash) {
    const auto attachment = [](std::string_view data) {
        return snapshotOf(std::string(R"({"attachments": [{"id": "att-1", "noteId": "note-1", "kind": "file",
            "mimeType": "text/plain", "filename": {"v": 1, "iv": "a", "data": "b"}, "size": 3,
            "createdAt": 1, "updatedAt": 2, "data": {"v": 1, "iv": "i", "data": ")") +
                          std::string(data) + R"("}}]})");
    };
    const VaultSnapshot before = attachment("AAAA");
    const VaultSnapshot after = attachment("BBBB");
    // The snapshots must really differ, or equal hashes would prove nothing.
    ASSERT_NE(before, after);
    EXPECT_EQ(hashOf(before, "attachments:att-1"), hashOf(after, "attachments:att-1"));
    EXPECT_TRUE(RecordChanges::changedKeys(before, after).empty());
    const auto pending = RecordChanges::pending(before, {}, 0);
    ASSERT_EQ(pending.records.size(), 2U);  // the attachment and the settings
    // The attachment is the first record, because "attachments" sorts before "settings". Its
    // payload goes out without the sealed bytes, just as it was hashed.
    EXPECT_FALSE(pending.records[0].find("payload")->find("data"));
}

// The avatar is marked as a blob and the file entry is not. Replacing the avatar's bytes therefore
// leaves the hash alone, while the unmarked file's data is part of the row, and changing it must
// change the hash.
TEST(RecordChangesRows, OnlyTheBytesOfAPersonsBlobEntriesAreLeftOut) {
    const auto person = [](std::string_view avatarData, std::string_view fileData) {
        return snapshotOf(std::string(R"({"people": [{"id": "p1",
            "avatar": {"id": "pfile-a", "blob": true, "data": {"v": 1, "iv": "i", "data": ")") +
                          std::string(avatarData) +
                          R"("}}, "files": [{"id": "pfile-b", "data": {"v": 1, "iv": "i", "data": ")" +
                          std::string(fileData) + R"("}}]}]})");
    };
    const std::string original = hashOf(person("A", "B"), "people:p1");
    EXPECT_EQ(hashOf(person("C", "B"), "people:p1"), original);
    EXPECT_NE(hashOf(person("A", "C"), "people:p1"), original);
}

TEST(RecordChangesSeed, RowsStampedLaterThanTheLastPushStayPending) {
    // Seeding at 1000 takes a row as synced unless its stamp is later. So 999 and 1000 are in the
    // table, and 1001 is left out, whether it is an updatedAt or a deletedAt. A row without a
    // stamp is in; true reads as 1, and the text "5000" is not read as a number, so neither counts
    // as later.
    const VaultSnapshot snapshot = snapshotOf(R"({
        "themes": [{"id": "t999", "updatedAt": 999}, {"id": "t1000", "updatedAt": 1000},
                   {"id": "t1001", "updatedAt": 1001}, {"id": "tnone"}, {"id": "tflag", "updatedAt": true},
                   {"id": "ttext", "updatedAt": "5000", "deletedAt": 1}],
        "deletedNotes": [{"id": "n1", "deletedAt": 1001}]})");
    EXPECT_EQ(keysOf(RecordChanges::seed(snapshot, 1000)), (Strings{"settings:settings", "themes:t1000", "themes:t999",
                                                                    "themes:tflag", "themes:tnone", "themes:ttext"}));
    const Strings every = keysOf(RecordChanges::hashes(snapshot));
    // With a stamp of zero or less there is no last push to compare with, and every row is taken
    // as synced, even those with a stamp.
    EXPECT_EQ(keysOf(RecordChanges::seed(snapshot, 0)), every);
    EXPECT_EQ(keysOf(RecordChanges::seed(snapshot, -5)), every);
    EXPECT_EQ(RecordChanges::seed(snapshot, 0), RecordChanges::hashes(snapshot));
}

TEST(RecordChangesPending, AnEmptyTableSendsEveryRowAndRemovesNothing) {
    const VaultSnapshot snapshot = snapshotOf(R"({"themes": [{"id": "t1"}], "people": [{"id": "p1"}]})");
    // Removals come from table entries whose row is gone or from deletion rows in the vault. Here
    // there are neither, so an empty table can only lead to upserts.
    const auto pending = RecordChanges::pending(snapshot, {}, 0);
    EXPECT_EQ(describe(pending.records), (Strings{"people:p1", "settings:settings", "themes:t1"}));
    const Synced hashes = RecordChanges::hashes(snapshot);
    ASSERT_EQ(pending.sent.size(), hashes.size());
    // What was sent is recorded under the same hashes that a fresh table would have, so once it is
    // accepted the same vault has nothing pending.
    for (const auto& [key, hash] : hashes) EXPECT_EQ(pending.sent.at(key), hash) << key;
    // The payload is the row as it stands, with nothing added.
    EXPECT_EQ(*pending.records.back().find("payload"), JSONValue::parse(R"({"id": "t1"})"));
}

TEST(RecordChangesPending, UpsertsInKeyOrderThenRemovalsInKeyOrder) {
    const VaultSnapshot snapshot = snapshotOf(std::string(R"({
        "todos": [{"id": "td"}], "brains": [{"id": "b1"}], "attachments": [{"id": "a1"}],
        "todoistConnections": [{"id": "tc"}], "todoTemplates": [{"id": "tt"}],
        "calendarEvents": [{"id": "ce"}], "calendarAccounts": [{"id": "ca"}], "vault": )") +
                                              std::string(vaultConfig) + "}");
    // Not every entry without a row leads to a removal. Entries of deletion lists and a key
    // without a colon are passed over, and settings and vault are sent again because "h" is not
    // their hash. A key is split at its first colon, so "notes:a:b" is the note with the id "a:b".
    const Synced synced = {{"notes:gone", "h"},     {"brains:b-gone", "h"},   {"themes:x", "h"},
                           {"deletedNotes:x", "h"}, {"deletedBrains:x", "h"}, {"settings:settings", "h"},
                           {"vault:vault", "h"},    {"nocolon", "h"},         {"notes:a:b", "h"}};
    const auto pending = RecordChanges::pending(snapshot, synced, 1234.5);
    EXPECT_EQ(describe(pending.records),
              (Strings{"attachments:a1", "brains:b1", "calendarAccounts:ca", "calendarEvents:ce", "settings:settings",
                       "todoTemplates:tt", "todoistConnections:tc", "todos:td", "vault:vault", "brains:b-gone remove",
                       "deletedBrains:b-gone", "notes:a:b remove", "notes:gone remove", "themes:x remove"}));
    // Nine upserts take the places 0 to 8 and the removal of the brain is 9, so its deletion
    // record is 10. Its deletedAt is the time given to pending, as the vault has no list of
    // deleted brains to take it from.
    const JSONObject& brainDeletion = pending.records[10];
    EXPECT_EQ(*brainDeletion.find("payload"), JSONValue(JSONObject{{"id", "b-gone"}, {"deletedAt", 1234.5}}));
    // A removed brain counts once in what was sent, with no hash.
    for (const char* removed : {"brains:b-gone", "notes:a:b", "notes:gone", "themes:x"}) {
        ASSERT_TRUE(pending.sent.contains(removed)) << removed;
        EXPECT_EQ(pending.sent.at(removed), std::nullopt) << removed;
    }
    // Nine upserts and four removals. The record "deletedBrains:b-gone" has no entry of its own.
    EXPECT_EQ(pending.sent.size(), 13U);
}

// A different hash and a missing entry both cause a send. "t1" and the settings match the table
// and stay out.
TEST(RecordChangesPending, ARowIsSentOnlyWhenItsHashDiffersFromTheSyncedOne) {
    const VaultSnapshot snapshot = snapshotOf(R"({"themes": [{"id": "t1"}, {"id": "t2"}, {"id": "t3"}]})");
    Synced synced = RecordChanges::hashes(snapshot);
    synced["themes:t2"] = "another hash";
    synced.erase("themes:t3");
    const auto pending = RecordChanges::pending(snapshot, synced, 0);
    EXPECT_EQ(describe(pending.records), (Strings{"themes:t2", "themes:t3"}));
}

// A list whose value cannot be read says nothing about whether its rows are
// gone: removing them would delete them on the service and every device.
TEST(RecordChangesPending, AnUnreadableListRemovesNoneOfItsSyncedRows) {
    const Synced synced = {{"habits:h1", "h"}, {"people:p1", "h"}, {"people:p2", "h"}};
    // "habits" is an object here and not a list, so "h1" must not be taken for removed. The text
    // among the people is merely skipped: both persons are still found, and are sent because "h"
    // is not their hash.
    const auto unreadable = RecordChanges::pending(
        snapshotOf(R"({"habits": {"id": "h1"}, "people": [{"id": "p1"}, "not a person", {"id": "p2"}]})"), synced, 0);
    EXPECT_EQ(describe(unreadable.records), (Strings{"people:p1", "people:p2", "settings:settings"}));
    // A list that is gone altogether has lost its rows.
    const auto gone = RecordChanges::pending(snapshotOf(R"({"people": [{"id": "p1"}, {"id": "p2"}]})"), synced, 0);
    EXPECT_EQ(describe(gone.records), (Strings{"people:p1", "people:p2", "settings:settings", "habits:h1 remove"}));
}

// A deletion sent for a row that neither the vault nor the synced table
// holds takes the row's removal along: a write of the row may have reached
// the service without its answer. The table has nothing of it to forget.
TEST(RecordChangesPending, ADeletionOfARowTheTableNeverHeldTakesItsRemovalAlong) {
    const VaultSnapshot snapshot =
        snapshotOf(R"({"notes": [)" + vevu::fixtures::recordsync::noteRow("n-kept", 9) + R"(],
        "deletedNotes": [{"id": "n-new", "deletedAt": 5}, {"id": "n-synced", "deletedAt": 5},
                         {"id": "n-kept", "deletedAt": 5}, {"id": "n-sent", "deletedAt": 5}],
        "deletedHabits": [{"id": "h1", "deletedAt": 5}]})");
    // The four deleted notes cover the four outcomes. "n-new" is in neither place, so its removal
    // goes along; "n-synced" is in the table and is removed for that reason; "n-kept" is still in
    // the vault, so no removal may be sent; the deletion of "n-sent" is already synced, so nothing
    // is sent for it.
    const Synced synced = {{"notes:n-synced", "h"}, {"deletedNotes:n-sent", hashOf(snapshot, "deletedNotes:n-sent")}};
    const auto pending = RecordChanges::pending(snapshot, synced, 0);
    EXPECT_EQ(describe(pending.records), (Strings{"deletedHabits:h1", "deletedNotes:n-kept", "deletedNotes:n-new",
                                                  "deletedNotes:n-synced", "notes:n-kept", "settings:settings",
                                                  "habits:h1 remove", "notes:n-new remove", "notes:n-synced remove"}));
    // Only a removal that has a table entry to drop is recorded in sent, which is why "n-synced"
    // is there with no hash and these two are not.
    EXPECT_FALSE(pending.sent.contains("habits:h1"));
    EXPECT_FALSE(pending.sent.contains("notes:n-new"));
    ASSERT_TRUE(pending.sent.contains("notes:n-synced"));
    EXPECT_EQ(pending.sent.at("notes:n-synced"), std::nullopt);
}

// A hash sets the entry, no hash erases it, and keys that are not named, like "C", stay as they
// were.
TEST(RecordChangesTable, AcceptTakesHashesAndDropsRemovals) {
    Synced synced = {{"B", "b"}, {"C", "c"}};
    RecordChanges::accept({{"A", "a"}, {"B", std::nullopt}}, synced);
    EXPECT_EQ(synced, (Synced{{"A", "a"}, {"C", "c"}}));
}

// Only the named keys are looked at. "gone" has no row in the merged vault and loses its entry,
// "new-but-missing" gets none, and "untouched" keeps its old hash although the vault has no such
// row either.
TEST(RecordChangesTable, SettleTakesTheMergedRowsHashOrDropsTheKey) {
    const VaultSnapshot merged = snapshotOf(R"({"themes": [{"id": "t1", "n": 2}]})");
    Synced synced = {{"themes:t1", "old"}, {"themes:gone", "old"}, {"themes:untouched", "old"}};
    RecordChanges::settle({"themes:t1", "themes:gone", "themes:new-but-missing"}, merged, synced);
    EXPECT_EQ(synced, (Synced{{"themes:t1", hashOf(merged, "themes:t1")}, {"themes:untouched", "old"}}));
}

// However settle finds the named rows, it must arrive at the same hash as hashes does. A
// difference would leave a row pending after a pull although nothing in it changed.
TEST(RecordChangesTable, SettleHashesEachRowAsTheWholeTableDoesWhateverTheShapeOfItsList) {
    using vevu::fixtures::recordsync::noteRow;
    const std::string note = noteRow("n1", 2);
    const std::string other = noteRow("n2", 3, R"("extra":1)");
    struct Case {
        const char* name;
        std::string document;
        bool typedOnlyRow;  // a typed note added in code, without a row as received
    };
    // These are the shapes in which looking up a row by its id can go wrong: a row that does not
    // read as a note, a repeated id where the later row counts, a typed note with no raw row
    // behind it, and two spellings of "café", one with a composed é and one with e and a combining
    // accent.
    const std::vector<Case> cases = {
        {"notes with unique ids, one that does not read",
         R"({"notes": [)" + note + "," + other + R"(, {"id": "bad", "createdAt": "x"}]})", false},
        {"notes repeating an id", R"({"notes": [)" + note + "," + note + "," + other + "]}", false},
        {"a typed note without a row as received", R"({"notes": [)" + note + "]}", true},
        {"ids that are one canonically", R"({"tags": [{"id": "caf\u00e9", "name": "a", "createdAt": 1},
            {"id": "cafe\u0301", "name": "b", "createdAt": 2}]})",
         false},
        {"every other kind of list",
         std::string(R"({"vault": )") + std::string(vaultConfig) +
             R"(, "people": [{"id": "p1", "n": 1}, {"id": "p1", "n": 2}], "habits": [{"id": "h1"}],
             "deletedNotes": [{"id": "d1", "deletedAt": 4}], "settings": {"defaultReminderHour": 9},
             "attachments": [{"id": "a1", "noteId": "n1", "kind": "file", "mimeType": "text/plain",
             "filename": {"v": 1, "iv": "a", "data": "b"}, "size": 1, "createdAt": 1, "updatedAt": 1}]})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaultSnapshot snapshot = snapshotOf(c.document);
        if (c.typedOnlyRow) {
            // Stops here if the note was not read, as front() on an empty list is undefined.
            ASSERT_FALSE(snapshot.notes.empty());
            auto added = snapshot.notes.front();
            // The new id is in no raw row, so this note can only be found through the typed list.
            added.id = "typed-only";
            snapshot.notes.push_back(added);
        }
        const Synced whole = RecordChanges::hashes(snapshot);
        // On top of every real row come keys that need not have one: an id that is missing, a
        // collection that does not exist, and one spelling of "café" that only the tag case
        // contains.
        StringSet applied = {"notes:missing", "tags:caf\u00e9", "habits:none", "unknown:x"};
        for (const auto& [key, hash] : whole) applied.insert(key);
        // The first two old entries are among the applied keys and have no row, so they must go.
        // The third was not applied and must stay.
        Synced settled = {{"notes:missing", "old"}, {"unknown:x", "old"}, {"themes:untouched", "old"}};
        RecordChanges::settle(applied, snapshot, settled);
        // Every row's key was applied, so the settled table must equal the full one plus the
        // single entry that was left alone.
        Synced expected = whole;
        expected.emplace("themes:untouched", "old");
        EXPECT_EQ(settled, expected);
    }
}

// The comparison runs both ways: a row that only one side has counts as changed, so "dropped" and
// "added" are both reported. The settings are equal and do not appear.
TEST(RecordChangesCompare, ChangedKeysAreTheRowsWhoseHashDiffers) {
    const VaultSnapshot from =
        snapshotOf(R"({"themes": [{"id": "same"}, {"id": "edited", "n": 1}, {"id": "dropped"}]})");
    const VaultSnapshot to = snapshotOf(R"({"themes": [{"id": "same"}, {"id": "edited", "n": 2}, {"id": "added"}]})");
    EXPECT_EQ(RecordChanges::changedKeys(from, to), (StringSet{"themes:edited", "themes:dropped", "themes:added"}));
    EXPECT_TRUE(RecordChanges::changedKeys(from, from).empty());
}

TEST(RecordChangesCompare, KeptKeysHaveTheSameHashInBothOrAreTheSettings) {
    const VaultSnapshot from =
        snapshotOf(R"({"themes": [{"id": "same"}, {"id": "edited", "n": 1}], "settings": {"defaultReminderHour": 8}})");
    const VaultSnapshot in =
        snapshotOf(R"({"themes": [{"id": "same"}, {"id": "edited", "n": 2}], "settings": {"defaultReminderHour": 9}})");
    // Makes sure the settings differ, so that they are kept below by exception and not because
    // their hashes match.
    ASSERT_NE(hashOf(from, "settings:settings"), hashOf(in, "settings:settings"));
    // "edited" is dropped because its hash differs. "nowhere" is in neither snapshot, and two
    // missing hashes count as the same.
    EXPECT_EQ(RecordChanges::kept({"themes:same", "themes:edited", "themes:nowhere", "settings:settings"}, from, in),
              (StringSet{"themes:same", "themes:nowhere", "settings:settings"}));
    EXPECT_TRUE(RecordChanges::kept({}, from, in).empty());
}

TEST(RecordChangesFailure, AVaultThatCannotBeWrittenFailsEveryOperationAndChangesNothing) {
    VaultSnapshot broken = snapshotOf(R"({"themes": [{"id": "t1"}]})");
    // JSON has no way to write infinity, so the vault as a whole cannot be written, although its
    // one theme row is fine.
    broken.updatedAt = std::numeric_limits<double>::infinity();
    using vevu::JSONEncodeError;
    using vevu::fixtures::errorOf;
    EXPECT_TRUE(errorOf<JSONEncodeError>([&] { (void)RecordChanges::hashes(broken); }));
    EXPECT_TRUE(errorOf<JSONEncodeError>([&] { (void)RecordChanges::seed(broken, 0); }));
    EXPECT_TRUE(errorOf<JSONEncodeError>([&] { (void)RecordChanges::pending(broken, {}, 0); }));
    EXPECT_TRUE(errorOf<JSONEncodeError>([&] { (void)RecordChanges::changedKeys(broken, VaultSnapshot{}); }));
    Synced synced = {{"themes:t1", "old"}};
    EXPECT_TRUE(errorOf<JSONEncodeError>([&] { RecordChanges::settle({"themes:t1"}, broken, synced); }));
    // The failure must come before the table is touched. A half-settled table would take rows as
    // synced that were never compared.
    EXPECT_EQ(synced, (Synced{{"themes:t1", "old"}}));
    // No keys to keep: nothing is built, so nothing fails.
    EXPECT_TRUE(RecordChanges::kept({}, broken, broken).empty());
}

// A truth value reads as 1 or 0, which is why a row with "updatedAt": true seeds as a very old
// one. Text is not converted even when it spells a number.
TEST(RecordChangesNames, DoubleValueReadsNumbersAndTruthValuesOnly) {
    const JSONValue number(2.5);
    const JSONValue yes(true);
    const JSONValue no(false);
    const JSONValue text("3");
    const JSONValue null;
    const JSONValue list(vevu::JSONArray{});
    EXPECT_EQ(RecordChanges::doubleValue(&number), 2.5);
    EXPECT_EQ(RecordChanges::doubleValue(&yes), 1.0);
    EXPECT_EQ(RecordChanges::doubleValue(&no), 0.0);
    EXPECT_EQ(RecordChanges::doubleValue(&text), std::nullopt);
    EXPECT_EQ(RecordChanges::doubleValue(&null), std::nullopt);
    EXPECT_EQ(RecordChanges::doubleValue(&list), std::nullopt);
    // A null pointer stands for a missing member, so the result of a find can be passed on without
    // a check.
    EXPECT_EQ(RecordChanges::doubleValue(nullptr), std::nullopt);
}

TEST(RecordChangesNames, EveryDeletionListNamesTheCollectionItDeletesFrom) {
    const auto& tombstones = RecordChanges::tombstones();
    // Pins the count, so adding or losing a deletion list has to be a deliberate change here too.
    EXPECT_EQ(tombstones.size(), 15U);
    // The collection cannot be had by cutting "deleted" off the name: this list deletes from
    // "emails", not from "mailMessages". That is why the pairs are looked up in a table.
    EXPECT_EQ(tombstones.at("deletedMailMessages"), "emails");
    EXPECT_EQ(tombstones.at(std::string(RecordChanges::brainTombstone)), "brains");
    EXPECT_EQ(tombstones.at("deletedTodoistConnections"), "todoistConnections");
    // The id is joined on unescaped, colons included. The key can still be taken apart, because
    // collection names have no colon and the first one is the separator.
    EXPECT_EQ(RecordChanges::key("notes", "a:b"), "notes:a:b");
}

}  // namespace
