// Saving parts: what is written and what is skipped, failures, and how the
// writer's jobs are queued, merged, removed and cleared.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "storage/VaultFileStore.hpp"
#include "storage/VaultStoreTestSupport.hpp"

namespace vevu {
namespace {

using namespace fixtures::vaultfiles;
using fixtures::modeOf;
using Names = std::vector<std::string>;

// Passes no encoder of its own, unlike logged() and failing(), so a test that uses it checks the
// JSON text the part itself produces.
VaultFilePart jsonPart(const std::string& name, JSONValue value) { return VaultFilePart(name, std::move(value)); }

class VaultFileStoreTest : public VaultStoreTest {
protected:
    // Both paths are members of the base fixture, so they exist before the store is built and the
    // temporary folder outlives it.
    VaultFileStore store_{folder_, legacy_};
    // Filled by the encoders on the writer thread. take() also empties it, so each check sees the
    // encodes since the previous take.
    EncodeLog log_;

    // Keeps the order of the names, which decides whether two queued jobs may merge.
    // numbered({"a", "b"}, 1) gives two parts that both compare as 1 and are written as "1".
    std::vector<VaultFilePart> numbered(const Names& names, int value) {
        std::vector<VaultFilePart> parts;
        for (const std::string& name : names) parts.push_back(logged(name, value, log_));
        return parts;
    }
    // Fails the next save, which writes nothing.
    void failOnce() {
        // The broken part stands between two good ones, so the save fails with work on either side
        // of it. ASSERT_FALSE returns from this helper alone, not from the test that called it.
        ASSERT_FALSE(store_.save({logged("before", 7, log_), failing("broken", 1), logged("after", 7, log_)}));
        // Drops whatever the failed save encoded, so the caller starts with an empty log.
        log_.take();
    }
};

TEST_F(VaultFileStoreTest, WritesEachPartAsCompactJSONInAPrivateFile) {
    ASSERT_TRUE(store_.save({jsonPart("state", JSONValue(JSONObject{{"needsPush", true}, {"url", "a/b"}})),
                             jsonPart("snapshot.notes", JSONValue(JSONArray{1, 2.5}))}));

    // The writer escapes the slash, which adds one byte to the text and to the count checked
    // below.
    EXPECT_EQ(contentsOf("state"), R"({"needsPush":true,"url":"a\/b"})");
    EXPECT_EQ(contentsOf("snapshot.notes"), "[1,2.5]");
    EXPECT_EQ(modeOf(fileOf("state")), 0600u);
    EXPECT_EQ(modeOf(folder_), 0700u);
    // The whole listing is compared, so a journal left behind by a finished save would fail here
    // too.
    EXPECT_EQ(fixtures::entryNames(folder_), (Names{"snapshot.notes.json", "state.json"})) << "no temporary file";
    // The sizes are those of the text on disk: [1,2.5] is 7 bytes, and the state object is 31 with
    // its escaping backslash.
    EXPECT_EQ(store_.lastSaveBytes(), (std::map<std::string, std::size_t>{{"snapshot.notes", 7}, {"state", 31}}));
    EXPECT_FALSE(store_.lastSaveFailed());
}

TEST_F(VaultFileStoreTest, RewritesOnlyThePartsWhoseValuesChanged) {
    ASSERT_TRUE(store_.save(numbered({"a", "b", "c"}, 1)));
    EXPECT_EQ(log_.take(), (Names{"a", "b", "c"}));

    // These are new part objects with equal values, so the skip has to come from comparing values
    // and not from object identity.
    ASSERT_TRUE(store_.save(numbered({"a", "b", "c"}, 1)));
    EXPECT_EQ(log_.take(), Names{}) << "equal values are not even encoded";
    EXPECT_TRUE(store_.lastSaveBytes().empty());

    ASSERT_TRUE(store_.save({logged("a", 1, log_), logged("b", 2, log_), logged("c", 1, log_)}));
    EXPECT_EQ(log_.take(), Names{"b"});
    // A skipped part has no entry at all, not an entry of 0. The single byte is the text "2".
    EXPECT_EQ(store_.lastSaveBytes(), (std::map<std::string, std::size_t>{{"b", 1}}));
    EXPECT_EQ(contentsOf("b"), "2");
}

TEST_F(VaultFileStoreTest, RememberedPartsAreTakenAsOnDisk) {
    store_.remember(numbered({"a", "b"}, 1));
    ASSERT_TRUE(store_.save(numbered({"a", "b"}, 1)));
    EXPECT_EQ(log_.take(), Names{});
    // remember() touches memory and no file. The store then compares with what it remembers and
    // does not look on disk, so a caller must remember just what the files hold.
    EXPECT_FALSE(exists("a")) << "a remembered part is not written again";

    ASSERT_TRUE(store_.save({logged("a", 1, log_), logged("b", 3, log_)}));
    EXPECT_EQ(log_.take(), Names{"b"});
}

// Both values are written as "1", so the file could not show the difference. The encode log does:
// the remembered part's encoder logs nothing, so an entry can come only from the second part.
TEST_F(VaultFileStoreTest, AValueOfAnotherTypeIsAlwaysDifferent) {
    store_.remember({VaultFilePart("a", 1, [] { return std::string("1"); })});
    ASSERT_TRUE(store_.save({VaultFilePart("a", 1.0, [this] {
        log_.add("a");
        return std::string("1");
    })}));
    EXPECT_EQ(log_.take(), Names{"a"});
}

TEST_F(VaultFileStoreTest, AFailedEncodeWritesNoPartOfTheSave) {
    const Names names{"p1", "p2", "p3", "p4", "p5"};
    // Puts 0 in all five files, a baseline that would show any part of the failed save reaching
    // the disk.
    ASSERT_TRUE(store_.save(numbered(names, 0)));
    log_.take();

    EXPECT_FALSE(store_.save({logged("p1", 1, log_), logged("p2", 1, log_), failing("p3", 1), logged("p4", 1, log_),
                              logged("p5", 1, log_)}));
    for (const std::string& name : names) EXPECT_EQ(contentsOf(name), "0") << name << " holds the previous save";
    EXPECT_EQ(fixtures::entryNames(folder_), (Names{"p1.json", "p2.json", "p3.json", "p4.json", "p5.json"}))
        << "no temporary file is left";
    EXPECT_TRUE(store_.lastSaveBytes().empty());
    EXPECT_TRUE(store_.lastSaveFailed());
    // written() reports the outcome of the latest save, so it gives false here and true after the
    // retry.
    EXPECT_FALSE(store_.written().get());

    // Nothing of the failed save counts as written: the retry writes every
    // part that differs from the files.
    log_.take();
    EXPECT_TRUE(store_.save(numbered(names, 1)));
    // p1 and p2 had the value 1 in the failed save as well. Had the store remembered them from it,
    // this list would lack them.
    EXPECT_EQ(log_.take(), names);
    EXPECT_TRUE(store_.written().get());
}

TEST_F(VaultFileStoreTest, ARenameRefusedAfterTheCommitIsFinishedBeforeTheNextSave) {
    // A folder where the part's file should go: the rename cannot replace it.
    fs::create_directories(fileOf("b") / "inside");
    // The parts are renamed in order: a gets its file, b is refused by the folder in its way, and
    // c is not reached.
    EXPECT_FALSE(store_.save(numbered({"a", "b", "c"}, 1)));
    EXPECT_TRUE(exists("a"));
    EXPECT_FALSE(exists("c"));
    EXPECT_TRUE(store_.lastSaveFailed());
    EXPECT_TRUE(fs::exists(folder_ / "save.journal")) << "the save was committed: its journal stays";

    // While that save cannot be finished, no later one may replace its journal.
    EXPECT_FALSE(store_.save(numbered({"d"}, 1)));
    EXPECT_FALSE(exists("d"));

    fs::remove_all(fileOf("b"));
    // Two saves finish in this call: first the journal's, which puts b at 1, then this one, which
    // puts c and d at 2. The other order would let the old c replace the new one.
    EXPECT_TRUE(store_.save(numbered({"c", "d"}, 2)));
    EXPECT_EQ(contentsOf("b"), "1") << "finished from the journal";
    EXPECT_EQ(contentsOf("c"), "2");
    EXPECT_EQ(contentsOf("d"), "2");
    EXPECT_EQ(fixtures::entryNames(folder_), (Names{"a.json", "b.json", "c.json", "d.json"}));
}

TEST_F(VaultFileStoreTest, AnAllUnchangedSaveSucceedsAndClearsAFailure) {
    ASSERT_TRUE(store_.save(numbered({"a"}, 1)));
    // The failing save has no part named a, so the store still remembers a as 1 and the next save
    // has nothing to write.
    failOnce();
    ASSERT_TRUE(store_.lastSaveFailed());

    EXPECT_TRUE(store_.save(numbered({"a"}, 1)));
    EXPECT_EQ(log_.take(), Names{});
    EXPECT_FALSE(store_.lastSaveFailed());
    EXPECT_TRUE(store_.lastSaveBytes().empty());
}

TEST_F(VaultFileStoreTest, UnlessLastFailedWritesNothingAfterAFailure) {
    failOnce();
    std::promise<bool> skipped;
    // The true argument makes the job depend on the outcome of the save before it. A skipped job
    // still runs its completion, with false, so waiting on the future ends.
    store_.saveLater(numbered({"x"}, 1), true, [&](bool ok) { skipped.set_value(ok); });
    EXPECT_FALSE(skipped.get_future().get());
    EXPECT_FALSE(exists("x"));
    EXPECT_TRUE(store_.lastSaveFailed()) << "a skipped job leaves the failure in place";

    // A plain save does not depend on the earlier outcome, so it can clear the failure. The same
    // saveLater call then writes x.
    ASSERT_TRUE(store_.save(numbered({"y"}, 1)));
    std::promise<bool> written;
    store_.saveLater(numbered({"x"}, 1), true, [&](bool ok) { written.set_value(ok); });
    EXPECT_TRUE(written.get_future().get());
    EXPECT_TRUE(exists("x"));
}

TEST_F(VaultFileStoreTest, SaveLaterWithTheSameNamesWhileBusyWritesOnlyTheNewest) {
    Gate gate;
    store_.saveLater(numbered({"busy"}, 1), false, gate.blocker());
    // Until the writer is held, the jobs below might start one by one instead of waiting together,
    // and there would be nothing to merge.
    gate.waitUntilHeld();
    log_.take();

    bool firstCalled = false;
    std::promise<bool> second;
    store_.saveLater(numbered({"a", "b"}, 1), false, [&](bool) { firstCalled = true; });
    store_.saveLater(numbered({"a", "b"}, 2), false, [&](bool ok) { second.set_value(ok); });
    gate.open();

    EXPECT_TRUE(second.get_future().get());
    // The flag is a plain bool that the writer would set, so it is read only after the queue has
    // drained.
    store_.flush();
    EXPECT_FALSE(firstCalled) << "the replaced job's completion is dropped";
    EXPECT_EQ(log_.take(), (Names{"a", "b"})) << "only the newest parts are encoded";
    EXPECT_EQ(contentsOf("a"), "2");
}

// A job replaces a waiting one only when both list the same names in the same order. Each case
// breaks that rule in one way.
TEST_F(VaultFileStoreTest, JobsThatMayNotMergeAllRunInOrder) {
    struct Case {
        std::string label;
        Names firstNames;
        Names secondNames;
    };
    const std::vector<Case> cases{
        {"other order", {"a", "b"}, {"b", "a"}},
        {"fewer names", {"a", "b"}, {"a"}},
        {"more names", {"a"}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        Gate gate;
        // From the second case on, busy already holds 0 and nothing is written, but the completion
        // still runs and holds the writer.
        store_.saveLater(numbered({"busy"}, 0), false, gate.blocker());
        gate.waitUntilHeld();
        std::vector<int> completed;
        store_.saveLater(numbered(c.firstNames, 10), false, [&](bool) { completed.push_back(1); });
        store_.saveLater(numbered(c.secondNames, 20), false, [&](bool) { completed.push_back(2); });
        gate.open();
        // The completions refer to variables of this loop pass, so all jobs must be done before it
        // ends.
        store_.flush();
        EXPECT_EQ(completed, (std::vector<int>{1, 2})) << c.label;
    }
}

// Job 3 has the names of job 1 but b waits between them, and job 5 has the names of job 3 but a
// remove does. Merging across either would change the order of the work.
TEST_F(VaultFileStoreTest, OnlyTheLastWaitingJobMerges) {
    Gate gate;
    store_.saveLater(numbered({"busy"}, 0), false, gate.blocker());
    gate.waitUntilHeld();
    std::vector<int> completed;
    store_.saveLater(numbered({"a"}, 1), false, [&](bool) { completed.push_back(1); });
    store_.saveLater(numbered({"b"}, 2), false, [&](bool) { completed.push_back(2); });
    store_.saveLater(numbered({"a"}, 3), false, [&](bool) { completed.push_back(3); });
    store_.remove({"c"}, [&] { completed.push_back(4); });
    store_.saveLater(numbered({"a"}, 5), false, [&](bool) { completed.push_back(5); });
    gate.open();
    store_.flush();
    EXPECT_EQ(completed, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(VaultFileStoreTest, SaveIsNeverMergedAndReturnsAfterEarlierJobs) {
    Gate gate;
    store_.saveLater(numbered({"busy"}, 0), false, gate.blocker());
    gate.waitUntilHeld();
    std::vector<std::string> completed;
    store_.saveLater(numbered({"a"}, 1), false, [&](bool) { completed.push_back("saveLater"); });

    // save() blocks this thread until the writer is free, so another thread has to open the gate.
    std::thread opener = gate.openLater();
    // Waits while the writer is held, so its job joins the queue behind the
    // waiting saveLater with the same names.
    EXPECT_TRUE(store_.save(numbered({"a"}, 2)));
    opener.join();
    EXPECT_EQ(completed, Names{"saveLater"}) << "the earlier job ran, and was not replaced";
    EXPECT_EQ(contentsOf("a"), "2");

    // Nor does a later saveLater replace a waiting save.
    Gate again;
    store_.saveLater(numbered({"busy"}, 0), false, again.blocker());
    again.waitUntilHeld();
    // save() blocks, so it runs on its own thread. The loop below waits until its job is queued,
    // otherwise the next saveLater could get in first.
    std::thread saver([&] { EXPECT_TRUE(store_.save(numbered({"a"}, 3))); });
    while (store_.waitingJobs() == 0) std::this_thread::yield();
    store_.saveLater(numbered({"a"}, 4), false, [&](bool) { completed.push_back("after"); });
    again.open();
    saver.join();
    store_.flush();
    EXPECT_EQ(completed, (Names{"saveLater", "after"}));
    EXPECT_EQ(contentsOf("a"), "4");
}

TEST_F(VaultFileStoreTest, RemoveDeletesTheFileAndForgetsItsValue) {
    ASSERT_TRUE(store_.save(numbered({"a", "b"}, 1)));
    std::promise<void> removed;
    // A name without a file is no error: the completion runs all the same.
    store_.remove({"a", "never-written"}, [&] { removed.set_value(); });
    removed.get_future().get();
    EXPECT_FALSE(exists("a"));
    EXPECT_TRUE(exists("b"));

    log_.take();
    ASSERT_TRUE(store_.save(numbered({"a", "b"}, 1)));
    // b also has an equal value but was not removed, so it is still skipped.
    EXPECT_EQ(log_.take(), Names{"a"}) << "an equal value is written again after a remove";
}

TEST_F(VaultFileStoreTest, ClearDropsWaitingJobsAfterTheRunningOneAndDeletesEverything) {
    // Leaves a failure behind, so the checks at the end show that clear() resets it.
    failOnce();
    fixtures::writeText(legacy_, "{}");
    Gate gate;
    bool runningFinished = false;
    // The flag is set after the gate opens, so it shows that clear() waits for the running job's
    // completion to return, not just for its files.
    store_.saveLater(numbered({"busy"}, 1), false, [&](bool ok) {
        gate.blocker()(ok);
        runningFinished = true;
    });
    gate.waitUntilHeld();
    bool droppedCalled = false;
    store_.saveLater(numbered({"a"}, 1), false, [&](bool) { droppedCalled = true; });
    store_.remove({"busy"}, [&] { droppedCalled = true; });

    // clear() waits for the held writer, so the gate must open from another thread.
    std::thread opener = gate.openLater();
    store_.clear();
    opener.join();

    EXPECT_TRUE(runningFinished);
    EXPECT_FALSE(droppedCalled);
    EXPECT_FALSE(fs::exists(folder_));
    EXPECT_FALSE(fs::exists(legacy_));
    EXPECT_TRUE(store_.written().get());
    EXPECT_FALSE(store_.lastSaveFailed());

    // Nothing is remembered any more.
    log_.take();
    ASSERT_TRUE(store_.save(numbered({"busy"}, 1)));
    EXPECT_EQ(log_.take(), Names{"busy"});
}

TEST_F(VaultFileStoreTest, WhenWrittenRunsAfterEarlierJobsWithTheirOutcome) {
    std::vector<std::string> order;
    std::promise<bool> outcome;
    store_.saveLater({logged("a", 1, log_), failing("b", 1)}, false, [&](bool) { order.push_back("save"); });
    store_.whenWritten([&](bool ok) {
        order.push_back("whenWritten");
        outcome.set_value(ok);
    });
    // The failing b makes the whole save fail, and whenWritten passes that outcome on. Its job is
    // queued last, so both entries are in the list once the future is ready.
    EXPECT_FALSE(outcome.get_future().get());
    EXPECT_EQ(order, (Names{"save", "whenWritten"}));

    store_.saveLater(numbered({"b"}, 1), false);
    EXPECT_TRUE(store_.written().get());
}

TEST_F(VaultFileStoreTest, FlushWithNothingQueuedReturns) {
    store_.flush();
    EXPECT_FALSE(fs::exists(folder_)) << "nothing is created before a save";
}

TEST_F(VaultFileStoreTest, DestroyingTheStoreRunsTheJobsStillQueued) {
    {
        // A store of its own in an inner scope, so its destructor has finished before the file is
        // read.
        VaultFileStore store(folder_, std::nullopt);
        store.saveLater(numbered({"late"}, 9), false);
    }
    EXPECT_EQ(contentsOf("late"), "9");
}

// A call that waits for the writer, made from the writer itself.
TEST_F(VaultFileStoreTest, WaitingOnTheWriterFromTheWriterIsCaughtInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEBUG_DEATH(
        {
            store_.saveLater(numbered({"a"}, 1), false, [&](bool) { store_.flush(); });
            store_.flush();
        },
        "would wait for itself");
}

}  // namespace
}  // namespace vevu
