/*
 * Checks the folder that keeps shared brains on disk: one JSON file per brain, with attachment
 * bytes held apart under Files, by brain name and then by key epoch. `save` takes the new scopes
 * and the previous ones; it writes those that differ and removes what is gone, so the second
 * argument decides what happens to existing files. `load` reads the folder back without attachment
 * bytes, and `filled` fetches the bytes of one row when needed. Brain ids become file names
 * through `pathSafeName`, which can give two ids the same name, and several tests cover that
 * collision.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "SharedBrainBuilders.hpp"
#include "model/JSONWriter.hpp"
#include "platform/files/AtomicFile.hpp"
#include "shared/SharedBrainStore.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/KeyFixtures.hpp"
#include "support/LogCapture.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

using fixtures::entryNames;
using fixtures::keyOf;
using fixtures::modeOf;
using fixtures::readText;
using fixtures::scopeOf;
using fixtures::sealedAttachment;
using fixtures::TempFolder;
using fixtures::writeText;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// A scope whose rows carry the bytes of attachments of one note.
SharedBrainScope scopeWithFiles(const std::string& id, std::int64_t keyEpoch, const Strings& attachmentIds) {
    // The list is created even when no ids are given, because an empty list and an absent one
    // differ to the store: absent means the rows say nothing about attachments.
    VaultSnapshot rows;
    rows.attachments = std::vector<StoredAttachment>{};
    for (const std::string& attachmentId : attachmentIds) {
        rows.attachments->push_back(sealedAttachment(attachmentId, "n1", attachmentId + ".txt", keyOf(1)));
    }
    return scopeOf(id, keyEpoch, 1, rows);
}

// Members are built in the order they are declared, so `temp` has to come before `folder`, and
// `folder` before `store`.
class SharedBrainStoreTest : public ::testing::Test {
protected:
    TempFolder temp;
    fs::path folder = temp / "Shared brains";
    SharedBrainStore store{folder};

    // Lists the epoch folders of one brain. It takes the path-safe name, not the id, and the
    // entries look like "key-2".
    [[nodiscard]] Strings filesOf(const std::string& name) const { return entryNames(folder / "Files" / name); }
};

TEST(SharedBrainStoreNames, PunctuationBecomesUnderscoreLettersOfEveryScriptStay) {
    // Dots and slashes are both replaced, one underscore for each, so "../../etc" gives six
    // underscores and "etc" and cannot leave the folder. The combining accent and the ½ sign stay,
    // as letters do, and the two spellings of é are not unified. A byte that is not valid UTF-8
    // becomes an underscore. An empty id stays empty, which `save` has to handle itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"brain/1:x", "brain_1_x"},
        {"s-1", "s-1"},
        {"a.b", "a_b"},
        {"..", "__"},
        {"../../etc", "______etc"},
        {"caf\u00e9", "caf\u00e9"},
        {"日本2", "日本2"},
        {"a b\u00bd", "a_b\u00bd"},
        {"e\u0301", "e\u0301"},
        {"\xff", "_"},
        {"", ""},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(SharedBrainStore::pathSafeName(id), name) << id;
}

TEST_F(SharedBrainStoreTest, ScopeFilesHoldRowsWithoutAttachmentBytes) {
    const SharedBrainScope scope = scopeWithFiles("brain/1:x", 2, {"att-1", "att-2"});
    // With no previous scopes, everything given counts as new and is written.
    store.save({scope}, {});
    EXPECT_EQ(entryNames(folder), (Strings{"Files", "brain_1_x.json"}));
    EXPECT_EQ(filesOf("brain_1_x"), Strings{"key-2"});
    EXPECT_EQ(entryNames(folder / "Files/brain_1_x/key-2"), (Strings{"att-1.sealed", "att-2.sealed"}));
    // Folders are open to their owner alone, at each level and not just the top one; the files
    // within are 0600.
    for (const fs::path& path :
         {folder, folder / "Files", folder / "Files/brain_1_x", folder / "Files/brain_1_x/key-2"}) {
        EXPECT_EQ(modeOf(path), 0700u) << path;
    }
    EXPECT_EQ(modeOf(folder / "brain_1_x.json"), 0600u);
    EXPECT_EQ(modeOf(folder / "Files/brain_1_x/key-2/att-1.sealed"), 0600u);

    const auto loaded = store.load();
    ASSERT_EQ(loaded.size(), 1u);
    // The rows still list both attachments after loading, but without data. The bytes remain in
    // the sealed files, whose ids `fileIds` reports.
    EXPECT_EQ(AttachmentBlobs::idsMissingData(loaded[0].rows), (Strings{"att-1", "att-2"}));
    EXPECT_EQ(store.fileIds(loaded), (StringSet{"att-1", "att-2"}));
    // Opening a file reads its bytes back into the row.
    const auto row = store.filled((*loaded[0].rows.attachments)[0], loaded[0]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->data, (*scope.rows.attachments)[0].data);
    EXPECT_EQ(store.filled(std::nullopt, loaded[0]), std::nullopt);
}

TEST_F(SharedBrainStoreTest, LoadSkipsWhatIsNoScopeFileAndKeepsIt) {
    store.save({scopeOf("good", 1, 3, {})}, {});
    JSONValue lenient = scopeOf("lenient", 1, 0, {}).toJSON();
    // Takes out the four lenient keys, then puts `members` back with a wrong type. The file must
    // load all the same.
    for (const char* key : {"paged", "members", "unread", "pendingTodos"}) lenient.objectValue()->erase(key);
    lenient.objectValue()->set("members", JSONValue("not a list"));
    writeText(folder / "lenient.json", toJSONText(lenient));
    JSONValue noRows = scopeOf("no-rows", 1, 0, {}).toJSON();
    noRows.objectValue()->erase("rows");
    writeText(folder / "no-rows.json", toJSONText(noRows));
    // keyEpoch is a required number, so the text "1" fails this file, where a wrong type in
    // `members` did not.
    JSONValue epochText = scopeOf("epoch-text", 1, 0, {}).toJSON();
    epochText.objectValue()->set("keyEpoch", JSONValue("1"));
    writeText(folder / "epoch-text.json", toJSONText(epochText));
    writeText(folder / "not-json.json", "{");
    // Both texts are valid scopes, so the extension alone keeps them out: it must be .json in
    // lower case.
    writeText(folder / "other.txt", toJSONText(scopeOf("txt", 1, 0, {}).toJSON()));
    writeText(folder / "upper.JSON", toJSONText(scopeOf("upper", 1, 0, {}).toJSON()));
    // The link leads to a good scope file. Were links followed, "good" would be listed twice.
    fs::create_symlink(folder / "good.json", folder / "link.json");

    Strings ids;
    for (const SharedBrainScope& scope : store.load()) ids.push_back(scope.id);
    // Directory order is not fixed, so the ids are sorted before comparing.
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (Strings{"good", "lenient"}));
    // A file that cannot be read is passed over, not deleted or repaired, so its content is still
    // there afterwards.
    EXPECT_EQ(readText(folder / "not-json.json"), "{");
    EXPECT_TRUE(fs::exists(folder / "no-rows.json"));
    EXPECT_TRUE(SharedBrainStore(temp / "missing").load().empty());
}

TEST_F(SharedBrainStoreTest, LoadMovesAttachmentBytesOutAndRewritesTheFile) {
    const SharedBrainScope scope = scopeWithFiles("s1", 4, {"att-1"});
    fs::create_directories(folder);
    // Written by hand with the bytes inside the rows, a state `save` never leaves behind, so that
    // `load` has to do the moving.
    writeText(folder / "s1.json", toJSONText(scope.toJSON()));
    const auto loaded = store.load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(AttachmentBlobs::idsMissingData(loaded[0].rows), Strings{"att-1"});
    EXPECT_EQ(entryNames(folder / "Files/s1/key-4"), Strings{"att-1.sealed"});
    // The file on disk now matches the loaded scope, so the bytes are gone from the JSON and a
    // second load has nothing to move.
    EXPECT_EQ(readText(folder / "s1.json"), toJSONText(loaded[0].toJSON()));
}

TEST_F(SharedBrainStoreTest, SavingRewritesOnlyWhatChangedAndRemovesWhatVanished) {
    const std::vector<SharedBrainScope> first = {scopeOf("s1", 1, 1, {}), scopeWithFiles("s2", 1, {"att-1"}),
                                                 scopeOf("s3", 1, 1, {})};
    store.save(first, {});
    // Marks show which files a save rewrote.
    for (const char* name : {"s1.json", "s2.json", "s3.json"}) writeText(folder / name, "mark");
    store.save(first, first);
    EXPECT_EQ(readText(folder / "s1.json"), "mark") << "equal to the previous: not written";

    std::vector<SharedBrainScope> changed = {first[0], first[1]};
    // One changed flag is enough to make the scope unequal to its previous state and have its file
    // rewritten. s2 is unchanged and keeps its mark, and s3, present only in the previous list, is
    // removed.
    changed[0].unread = true;
    store.save(changed, first);
    EXPECT_NE(readText(folder / "s1.json"), "mark");
    EXPECT_EQ(readText(folder / "s2.json"), "mark");
    EXPECT_EQ(entryNames(folder), (Strings{"Files", "s1.json", "s2.json"}));

    store.save({changed[0]}, changed);
    EXPECT_EQ(entryNames(folder), (Strings{"Files", "s1.json"}));
    EXPECT_FALSE(fs::exists(folder / "Files/s2")) << "every epoch of a vanished brain goes";
}

TEST_F(SharedBrainStoreTest, WritingAScopeTidiesOlderEpochsAndUnlistedFiles) {
    const SharedBrainScope epoch3 = scopeWithFiles("s1", 3, {"att-1", "att-2"});
    store.save({epoch3}, {});
    SharedBrainScope epoch4 = scopeWithFiles("s1", 4, {"att-1"});
    // Writing at epoch 4 removes the key-3 folder, leaving only files sealed under the current
    // epoch.
    store.save({epoch4}, {epoch3});
    EXPECT_EQ(filesOf("s1"), Strings{"key-4"});

    // Files the rows no longer list go; rows that list none keep them all.
    ASSERT_TRUE(store.files(epoch4).write((*epoch3.rows.attachments)[1].data, "att-2"));
    epoch4.unread = true;
    store.save({epoch4}, {});
    EXPECT_EQ(entryNames(folder / "Files/s1/key-4"), Strings{"att-1.sealed"});
    ASSERT_TRUE(store.files(epoch4).write((*epoch3.rows.attachments)[1].data, "att-2"));
    // These rows have no attachment list at all, which is not the same as listing none to keep.
    // The save therefore leaves both files alone.
    SharedBrainScope noAttachments = scopeOf("s1", 4, 2, {});
    store.save({noAttachments}, {});
    EXPECT_EQ(entryNames(folder / "Files/s1/key-4"), (Strings{"att-1.sealed", "att-2.sealed"}));
}

TEST_F(SharedBrainStoreTest, FileIdsAreListedPerBrainWithFiles) {
    const std::vector<SharedBrainScope> scopes = {scopeWithFiles("s1", 1, {"att-1"}), scopeOf("s2", 1, 1, {}),
                                                  scopeWithFiles("s3", 1, {"att-3"})};
    store.save(scopes, {});
    const auto byBrain = store.fileIdsByBrain(scopes);
    // s2 has no attachments and gets no entry, so a lookup for it finds nothing rather than an
    // empty set.
    EXPECT_EQ(byBrain.size(), 2u);
    EXPECT_EQ(findId(byBrain, "s2"), nullptr);
    ASSERT_NE(findId(byBrain, "s3"), nullptr);
    EXPECT_EQ(*findId(byBrain, "s3"), StringSet{"att-3"});
    EXPECT_EQ(store.fileIds(scopes), (StringSet{"att-1", "att-3"}));
}

TEST_F(SharedBrainStoreTest, IdsSharingANameNeverOverwriteEachOther) {
    fixtures::LogCapture log;
    const SharedBrainScope dotted = scopeWithFiles("a.b", 1, {"att-1"});
    const SharedBrainScope underscored = scopeWithFiles("a_b", 1, {"att-2"});
    // Both ids turn into "a_b". The first one is written and the second is skipped with a log
    // entry naming both, so neither brain's data ends up under the other's id.
    store.save({dotted, underscored}, {});
    const auto loaded = store.load();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].id, "a.b") << "the first of the save keeps the name";
    EXPECT_TRUE(log.contains("a_b"));
    EXPECT_TRUE(log.contains("a.b"));

    // The dotted brain vanishes while the other stays: the name's file and
    // folder now belong to the kept one and are not removed.
    store.save({underscored}, {dotted, underscored});
    EXPECT_EQ(store.load().at(0).id, "a_b");
    EXPECT_EQ(entryNames(folder / "Files/a_b/key-1"), Strings{"att-2.sealed"});
}

TEST_F(SharedBrainStoreTest, IdsWithoutAFileNameAreSkippedAndTheRestSaved) {
    fixtures::LogCapture log;
    // An id of exactly maxNameBytes is accepted and one byte more is refused. The limit applies to
    // the name before ".json" is added. The logged 201 bytes are those of the refused id.
    const std::string longest(SharedBrainStore::maxNameBytes, 'x');
    store.save(
        {scopeOf("", 1, 1, {}), scopeOf(longest + "y", 1, 1, {}), scopeOf(longest, 1, 1, {}), scopeOf("s1", 1, 1, {})},
        {});
    EXPECT_EQ(entryNames(folder), (Strings{"s1.json", longest + ".json"}));
    EXPECT_TRUE(log.contains("201 bytes"));
    // A vanished scope without an id never takes the files folder with it.
    ASSERT_TRUE(
        store.files(scopeOf("s1", 1, 1, {})).write(sealedAttachment("att-1", "n1", "a", keyOf(1)).data, "att-1"));
    // For an empty id the path below Files would be Files itself, so removing that vanished scope
    // would delete the attachments of every brain.
    store.save({scopeOf("s1", 1, 2, {})}, {scopeOf("", 1, 1, {}), scopeOf("s1", 1, 1, {})});
    EXPECT_EQ(filesOf("s1"), Strings{"key-1"});
}

TEST_F(SharedBrainStoreTest, FailuresAreTypedAndClearRemovesEverything) {
    fs::create_directories(temp / "blocked");
    writeText(temp / "blocked" / "Shared brains", "a file where the folder goes");
    // The store can be constructed over a path that is a plain file; the error surfaces when
    // `save` needs the folder.
    const SharedBrainStore blocked(temp / "blocked" / "Shared brains");
    EXPECT_THROW(blocked.save({scopeOf("s1", 1, 1, {})}, {}), files::FileError);

    SharedBrainScope unwritable = scopeOf("s2", 1, 1, {});
    // JSON has no way to write infinity, so this scope fails while being encoded.
    unwritable.rows.updatedAt = std::numeric_limits<double>::infinity();
    store.save({scopeOf("s1", 1, 1, {})}, {});
    // s2 comes first and throws, so s3 is never written. s1 is missing from the new list and would
    // normally be removed, but it survives, since removal happens only after the writes succeed. A
    // failed save thus does not lose a brain.
    EXPECT_THROW(store.save({unwritable, scopeOf("s3", 1, 1, {})}, {scopeOf("s1", 1, 1, {})}), JSONEncodeError);
    EXPECT_EQ(entryNames(folder), Strings{"s1.json"}) << "nothing after the failure, nothing removed";

    store.clear();
    EXPECT_FALSE(fs::exists(folder));
    // Clearing a folder that is already gone must not throw.
    store.clear();
}

}  // namespace
}  // namespace vevu
