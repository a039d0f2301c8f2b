// Opening a thought's files in other apps and playing its recordings: where
// the bytes are found, the clear copies in "Opened files" and when they go,
// and every sentence on the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/vault/OpenedFiles.hpp"
#include "crypto/Seal.hpp"
#include "support/AppModelFixture.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace attachment_opening_tests {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Exercises opening files and playing recordings on a model built from fakes, with rows set
// straight into its state. Helpers seal rows under an own or a shared key, leave the bytes inline
// or move them into the sealed file store, and then unlock the model with them. An action may
// return a task, which finish runs to its end; the result is then read from the error sentence,
// the fake shell's calls, the fake player's list and the clear copies on disk. The runtime folder
// is a temporary one for each test, so everything written under it can be walked and compared.
const std::vector<std::uint8_t> kClearBytes{'%', 'P', 'D', 'F', 0, 0xFF, '\n'};

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AttachmentOpeningTest : public ::testing::Test {
protected:
    // The order of these members matters: the folder gives the variable its value, and the
    // variable is in place before makeModel runs. The parts come before the model made from them
    // and so outlive it.
    fixtures::TempFolder runtimeFolder{"vevu-runtime"};
    fixtures::ScopedVariable runtimeVariable{"XDG_RUNTIME_DIR", runtimeFolder.path().string()};
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    const crypto::SymmetricKey key = fixtures::keyOf(7);

    [[nodiscard]] fs::path openedFiles() const { return openedfiles::folderIn(runtimeFolder.path()); }
    fixtures::FakeAttachmentPlayer& player() { return dynamic_cast<fixtures::FakeAttachmentPlayer&>(*model->player); }

    // An own attachment of note-1 sealed with the key, its bytes inline.
    StoredAttachment ownRow(const std::string& id, const std::string& filename,
                            const std::string& mimeType = "application/pdf") {
        StoredAttachment row =
            Seal::attachment(IncomingAttachment{filename, mimeType, kClearBytes, std::nullopt, std::nullopt}, "note-1",
                             key, 1'700'000'000'000);
        // Gives the row the id by which the test will ask for it, in place of the one it was
        // sealed with.
        row.id = id;
        return row;
    }
    // Its bytes moved out of the row into the sealed file here.
    StoredAttachment filedHere(StoredAttachment row) {
        // The envelope has to be written before it is emptied below. The store and the list of ids
        // on the device are separate state, so both are filled here.
        EXPECT_TRUE(model->files.write(row.data, row.id));
        model->filesOnDevice.modify([&](AppModel::Strings& ids) { ids.insert(row.id); });
        row.data = CipherEnvelope{};
        return row;
    }
    // A shared brain holding note-s with these rows, open with its key
    // unless `withKey` is false.
    void shareBrain(std::vector<StoredAttachment> rows, bool withKey) {
        // The scope, the contents and the key are set apart from one another. Leaving out the key
        // gives a brain whose rows are known but cannot be opened.
        SharedBrainScope scope;
        scope.id = "brain-shared";
        model->setSharedScopes({scope});
        SharedBrainContents brain;
        brain.id = "brain-shared";
        brain.notes.push_back(fixtures::blankNote("note-s"));
        brain.attachments = std::move(rows);
        model->sharedBrains.set({brain});
        if (withKey) model->sharedKeys.set({{"brain-shared", brainKey}});
    }
    // Differs from the own key, so a shared row that opens was opened with the brain's key.
    const crypto::SymmetricKey brainKey = fixtures::keyOf(3);
    StoredAttachment sharedRow(const std::string& id, const std::string& filename, const std::string& mimeType,
                               const std::vector<std::uint8_t>& bytes) {
        StoredAttachment row =
            Seal::attachment(IncomingAttachment{filename, mimeType, bytes, std::nullopt, std::nullopt}, "note-s",
                             brainKey, 1'700'000'000'000);
        row.id = id;
        return row;
    }

    // Replaces the whole snapshot, so rows of an earlier call are gone. The key is set last, when
    // the rows are already in place, and setting it is all the unlocking these tests need.
    void unlockWith(std::vector<StoredAttachment> rows) {
        VaultSnapshot snapshot;
        snapshot.attachments = RowList<StoredAttachment>(std::move(rows));
        model->remoteSnapshot.set(std::move(snapshot));
        model->dek.set(key);
    }

    // Runs the action's task, when it started one, to its end.
    void finish(const std::optional<async::TaskHandle<>>& started) {
        // An action that was answered at once returns no handle, and its result can be read
        // straight away.
        if (started) {
            ASSERT_TRUE(parts.rt.runUntilDone(*started));
        }
    }
    // The copies the shell was asked to open, in order.
    [[nodiscard]] std::vector<fs::path> openedCopies() const {
        std::vector<fs::path> copies;
        for (const std::string& call : parts.shell.calls) {
            // Cuts off the ten characters of "open file ", the form in which the fake shell notes
            // such a call.
            if (call.starts_with("open file ")) copies.emplace_back(call.substr(10));
        }
        return copies;
    }
    // Every entry under the runtime folder, relative to it.
    [[nodiscard]] std::vector<fs::path> runtimeEntries() const {
        std::vector<fs::path> entries;
        // Paths are made relative so that their first component can be compared; the order of the
        // walk is not specified.
        for (const auto& entry : fs::recursive_directory_iterator(runtimeFolder.path())) {
            entries.push_back(fs::relative(entry.path(), runtimeFolder.path()));
        }
        return entries;
    }
};

TEST_F(AttachmentOpeningTest, AFileWhoseBytesAreInlineOpensWithoutADownloadInAFreshCopyEachTime) {
    unlockWith({ownRow("att-1", "Reports/2026/report.pdf")});
    finish(model->openAttachment("att-1"));
    finish(model->openAttachment("att-1"));

    const std::vector<fs::path> copies = openedCopies();
    ASSERT_EQ(copies.size(), 2u);
    // Two openings of the same file must not share a folder, or the second would write over a copy
    // that another app may still have open.
    EXPECT_NE(copies[0].parent_path(), copies[1].parent_path());
    for (const fs::path& copy : copies) {
        // A copy lies at opened files / its own subfolder / report.pdf, so the parent of its
        // parent is the common folder.
        EXPECT_EQ(copy.parent_path().parent_path(), openedFiles());
        EXPECT_EQ(copy.filename(), "report.pdf") << "the last component of the stored name";
        EXPECT_EQ(contentsOf(copy), std::string(kClearBytes.begin(), kClearBytes.end()));
        // Compared for equality, so a single bit for the group or for others fails the test. The
        // copy holds clear bytes and is meant for its owner alone.
        EXPECT_EQ(fs::status(copy).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(model->errorMessage.get(), std::nullopt);
    EXPECT_TRUE(model->filesLoading->empty());
    EXPECT_TRUE(model->fileFetch->isEmpty()) << "no download was tried";
}

// filedHere has emptied the row, so the bytes can only have come from the sealed file.
TEST_F(AttachmentOpeningTest, AFileHereOpensFromItsSealedFile) {
    unlockWith({filedHere(ownRow("att-1", "plan.pdf"))});
    finish(model->openAttachment("att-1"));
    ASSERT_EQ(openedCopies().size(), 1u);
    EXPECT_EQ(contentsOf(openedCopies()[0]), std::string(kClearBytes.begin(), kClearBytes.end()));
}

// The last path component is what counts: "../../../../etc/cron.d/job" becomes "job" inside the
// copy's own subfolder. An empty name, a dot name or one with a control character becomes "file".
// A name of 255 characters is kept whole, while 256, one more than the usual Linux limit for a
// file name, is refused rather than shortened. The name with a zero byte needs the s suffix, as a
// plain literal would end at "evil".
TEST_F(AttachmentOpeningTest, HostileNamesAreWrittenInsideTheirSubfolderOrRefusedNeverElsewhere) {
    struct Case {
        std::string filename;
        std::optional<std::string> copyName;  // none: "Could not open ..."
    };
    const std::vector<Case> cases{
        {"", "file"},
        {".", "file"},
        {"..", "file"},
        {"../x", "x"},
        {"../../../../etc/cron.d/job", "job"},
        {"a/b/c.txt", "c.txt"},
        {"evil\0.sh"s, "file"},
        {"line\nbreak", "file"},
        {std::string(255, 'n'), std::string(255, 'n')},
        {std::string(256, 'n'), std::nullopt},
        {std::string(1000, 'n'), std::nullopt},
    };
    // No rows are needed, since the clear file is handed over directly; the key is what makes the
    // vault count as unlocked.
    model->dek.set(key);
    for (const Case& c : cases) {
        // The shell's calls and the error sentence outlast a round, so both are reset before the
        // next name.
        parts.shell.calls.clear();
        model->errorMessage.set(std::nullopt);
        parts.rt.run(model->openDecryptedFile(IncomingAttachment{c.filename, "text/plain", {'x'}, {}, {}}));

        // This walk sees the runtime folder only; where the copy itself went is settled below by
        // the parent of its parent.
        for (const fs::path& entry : runtimeEntries()) {
            EXPECT_TRUE(entry.string().starts_with("vevu")) << "written elsewhere: " << entry;
        }
        if (c.copyName) {
            ASSERT_EQ(openedCopies().size(), 1u) << c.filename.size();
            const fs::path copy = openedCopies()[0];
            EXPECT_EQ(copy.parent_path().parent_path(), openedFiles());
            EXPECT_EQ(copy.filename().string(), *c.copyName);
            EXPECT_EQ(contentsOf(copy), "x");
            EXPECT_EQ(model->errorMessage.get(), std::nullopt);
        } else {
            EXPECT_TRUE(openedCopies().empty());
            EXPECT_EQ(model->errorMessage.get(), "Could not open " + c.filename + ".");
        }
    }
}

TEST_F(AttachmentOpeningTest, AFolderThatCannotBeMadeGivesCouldNotOpenWithTheName) {
    // A plain file takes the name of the folder that the copies would go under, so creating that
    // folder has to fail.
    std::ofstream(runtimeFolder.path() / "vevu") << "a file where the folder goes";
    unlockWith({ownRow("att-1", "Reports/report.pdf")});
    finish(model->openAttachment("att-1"));
    // The sentence uses the last component, not the stored "Reports/report.pdf".
    EXPECT_EQ(model->errorMessage.get(), "Could not open report.pdf.");
    EXPECT_TRUE(parts.shell.calls.empty());
}

// Here the copy can be written and it is the shell that refuses, yet the sentence is the same as
// for a copy that could not be written.
TEST_F(AttachmentOpeningTest, AFileNoApplicationTakesSaysSo) {
    parts.shell.opens = false;
    unlockWith({ownRow("att-1", "data.xyz")});
    finish(model->openAttachment("att-1"));
    EXPECT_EQ(model->errorMessage.get(), "Could not open data.xyz.");
}

TEST_F(AttachmentOpeningTest, AFileOrRecordingBeingDownloadedSaysSoAndStartsNothing) {
    StoredAttachment memo = ownRow("att-memo", "memo.m4a", "audio/mp4");
    // With bytes inline the file would simply open; only an empty row makes the loading mark
    // matter.
    memo.data = CipherEnvelope{};
    StoredAttachment report = ownRow("att-report", "report.pdf");
    report.data = CipherEnvelope{};
    unlockWith({memo, report});
    model->filesLoading.set({"att-memo", "att-report"});

    EXPECT_EQ(model->openAttachment("att-report"), std::nullopt);
    EXPECT_EQ(model->errorMessage.get(), AppModel::fileStillDownloadingText);
    EXPECT_EQ(model->playAttachment("att-memo"), std::nullopt);
    EXPECT_EQ(model->errorMessage.get(), AppModel::recordingStillDownloadingText);
    // Runs whatever might have been queued, so the two checks below also cover work that would
    // start late.
    parts.rt.drain();
    EXPECT_TRUE(parts.shell.calls.empty());
    EXPECT_TRUE(player().played.empty());
}

TEST_F(AttachmentOpeningTest, WhatCannotBeObtainedHereEndsWithTheNotHereSentence) {
    StoredAttachment missing = ownRow("att-missing", "report.pdf");
    missing.data = CipherEnvelope{};
    StoredAttachment foreign = ownRow("att-foreign", "other.pdf");
    // Only the bytes are sealed under another key; the row's name still opens with the own one.
    // The failure therefore comes from the content alone.
    foreign.data = Seal::attachment(IncomingAttachment{"other.pdf", "application/pdf", {1}, {}, {}}, "note-1",
                                    fixtures::keyOf(9), 0)
                       .data;
    struct Case {
        std::string name;
        std::string id;
        bool locked = false;
    };
    const std::vector<Case> cases{
        {"unknown id", "att-unknown"},
        {"neither inline nor here", "att-missing"},
        {"does not open with the key", "att-foreign"},
        {"locked", "att-missing", true},
    };
    for (const Case& c : cases) {
        unlockWith({missing, foreign});
        // Has to follow unlockWith, which sets the key again in each round.
        if (c.locked) model->dek.set(std::nullopt);
        model->errorMessage.set(std::nullopt);
        finish(model->openAttachment(c.id));
        EXPECT_EQ(model->errorMessage.get(), AppModel::fileNotHereText) << c.name;
        // Played under the same id although the rows are PDFs: which sentence appears depends on
        // the action and not on the kind of file.
        finish(model->playAttachment(c.id));
        EXPECT_EQ(model->errorMessage.get(), AppModel::recordingNotHereText) << c.name;
    }
    EXPECT_TRUE(parts.shell.calls.empty());
    EXPECT_TRUE(player().played.empty());
}

// The service's list of blobs is the one thing that differs between the rounds. When it names the
// file, the damaged copy goes and can be fetched again; when it does not, this may be the last
// copy, so both the file and its entry stay.
TEST_F(AttachmentOpeningTest, AnUnreadableFileHereIsDeletedOnlyWhenTheServiceHoldsIt) {
    for (const bool onService : {true, false}) {
        // Writes the sealed file afresh, as the first round ends with it deleted.
        StoredAttachment row = filedHere(ownRow("att-1", "report.pdf"));
        const fs::path file = model->files.directory() / *AttachmentFileStore::fileName("att-1");
        // Overwrites the valid envelope. The temporary stream closes with the statement, before
        // the action reads the file.
        std::ofstream(file, std::ios::trunc) << "not an envelope";
        RecordSyncState sync;
        if (onService) sync.serverBlobIds = {"att-1"};
        model->recordSync.set(sync);
        unlockWith({row});

        finish(model->openAttachment("att-1"));

        EXPECT_EQ(model->errorMessage.get(), AppModel::fileNotHereText);
        EXPECT_EQ(fs::exists(file), !onService) << onService;
        EXPECT_EQ(model->filesOnDevice->contains("att-1"), !onService) << onService;
    }
}

TEST_F(AttachmentOpeningTest, ARecordingIsHandedToThePlayerAndARefusalIsSaid) {
    StoredAttachment memo = filedHere(ownRow("att-memo", "Voice/memo.m4a", "audio/mp4"));
    unlockWith({memo});
    finish(model->playAttachment("att-memo"));
    ASSERT_EQ(player().played.size(), 1u);
    // The player is given the bytes and the full stored name, folder part included, unlike an
    // opened copy, which keeps just the last component.
    EXPECT_EQ(player().played[0], (fixtures::FakeAttachmentPlayer::Played{kClearBytes, "Voice/memo.m4a"}));
    EXPECT_EQ(model->errorMessage.get(), std::nullopt);

    player().fails = true;
    finish(model->playAttachment("att-memo"));
    EXPECT_EQ(model->errorMessage.get(), AppModel::couldNotPlayText);
    // Still the one entry from before: the fake does not record a recording that it refuses.
    EXPECT_EQ(player().played.size(), 1u);
    EXPECT_TRUE(model->filesOnDevice->contains("att-memo")) << "nothing else changes";
    EXPECT_TRUE(parts.shell.calls.empty());
}

TEST_F(AttachmentOpeningTest, LockingRemovesEveryCopyWrittenSoFar) {
    unlockWith({ownRow("att-1", "one.pdf"), ownRow("att-2", "two.pdf")});
    finish(model->openAttachment("att-1"));
    finish(model->openAttachment("att-2"));
    // A second copy of att-1, so that three copies of two files exist and removing one copy per
    // attachment would not be enough.
    finish(model->openAttachment("att-1"));
    ASSERT_EQ(openedCopies().size(), 3u);
    for (const fs::path& copy : openedCopies()) ASSERT_TRUE(fs::exists(copy));

    // Nothing is drained or awaited afterwards, so the copies must be gone by the time this call
    // returns.
    model->lockVault();

    EXPECT_FALSE(fs::exists(openedFiles()));
}

// The order carries this test: fill the pool, queue the copy's write, lock, and only then release
// the pool. The write thus runs after the lock has cleared the folder, and the task itself has to
// clean up behind it.
TEST_F(AttachmentOpeningTest, ACopyStillBeingWrittenWhenTheVaultLocksIsRemovedAndNotOpened) {
    unlockWith({});
    // Both pool threads held, so the copy's write waits behind them.
    std::promise<void> release;
    // Shared, so that one set_value lets both waiting threads go.
    const std::shared_future<void> gate = release.get_future().share();
    auto hold = [gate]() -> async::Task<> {
        auto wait = [gate] { gate.wait(); };
        co_await async::offMain(wait);
    };
    const auto first = async::spawn(parts.rt.runtime, hold);
    const auto second = async::spawn(parts.rt.runtime, hold);
    // Gets both holders onto the pool before the opening is spawned; otherwise the write could
    // find a free thread.
    parts.rt.drain();

    const async::TaskHandle<> opening = async::spawn(
        parts.rt.runtime,
        model->openDecryptedFile(IncomingAttachment{"report.pdf", "application/pdf", kClearBytes, {}, {}}));
    // Brings the opening up to its write, which now waits behind the holders.
    parts.rt.drain();
    model->lockVault();
    release.set_value();
    ASSERT_TRUE(parts.rt.runUntilDone(opening));
    ASSERT_TRUE(parts.rt.runUntilDone(first));
    ASSERT_TRUE(parts.rt.runUntilDone(second));

    EXPECT_TRUE(parts.shell.calls.empty());
    // A lock is not a failure to open, so no sentence is shown.
    EXPECT_EQ(model->errorMessage.get(), std::nullopt);
    // The folder may or may not have been made again; what counts is that nothing is left in it.
    // is_empty throws for a missing path, hence the check first.
    if (fs::exists(openedFiles())) {
        EXPECT_TRUE(fs::is_empty(openedFiles()));
    }
}

// Both vaults hold att-1 and att-2, with different names and bytes, so each result tells which of
// them was read.
TEST_F(AttachmentOpeningTest, SharedBrainsAreSearchedBeforeTheOwnVault) {
    const std::vector<std::uint8_t> sharedBytes{'s', 'h', 'a', 'r', 'e', 'd'};
    unlockWith({ownRow("att-1", "own.pdf"), ownRow("att-2", "own.m4a", "audio/mp4")});
    shareBrain({sharedRow("att-1", "shared.pdf", "application/pdf", sharedBytes),
                sharedRow("att-2", "shared.m4a", "audio/mp4", sharedBytes)},
               true);

    finish(model->openAttachment("att-1"));
    ASSERT_EQ(openedCopies().size(), 1u);
    EXPECT_EQ(openedCopies()[0].filename(), "shared.pdf");
    EXPECT_EQ(contentsOf(openedCopies()[0]), "shared");

    finish(model->playAttachment("att-2"));
    EXPECT_EQ(player().played, (std::vector<fixtures::FakeAttachmentPlayer::Played>{{sharedBytes, "shared.m4a"}}));
    EXPECT_EQ(model->errorMessage.get(), std::nullopt);
}

// The own rows under the same ids are inline and would open, so a fallback would show up in the
// shell's calls or the player's list.
TEST_F(AttachmentOpeningTest, ASharedFileThatDoesNotOpenSaysWhyAndNeverFallsBackToAnOwnOne) {
    unlockWith({ownRow("att-1", "own.pdf"), ownRow("att-2", "own.m4a", "audio/mp4")});
    // The brain's key is missing here.
    shareBrain(
        {sharedRow("att-1", "shared.pdf", "application/pdf", {1}), sharedRow("att-2", "shared.m4a", "audio/mp4", {1})},
        false);

    // Without the brain's key the answer is given at once and no task is started.
    EXPECT_EQ(model->openAttachment("att-1"), std::nullopt);
    // Spelled out instead of taken from the model's constant, so a change of the wording fails
    // here.
    EXPECT_EQ(model->errorMessage.get(), "That file is not on this computer yet. Check the connection and try again.");
    EXPECT_EQ(model->playAttachment("att-2"), std::nullopt);
    EXPECT_EQ(model->errorMessage.get(),
              "That recording is not on this computer yet. Check the connection and try again.");
    parts.rt.drain();
    EXPECT_TRUE(parts.shell.calls.empty());
    EXPECT_TRUE(player().played.empty());
}

TEST_F(AttachmentOpeningTest, ASharedRecordingThePlayerRefusesIsSaid) {
    unlockWith({});
    shareBrain({sharedRow("att-2", "shared.m4a", "audio/mp4", {1, 2})}, true);
    player().fails = true;
    // No task comes back although the bytes open: a shared recording is handed to the player
    // within the call, and the refusal is already said when it returns.
    EXPECT_EQ(model->playAttachment("att-2"), std::nullopt);
    EXPECT_EQ(model->errorMessage.get(), AppModel::couldNotPlayText);
}

}  // namespace attachment_opening_tests
}  // namespace vevu
