// A process that keeps a local vault record with real writes (thoughts,
// tags and people deleted, todos made and deleted, syncs completed) killed
// in the middle of its saves: right after each rename a run of saves makes,
// and at random moments. Whatever the moment, the folder then loads as the
// record of the last save that completed or of the one under way, exactly,
// and leaves nothing of the cut save behind.
//
// The writer is a child process (children/RecordWriter.cpp) that forks a
// process for each run of writes and kills it; each run announces the digest
// of each record before saving it. The test reads the folders the runs left
// as the app would and compares digests.
//
// The suite runs a bounded count; for a longer run set VEVU_KILL_WRITES (the
// scripted writes cut at every rename; the kinds come round every ten) and
// VEVU_KILL_ROUNDS (the kills at random moments). The figures of a run are
// the test's properties (--gtest_output=xml).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "storage/RecordFiles.hpp"
#include "storage/VaultFileStore.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint64_t kSeed = 20250610;
// The scripted writes that change the most files at once: thoughts deleted
// with and without their todos, a tag and a person deleted, a sync, an edit.
// (The random moments see every kind.)
constexpr int kWrites = 6;
constexpr int kRandomRounds = 30;
constexpr int kMostPauseMs = 250;

// The positive count the variable names; the suite's own otherwise.
int killRunLength(const char* variable, int suiteCount) {
    const char* given = std::getenv(variable);
    if (given == nullptr) return suiteCount;
    const std::string_view text(given);
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count > 0 ? count : suiteCount;
}

// What one run of writes printed, and how it ended.
struct WriterRun {
    std::string loaded;                    // the digest of what it loaded, "-" for no vault
    std::map<int, std::string> announced;  // save number -> digest of its record
    std::set<int> done;
    std::vector<std::string> end;  // its closing line's words: "cut", then numbers; or "end", ...

    [[nodiscard]] bool cut() const { return !end.empty() && end[0] == "cut"; }
    // The save under way when the run ended, or the last one done.
    [[nodiscard]] std::optional<int> lastSave() const {
        if (announced.empty()) return std::nullopt;
        return announced.rbegin()->first;
    }
    // What the folder held before save n.
    [[nodiscard]] std::string before(int n) const {
        const auto previous = announced.find(n - 1);
        return previous == announced.end() ? loaded : previous->second;
    }
};

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t space = std::min(line.find(' ', start), line.size());
        result.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    return result;
}

// The runs of the writer's output, in order. A run begins with its "loaded"
// line, or was killed before it (its "loaded" is then empty); those closed
// by a "cut" or "end" line carry it.
std::vector<WriterRun> parseRuns(const std::vector<std::string>& lines) {
    std::vector<WriterRun> runs;
    for (const std::string& line : lines) {
        const std::vector<std::string> said = words(line);
        if (said[0] == "loaded") {
            runs.push_back(WriterRun{said.at(1), {}, {}, {}});
            continue;
        }
        if (runs.empty() || !runs.back().end.empty()) runs.emplace_back();
        WriterRun& run = runs.back();
        if (said[0] == "done") {
            run.done.insert(std::stoi(said.at(1)));
        } else if (said[0] == "saving") {
            run.announced[std::stoi(said.at(1))] = said.at(2);
        } else if (said[0] == "cut" || said[0] == "end") {
            run.end = said;
        } else {
            ADD_FAILURE() << "the writer printed " << line;
        }
    }
    return runs;
}

class RecordCrashTest : public ::testing::Test {
protected:
    fixtures::TempFolder temp_;

    // The writer's output once it ended by itself.
    static std::vector<WriterRun> runWriter(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{VEVU_CHILD_RecordWriter};
        command.insert(command.end(), arguments.begin(), arguments.end());
        fixtures::Descriptor readEnd;
        fixtures::Descriptor writeEnd;
        fixtures::openPipe(readEnd, writeEnd);
        const pid_t pid = fixtures::spawnChild(command, writeEnd.get());
        writeEnd.reset();
        const std::vector<std::string> lines = fixtures::readLinesUntilClosed(readEnd.get(), 600s);
        const std::optional<int> status = fixtures::waitForExit(pid, 60s);
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the writer failed";
        return parseRuns(lines);
    }

    // The folder as the next launch loads it: the digest of the record it
    // reads as, "-" for no vault, "unreadable" for files that hold no whole
    // record. Nothing of a cut save may be left beside them.
    static std::string loadedDigest(const fs::path& folder) {
        VaultFileStore store(folder, std::nullopt);
        const std::optional<LoadedParts> loaded = store.load();
        for (const std::string& entry : fixtures::entryNames(folder)) {
            EXPECT_TRUE(entry.ends_with(".json")) << entry << " was left after loading";
        }
        if (!loaded) return "-";
        return fixtures::recordfiles::digestOf(*loaded).value_or("unreadable");
    }
};

TEST_F(RecordCrashTest, AKillRightAfterAnyRenameOfASaveLoadsAsThatSave) {
    const int writes = killRunLength("VEVU_KILL_WRITES", kWrites);
    const fs::path work = temp_ / "work";
    fs::create_directories(work);
    const std::vector<WriterRun> runs =
        runWriter({"renames", (temp_ / "base").string(), work.string(), std::to_string(kSeed), std::to_string(writes)});
    ASSERT_GE(runs.size(), static_cast<std::size_t>(2 + writes)) << "every save renames a file at least";

    // The runs that made the vault and every save in turn, uncut.
    const WriterRun& whole = runs[1];
    ASSERT_EQ(whole.done.size(), static_cast<std::size_t>(writes));
    // The folders each cut run starts from.
    EXPECT_EQ(loadedDigest(work / "after-0"), whole.loaded);
    for (int n = 1; n <= writes; ++n) {
        EXPECT_EQ(loadedDigest(work / ("after-" + std::to_string(n))), whole.announced.at(n)) << "save " << n;
    }

    std::set<int> savesCut;
    int otherLoads = 0;
    for (std::size_t i = 2; i < runs.size(); ++i) {
        const WriterRun& run = runs[i];
        ASSERT_EQ(run.end.size(), 3u);
        const int save = std::stoi(run.end[1]);
        SCOPED_TRACE("save " + run.end[1] + " cut after rename " + run.end[2]);
        ASSERT_TRUE(run.cut()) << "the save made as many renames as the same save before";
        ASSERT_EQ(run.announced.size(), 1u);
        ASSERT_TRUE(run.announced.contains(save));
        EXPECT_FALSE(run.done.contains(save));
        // Every rename of a save comes at or after its commit: the load
        // finishes what was begun.
        const std::string loaded = loadedDigest(work / ("cut-" + run.end[1] + "-" + run.end[2]));
        EXPECT_EQ(loaded, run.announced.at(save));
        if (loaded != run.announced.at(save)) ++otherLoads;
        savesCut.insert(save);
    }
    EXPECT_EQ(savesCut.size(), static_cast<std::size_t>(writes));
    RecordProperty("saves", writes);
    RecordProperty("kills", static_cast<int>(runs.size() - 2));
    RecordProperty("loads other than the new save", otherLoads);
}

TEST_F(RecordCrashTest, AKillAtARandomMomentLoadsAsThePreviousOrTheNewSave) {
    const int rounds = killRunLength("VEVU_KILL_ROUNDS", kRandomRounds);
    const fs::path folder = temp_ / "vault";
    const fs::path copies = temp_ / "cut";
    const std::uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<WriterRun> runs = runWriter({"moments", folder.string(), copies.string(), std::to_string(seed),
                                                   std::to_string(rounds), std::to_string(kMostPauseMs)});

    // The run that made the vault, then the rounds.
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(rounds) + 1);
    ASSERT_TRUE(runs[0].done.contains(0));
    std::string expected = runs[0].announced.at(0);
    int saves = 0;
    int cutSaves = 0;
    int otherLoads = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const WriterRun& run = runs[static_cast<std::size_t>(round) + 1];
        ASSERT_EQ(run.end, (std::vector<std::string>{"cut", std::to_string(round)}));
        // Each round is killed only once its first save began.
        EXPECT_EQ(run.loaded, expected) << "the round loaded what the last check loaded";
        std::set<std::string> allowed{expected};
        saves += static_cast<int>(run.announced.size());
        if (const std::optional<int> save = run.lastSave()) {
            allowed = {run.before(*save), run.announced.at(*save)};
            if (!run.done.contains(*save)) ++cutSaves;
        }
        const std::string loaded = loadedDigest(copies.string() + "-" + std::to_string(round));
        EXPECT_TRUE(allowed.contains(loaded)) << "the folder loads as " << loaded;
        if (!allowed.contains(loaded)) ++otherLoads;
        expected = loaded;
    }
    EXPECT_GE(saves, rounds);
    RecordProperty("kills", rounds);
    RecordProperty("saves begun", saves);
    RecordProperty("cut saves", cutSaves);
    RecordProperty("loads neither previous nor new", otherLoads);
}

}  // namespace
}  // namespace vevu
