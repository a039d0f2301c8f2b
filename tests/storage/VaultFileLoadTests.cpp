// Loading the folder, finishing or undoing a save cut short, moving the
// legacy single-file vault into it, and keeping damaged files aside.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/files/TemporaryFiles.hpp"
#include "storage/VaultFileStore.hpp"
#include "storage/VaultSaveJournal.hpp"
#include "storage/VaultStoreTestSupport.hpp"

namespace vevu {
namespace {

using namespace fixtures::vaultfiles;
using fixtures::entryNames;
using fixtures::readText;
using fixtures::writeText;
using Names = std::vector<std::string>;

// The store knows the legacy path, so a save that includes a head part turns into a migration
// whenever that file exists. `log_` records the name of each logged part as it is encoded, which
// tells the tests what was written and what was skipped.
class VaultFileLoadTest : public VaultStoreTest {
protected:
    VaultFileStore store_{folder_, legacy_};
    EncodeLog log_;

    // Writes past the store, which therefore does not remember the value as saved. The folder is
    // created first because a test may have removed it or not saved yet.
    void plant(const std::string& name, const std::string& bytes) {
        fs::create_directories(folder_);
        writeText(fileOf(name), bytes);
    }
    // Sets the legacy file's date relative to the head's.
    void dateLegacy(std::chrono::milliseconds afterHead) {
        // Both files must exist, since last_write_time throws otherwise. Setting the date outright
        // keeps the tests independent of the clock and of how fast the files were written.
        fs::last_write_time(legacy_, fs::last_write_time(fileOf("head")) + afterHead);
    }
};

TEST_F(VaultFileLoadTest, WhatLoadsDependsOnTheHeadAndTheLegacyFileDates) {
    enum class Legacy { none, older, sameDate, newer };
    struct Case {
        std::string label;
        bool head;
        Legacy legacy;
        bool loadsParts;
        bool loadsLegacy;
        bool legacyRemains;
    };
    // The head decides whether there is a vault, and a legacy file wins over it only when strictly
    // newer. On equal dates the vault loads and the legacy file goes, just as when it is older.
    const std::vector<Case> cases{
        {"empty folder", false, Legacy::none, false, false, false},
        {"only a legacy file", false, Legacy::newer, false, true, true},
        {"only a vault", true, Legacy::none, true, false, false},
        {"legacy older than the head", true, Legacy::older, true, false, false},
        {"legacy as old as the head", true, Legacy::sameDate, true, false, false},
        {"legacy newer than the head", true, Legacy::newer, false, true, true},
    };
    for (const Case& c : cases) {
        // One store serves all cases, so the files are cleared each time and the outcome depends
        // only on what the case plants.
        fs::remove_all(folder_);
        fs::remove(legacy_);
        if (c.head) plant("head", "{\"h\":1}");
        if (c.legacy != Legacy::none) writeText(legacy_, "{\"legacy\":1}");
        if (c.head && c.legacy != Legacy::none) {
            dateLegacy(std::chrono::milliseconds(c.legacy == Legacy::older ? -1 : c.legacy == Legacy::newer ? 1 : 0));
        }

        const std::optional<LoadedParts> parts = store_.load();
        EXPECT_EQ(parts, c.loadsParts ? std::optional(LoadedParts{{"head", "{\"h\":1}"}}) : std::nullopt) << c.label;
        EXPECT_EQ(store_.loadLegacy(), c.loadsLegacy ? std::optional<std::string>("{\"legacy\":1}") : std::nullopt)
            << c.label;
        EXPECT_EQ(fs::exists(legacy_), c.legacyRemains) << c.label;
        // hasHead looks at the head file alone: it stays true in the last case, although load gave
        // nothing because the legacy file is newer.
        EXPECT_EQ(store_.hasHead(), c.head) << c.label;
    }
}

TEST_F(VaultFileLoadTest, LoadTakesEveryJsonFileAndNothingElse) {
    plant("head", "H");
    plant("snapshot.notes", "[]");
    // A part's name is its file name without ".json", so this file loads under the empty name.
    plant("", "empty name");
    writeText(folder_ / "notes.txt", "text");
    // The suffix after ".json" is what keeps the copies made by keepAside out of later loads.
    writeText(folder_ / "snapshot.tags.json.damaged-5", "kept aside");
    // The name would fit a part, but this is a directory, so both load and read must pass over it.
    fs::create_directories(folder_ / "folder.json");

    EXPECT_EQ(store_.load(), (LoadedParts{{"", "empty name"}, {"head", "H"}, {"snapshot.notes", "[]"}}));
    EXPECT_EQ(store_.read("snapshot.notes"), std::optional<std::string>("[]"));
    EXPECT_EQ(store_.read("missing"), std::nullopt);
    EXPECT_EQ(store_.read("folder"), std::nullopt);
}

TEST_F(VaultFileLoadTest, LoadRemovesTheTemporaryFilesOfASaveCutShortBeforeItsCommit) {
    // A temporary name contains its target's name. The store removes those aimed at a ".json" file
    // or at the journal; the one for "notes.txt" has the same form but another target.
    const std::string ownTemporary = files::temporaryNameFor("snapshot.notes.json");
    const std::string journalTemporary = files::temporaryNameFor("save.journal");
    const std::string otherTemporary = files::temporaryNameFor("notes.txt");
    // The cleanup must not depend on finding a vault: without a head load returns nothing, yet the
    // leftovers still have to go.
    for (const bool head : {true, false}) {
        fs::remove_all(folder_);
        if (head) plant("head", "H");
        plant("keep", "K");
        writeText(folder_ / ownTemporary, "[{\"id\":");
        writeText(folder_ / journalTemporary, "{\"renames\":[");
        // Not of this store's making: left alone.
        writeText(folder_ / otherTemporary, "");
        writeText(folder_ / "x.tmp", "");

        (void)store_.load();
        const Names left = head ? Names{otherTemporary, "head.json", "keep.json", "x.tmp"}
                                : Names{otherTemporary, "keep.json", "x.tmp"};
        EXPECT_EQ(entryNames(folder_), left) << head;
        EXPECT_EQ(readText(fileOf("keep")), "K");
    }
}

// A save of "a" (changed), "b" (changed) and "c" (new) over the files of the
// previous one, cut short after its journal was written and `renamesDone`
// renames were made.
class CutSaveTest : public VaultFileLoadTest {
protected:
    void plantCutSave(std::size_t renamesDone, bool withJournal = true) {
        fs::remove_all(folder_);
        plant("head", "H");
        plant("a", "old a");
        plant("b", "old b");
        std::vector<VaultSaveJournal::Rename> renames;
        // "c" has no old file, so its rename creates one, while those of "a" and "b" replace one.
        for (const std::string name : {"a", "b", "c"}) {
            const std::string temporary = files::temporaryNameFor(name + ".json");
            writeText(folder_ / temporary, "new " + name);
            renames.push_back({temporary, name + ".json"});
        }
        // Renames already made stay listed in the journal. With `renamesDone` 2, "a.json" and
        // "b.json" are new and only the temporary of "c" is left, so finishing the save must
        // accept entries whose source is gone.
        for (std::size_t i = 0; i < renamesDone; ++i) fs::rename(folder_ / renames[i].from, folder_ / renames[i].to);
        // The journal under its final name is the commit. Without it the same temporaries belong
        // to a save that never happened.
        if (withJournal) writeText(folder_ / "save.journal", VaultSaveJournal::encode(renames));
    }
};

TEST_F(CutSaveTest, ASaveCutShortAfterItsCommitIsFinishedByTheNextLoadOrSave) {
    for (const bool byLoad : {true, false}) {
        // 0 leaves all three renames to the store; 3 leaves nothing to do but remove the journal.
        for (std::size_t done = 0; done <= 3; ++done) {
            SCOPED_TRACE(std::string(byLoad ? "load" : "save") + " after " + std::to_string(done) + " renames");
            plantCutSave(done);
            VaultFileStore store(folder_, std::nullopt);
            if (byLoad) {
                EXPECT_EQ(store.load(), (LoadedParts{{"a", "new a"}, {"b", "new b"}, {"c", "new c"}, {"head", "H"}}));
            } else {
                // A store that never loaded finishes it before its first save.
                ASSERT_TRUE(store.save({logged("d", 1, log_)}));
                // The save itself only writes "d", so the new "b" and "c" can only come from
                // finishing the journal.
                EXPECT_EQ(readText(fileOf("b")), "new b");
                EXPECT_EQ(readText(fileOf("c")), "new c");
            }
            const Names files = byLoad ? Names{"a.json", "b.json", "c.json", "head.json"}
                                       : Names{"a.json", "b.json", "c.json", "d.json", "head.json"};
            // The list is exact, so it also proves that neither the journal nor a temporary file
            // remains.
            EXPECT_EQ(entryNames(folder_), files);
        }
    }
}

TEST_F(CutSaveTest, ASaveCutShortBeforeItsCommitIsUndone) {
    // The folder differs from the one with 0 renames done only by the missing journal, and that
    // alone turns finishing into undoing.
    plantCutSave(0, false);
    EXPECT_EQ(store_.load(), (LoadedParts{{"a", "old a"}, {"b", "old b"}, {"head", "H"}}));
    EXPECT_EQ(entryNames(folder_), (Names{"a.json", "b.json", "head.json"}));
}

TEST_F(CutSaveTest, AJournalOfAnotherShapeIsRemovedAndNothingItNamesIsMoved) {
    const std::string temporary = files::temporaryNameFor("a.json");
    // An entry counts only if its source is the temporary name of its own target and the target is
    // a part file directly in the folder. The third journal fails the first rule: it would move
    // the new "a" over "b.json".
    const std::vector<std::pair<std::string, std::string>> journals{
        {"cut short", "{\"renames\":[{\"from\":\"" + temporary + "\""},
        {"no list", "{\"moves\":[]}"},
        {"a file of another target", "{\"renames\":[{\"from\":\"" + temporary + "\",\"to\":\"b.json\"}]}"},
        {"a name out of the folder",
         "{\"renames\":[{\"from\":\"" + files::temporaryNameFor("../a.json") + "\",\"to\":\"../a.json\"}]}"},
        {"not a part file", "{\"renames\":[{\"from\":\"" + files::temporaryNameFor("a.txt") + "\",\"to\":\"a.txt\"}]}"},
    };
    for (const auto& [label, journal] : journals) {
        SCOPED_TRACE(label);
        fs::remove_all(folder_);
        plant("head", "H");
        plant("a", "old a");
        writeText(folder_ / temporary, "new a");
        writeText(folder_ / "save.journal", journal);
        EXPECT_EQ(VaultSaveJournal::decode(journal), std::nullopt);

        // With the journal refused, the save counts as not committed: the old "a" stays, and the
        // temporary file is removed together with the journal.
        EXPECT_EQ(store_.load(), (LoadedParts{{"a", "old a"}, {"head", "H"}}));
        EXPECT_EQ(entryNames(folder_), (Names{"a.json", "head.json"}));
        EXPECT_FALSE(fs::exists(temp_ / "a.json"));
    }
}

TEST_F(VaultFileLoadTest, ASaveOfSeveralPartsLeavesOnlyItsFiles) {
    ASSERT_TRUE(store_.save({logged("head", 1, log_), logged("a", 1, log_), logged("b", 1, log_)}));
    // "a" has the same value as in the first save and is skipped, so its file must survive a save
    // that replaces the two others.
    ASSERT_TRUE(store_.save({logged("head", 2, log_), logged("a", 1, log_), logged("b", 2, log_)}));
    EXPECT_EQ(entryNames(folder_), (Names{"a.json", "b.json", "head.json"}));
    EXPECT_EQ(store_.load(), (LoadedParts{{"a", "1"}, {"b", "2"}, {"head", "2"}}));
    for (const char* name : {"a", "b", "head"}) EXPECT_EQ(fixtures::modeOf(fileOf(name)), 0600u) << name;
}

TEST_F(VaultFileLoadTest, MigrationWritesEveryPartWithTheHeadLastThenDeletesTheLegacyFile) {
    writeText(legacy_, "{\"legacy\":1}");
    // These are the very values saved next, so an ordinary save would skip all three parts. A
    // migration must write them regardless, because the folder does not hold them yet.
    store_.remember({logged("head", 1, log_), logged("a", 1, log_), logged("b", 1, log_)});

    ASSERT_TRUE(store_.save({logged("head", 1, log_), logged("a", 1, log_), logged("b", 1, log_)}));

    // The head was passed first but is encoded last. Its presence marks a complete vault, so it
    // must not appear before the other files.
    EXPECT_EQ(log_.take(), (Names{"a", "b", "head"})) << "nothing skipped, head last";
    EXPECT_EQ(store_.lastSaveBytes().size(), 3u);
    EXPECT_FALSE(fs::exists(legacy_));
    EXPECT_EQ(store_.load(), (LoadedParts{{"a", "1"}, {"b", "1"}, {"head", "1"}}));
}

TEST_F(VaultFileLoadTest, MigrationThatReadsBackOtherBytesLeavesNoVault) {
    writeText(legacy_, "{\"legacy\":1}");
    // Something changes the new "a" after it was written and before it is
    // read back: the head's encoder runs in between.
    const VaultFilePart tamperingHead("head", 1, [this] {
        // While the head is encoded, the new "a" still sits under its temporary name, which starts
        // with ".a.json.". The change therefore hits the file that the migration is about to
        // compare.
        for (const std::string& name : entryNames(folder_)) {
            if (name.starts_with(".a.json.")) writeText(folder_ / name, "changed");
        }
        return std::string("1");
    });

    // The comparison fails before anything becomes a vault, so the legacy file remains the only
    // source and the next launch can migrate again.
    EXPECT_FALSE(store_.save({logged("a", 1, log_), tamperingHead}));
    EXPECT_FALSE(store_.hasHead());
    EXPECT_TRUE(fs::exists(legacy_));
    EXPECT_TRUE(store_.lastSaveFailed());
    EXPECT_EQ(store_.load(), std::nullopt);
    EXPECT_EQ(store_.loadLegacy(), std::optional<std::string>("{\"legacy\":1}"));

    // Nothing is taken as on disk any more.
    log_.take();
    // The value equals the one from the failed save, so the part would be skipped if that save had
    // been remembered. Without a head part this is an ordinary save, even though the legacy file
    // exists.
    ASSERT_TRUE(store_.save({logged("a", 1, log_)}));
    EXPECT_EQ(log_.take(), Names{"a"});
}

TEST_F(VaultFileLoadTest, ASaveIsAMigrationOnlyWithAHeadPartAndALegacyFile) {
    store_.remember({logged("head", 1, log_), logged("a", 1, log_)});
    // No legacy file: an ordinary save that skips what it remembers.
    ASSERT_TRUE(store_.save({logged("head", 1, log_), logged("a", 1, log_)}));
    // Both values match what was remembered, so neither part is encoded.
    EXPECT_EQ(log_.take(), Names{});

    // A legacy file but no head part: the legacy file stays.
    writeText(legacy_, "{}");
    // Deleting the legacy file here would lose the vault, since no head has been written to take
    // its place.
    ASSERT_TRUE(store_.save({logged("a", 2, log_)}));
    EXPECT_EQ(log_.take(), Names{"a"});
    EXPECT_TRUE(fs::exists(legacy_));
}

TEST_F(VaultFileLoadTest, KeepAsideMovesADamagedFileOutOfTheNextSavesWay) {
    plant("head", "H");
    plant("snapshot.notes", "[{\"id\":\"note-1\",");
    store_.remember({logged("snapshot.notes", 1, log_)});

    // The time becomes the suffix with its fraction cut off: 1718000000123.9 gives
    // "-1718000000123". "missing" has no file and is left out of the result.
    const Names kept = store_.keepAside({"snapshot.notes", "missing"}, 1718000000123.9);
    EXPECT_EQ(kept, Names{"snapshot.notes.json.damaged-1718000000123"});
    EXPECT_EQ(readText(folder_ / kept[0]), "[{\"id\":\"note-1\",");
    EXPECT_EQ(fixtures::modeOf(folder_ / kept[0]), fixtures::modeOf(fileOf("head")));
    EXPECT_EQ(store_.load(), (LoadedParts{{"head", "H"}}));

    // The part is written again even with the value remembered before.
    ASSERT_TRUE(store_.save({logged("snapshot.notes", 1, log_)}));
    // keepAside has to forget the remembered value along with moving the file. Otherwise this save
    // would skip the part and leave the folder without it.
    EXPECT_EQ(log_.take(), Names{"snapshot.notes"});

    // A second damaged copy at the same time does not replace the first.
    writeText(fileOf("snapshot.notes"), "also damaged");
    // The fraction no longer differs once cut, so the name is already taken and the copy gets "-2"
    // instead of overwriting the earlier one.
    EXPECT_EQ(store_.keepAside({"snapshot.notes"}, 1718000000123.0),
              Names{"snapshot.notes.json.damaged-1718000000123-2"});
    EXPECT_EQ(readText(folder_ / kept[0]), "[{\"id\":\"note-1\",");
}

TEST_F(VaultFileLoadTest, KeepingTheHeadAsideLeavesAFolderWithoutAVault) {
    plant("head", "not json");
    plant("snapshot.notes", "[]");
    EXPECT_EQ(store_.keepAside({"head"}, 5), Names{"head.json.damaged-5"});
    EXPECT_FALSE(store_.hasHead());
    // "snapshot.notes" is still intact in the folder, but without a head no part is loaded.
    EXPECT_EQ(store_.load(), std::nullopt);
    EXPECT_EQ(readText(folder_ / "head.json.damaged-5"), "not json");
}

}  // namespace
}  // namespace vevu
