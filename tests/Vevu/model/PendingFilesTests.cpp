// The composer's pending files with the scripted file intake: the open
// panel and the panel hold, the sentences of refused files and of the
// attachment limit (and nothing past the limit read), pastes and the guard
// against a drop that repeats a paste, removal, and the submit button.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "support/AppModelFixture.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu {
namespace pending_files_tests {

using fixtures::FakeFileIntake;
using fixtures::FakePasteboard;

// Scripts what a file intake returns for each path, drives the model through a pick, paste or
// drop, and compares the pending names, the error message and the intake's own record of reads.
// Some work lands only on a later turn, so those tests look at the list both before and after the
// fixture's runtime has run. Each test gets a new fixture and so a new model. A loop inside a test
// reuses that model and must reset whatever its rounds change.
class PendingFilesTest : public ::testing::Test {
protected:
    // Must stay declared above the model: members are built in declaration order, and the model's
    // initializer calls into this one. They are destroyed in reverse, so the model goes first.
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();

    // The cast is unchecked and holds only while the fixture installs the fake intake in the
    // model.
    [[nodiscard]] FakeFileIntake& intake() const { return static_cast<FakeFileIntake&>(*model->fileIntake); }

    // `count` pending files named "held-n".
    void holdFiles(int count) {
        std::vector<IncomingAttachment> files;
        for (int i = 0; i < count; ++i) {
            files.push_back(*FakeFileIntake::file("held-" + std::to_string(i), 3).attachment);
        }
        // An empty list of messages also clears the model's error message, so a test that needs an
        // earlier sentence must set it after this call.
        model->addIncomingFiles(std::move(files), {});
        // A fatal assertion leaves only this helper; the calling test runs on.
        ASSERT_EQ(std::ssize(model->pendingFiles.get()), count);
    }
    void pick(std::vector<std::filesystem::path> chosen) {
        // An empty choice plays the cancelled panel.
        intake().chosen = std::move(chosen);
        parts.rt.run(model->pickFiles());
    }
    [[nodiscard]] std::vector<std::string> pendingNames() const {
        std::vector<std::string> names;
        for (const auto& file : model->pendingFiles.get()) names.push_back(file.filename);
        return names;
    }
};

TEST_F(PendingFilesTest, EachPickGivesItsSentencesAndNothingPastTheLimitIsRead) {
    struct Case {
        const char* name;
        int pending;
        std::vector<std::filesystem::path> chosen;
        std::vector<std::string> added;
        std::optional<std::string> message;
        std::vector<std::filesystem::path> read;
    };
    // The file that meets a full list is still read, and reading stops there. With ten pending, a
    // and b make twelve, c is read and turned away, and the last path is never opened. Refused
    // files take no room: with eleven pending, huge and locked only add their sentences, a becomes
    // the twelfth, b is read and turned away, and c stays unread. Skipped items such as the folder
    // report nothing, so the earlier message survives.
    const std::vector<Case> cases{
        {"four good files with room for two",
         10,
         {"a", "b", "c", "empty"},
         {"a", "b"},
         "Only 12 attachments per vevu.",
         {"a", "b", "c"}},
        {"the limit already reached", 12, {"a"}, {}, "A vevu can hold 12 attachments.", {}},
        {"the open panel cancelled at the limit", 12, {}, {}, "A vevu can hold 12 attachments.", {}},
        {"a folder and a .DS_Store", 0, {"folder", ".DS_Store"}, {}, "earlier", {"folder", ".DS_Store"}},
        {"an empty file beside a good one", 0, {"empty", "a"}, {"a"}, "empty is empty.", {"empty", "a"}},
        {"oversized and unreadable, then the limit",
         11,
         {"huge", "locked", "a", "b", "c"},
         {"a"},
         "huge is over 100 MB. Could not read locked. Only 12 attachments per vevu.",
         {"huge", "locked", "a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->pendingFiles.set({});
        holdFiles(c.pending);
        // Set after the files are held, since holding them clears the message.
        model->setErrorMessage("earlier");
        intake().reads.clear();
        // The folder and .DS_Store have no entry here, which is how they come to be skipped
        // without a sentence.
        intake().files = {{"a", FakeFileIntake::file("a", 10)},
                          {"b", FakeFileIntake::file("b", 10)},
                          {"c", FakeFileIntake::file("c", 10)},
                          {"empty", FakeFileIntake::refusal("empty is empty.")},
                          {"huge", FakeFileIntake::refusal("huge is over 100 MB.")},
                          {"locked", FakeFileIntake::refusal("Could not read locked.")}};

        pick(c.chosen);

        std::vector<std::string> added = pendingNames();
        // The held files come first because new ones are appended, so cutting off that many leaves
        // what this pick added.
        added.erase(added.begin(), added.begin() + c.pending);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(model->errorMessage.get(), c.message);
        EXPECT_EQ(intake().reads, c.read);
    }
}

TEST_F(PendingFilesTest, ALaterAddWithoutMessagesClearsTheSentence) {
    model->setErrorMessage("x is empty.");
    model->addIncomingFiles({*FakeFileIntake::file("a", 1).attachment}, {});
    EXPECT_EQ(model->errorMessage.get(), std::nullopt);
}

TEST_F(PendingFilesTest, TheFloatingPanelIsHeldWhileTheOpenPanelIsUp) {
    // Both starting values are tried because the model has to restore the former value; one that
    // simply ended the hold would pass the first round alone.
    for (const bool heldBefore : {false, true}) {
        model->holdsPanel.set(heldBefore);
        // Starts without a value, so a hook that never ran fails the check as well.
        std::optional<bool> heldWhilePicking;
        intake().whilePicking = [&] { heldWhilePicking = model->holdsPanel.get(); };
        pick({});
        EXPECT_EQ(heldWhilePicking, true);
        EXPECT_EQ(model->holdsPanel.get(), heldBefore);
    }
}

TEST_F(PendingFilesTest, PastedFilesAreTakenOnceAndTheDropThatRepeatsThemIsIgnored) {
    intake().files = {{"a", FakeFileIntake::file("a", 10)}};
    // Taken before the paste and compared exactly, which needs the test clock to stand still in
    // between.
    const double pastedAt = parts.rt.clock.nowMillis();
    EXPECT_TRUE(model->addPastedFiles(FakePasteboard{{"a"}, std::nullopt}));
    EXPECT_EQ(model->pasteboardDropAt.get(), pastedAt);
    // Read on the pool, never on the main thread, and added on a later turn.
    EXPECT_TRUE(model->pendingFiles->empty());
    ASSERT_TRUE(parts.rt.main.runUntil([&] { return !model->pendingFiles->empty(); }, std::chrono::seconds(10)));
    ASSERT_EQ(pendingNames(), std::vector<std::string>{"a"});
    ASSERT_EQ(intake().readers.size(), 1U);
    EXPECT_NE(intake().readers.front(), std::this_thread::get_id());

    struct Case {
        double dropAt;
        bool taken;
    };
    // The guard's edge lies between 50 and 51 milliseconds after the paste: a drop at 50 still
    // counts as the repeat, one at 51 is a new file. A drop stamped before the paste is ignored
    // too.
    for (const Case& c : {Case{pastedAt - 1'000, false}, Case{pastedAt + 50, false}, Case{pastedAt + 51, true},
                          Case{pastedAt + 1'000, true}}) {
        SCOPED_TRACE(c.dropAt - pastedAt);
        model->pendingFiles.set({});
        model->handleDrop(FakeFileIntake::file("a", 10), c.dropAt);
        EXPECT_TRUE(model->pendingFiles->empty()) << "handled on a later turn";
        // Needed for the ignored drops as well, since an empty list proves nothing until the later
        // turn has run.
        parts.rt.drain();
        EXPECT_EQ(model->pendingFiles->size(), c.taken ? 1U : 0U);
    }
}

TEST_F(PendingFilesTest, ADroppedRefusalIsShownAndASkippedItemChangesNothing) {
    model->acceptDroppedAttachment(FakeFileIntake::refusal("x is empty."), 0);
    EXPECT_EQ(model->errorMessage.get(), "x is empty.");
    // A result with neither attachment nor refusal must leave the message alone, unlike an add
    // with no messages, which clears it.
    model->acceptDroppedAttachment({}, 0);
    EXPECT_EQ(model->errorMessage.get(), "x is empty.");
    EXPECT_TRUE(model->pendingFiles->empty());
}

TEST_F(PendingFilesTest, APasteboardOfTextOnlyIsLeftToTheTextView) {
    EXPECT_FALSE(model->addPastedFiles(FakePasteboard{}));
    // No paste time is recorded, so a later drop is not mistaken for a repeat of this paste.
    EXPECT_EQ(model->pasteboardDropAt.get(), std::nullopt);
    EXPECT_TRUE(model->pendingFiles->empty());
}

TEST_F(PendingFilesTest, ASecondPastedImageIsToldTheNamesAlreadyPending) {
    const IncomingAttachment image{"Pasted image.png", "image/png", {1, 2}, std::nullopt, std::nullopt};
    EXPECT_TRUE(model->addPastedFiles(FakePasteboard{{}, image}));
    EXPECT_TRUE(model->addPastedFiles(FakePasteboard{{}, image}));
    // A pasted image is there as soon as the call returns, with no turn to wait for, and the
    // number goes before the extension.
    EXPECT_EQ(pendingNames(), (std::vector<std::string>{"Pasted image.png", "Pasted image 2.png"}));
    EXPECT_EQ(intake().existingNames.back(), std::vector<std::string>{"Pasted image.png"});
}

TEST_F(PendingFilesTest, RemovingAFileKeepsTheOthersInOrder) {
    holdFiles(3);
    // Copied, because removal changes the list that holds the original string.
    const std::string middle = model->pendingFiles->at(1).id;
    model->removePendingFile(middle);
    EXPECT_EQ(pendingNames(), (std::vector<std::string>{"held-0", "held-2"}));
    EXPECT_NE(model->pendingFiles->at(0).id, model->pendingFiles->at(1).id);
}

TEST_F(PendingFilesTest, TheSubmitButtonFollowsBusyLockRecordingFilesAndDraft) {
    struct Case {
        const char* name;
        bool busy, unlocked, recording, file;
        std::string draft;
        bool enabled;
    };
    // The button needs an idle model and a key, and then any one of a recording, a file or a draft
    // with more than white space. The last two rows have all three and still fail, one for being
    // busy and one for the missing key.
    const std::vector<Case> cases{
        {"blank draft", false, true, false, false, " \n\t", false},
        {"blank draft while recording", false, true, true, false, " \n", true},
        {"blank draft with a file", false, true, false, true, " ", true},
        {"a word", false, true, false, false, " milk\n", true},
        {"busy", true, true, true, true, "milk", false},
        {"locked", false, false, true, true, "milk", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->isBusy.set(c.busy);
        model->dek.set(c.unlocked ? std::optional(fixtures::keyOf(3)) : std::nullopt);
        model->isRecording.set(c.recording);
        model->pendingFiles.set({});
        if (c.file) holdFiles(1);
        model->setCaptureDraft(c.draft);
        EXPECT_EQ(model->canSubmitCapture(), c.enabled);
    }
}

}  // namespace pending_files_tests
}  // namespace vevu
