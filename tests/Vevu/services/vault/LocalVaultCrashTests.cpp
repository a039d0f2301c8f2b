// A process saving its local vault through the store, killed with SIGKILL at
// random moments, again and again: each load afterwards gives the record of
// the last save that completed or of the one under way, whole, with no key
// damaged and no file kept aside or left half-written.
//
// The writer is a child process (children/VaultStoreWriter.cpp). The suite
// runs a bounded count; VEVU_KILL_ROUNDS asks for more rounds.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "LocalVaultFixtures.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using fixtures::localvault::recordText;
using fixtures::localvault::versionedRecord;

constexpr int kCrashRounds = 8;
constexpr int kCrashNotes = 300;
constexpr int kMostPauseMs = 1500;

// The positive count VEVU_KILL_ROUNDS names; the suite's own otherwise.
int crashRounds() {
    const char* given = std::getenv("VEVU_KILL_ROUNDS");
    if (given == nullptr) return kCrashRounds;
    const std::string_view text(given);
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count > 0 ? count : kCrashRounds;
}

// The last version a "done <version>" line reports.
std::optional<std::int64_t> lastSaved(const std::vector<std::string>& lines) {
    std::optional<std::int64_t> version;
    for (const std::string& line : lines) {
        if (line.starts_with("done ")) version = std::stoll(line.substr(5));
    }
    return version;
}

TEST(LocalVaultCrash, AKilledSaveLoadsAsTheLastSaveOrTheNextOneWhole) {
    fixtures::TempFolder data("vevu-vault-crash");
    {
        LocalVaultStore store(data.path());
        store.saveLater(versionedRecord(1, kCrashNotes));
        store.flush();
    }
    std::set<std::int64_t> allowed{1};
    std::mt19937 draw(std::random_device{}());
    const int rounds = crashRounds();
    int cutSaves = 0;
    std::int64_t savesDone = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int64_t first = *allowed.rbegin() + 1;
        fixtures::Descriptor readEnd;
        fixtures::Descriptor writeEnd;
        fixtures::openPipe(readEnd, writeEnd);
        const pid_t pid = fixtures::spawnChild(
            {VEVU_CHILD_VaultStoreWriter, data.path().string(), std::to_string(first), std::to_string(kCrashNotes)},
            writeEnd.get());
        writeEnd.reset();
        ASSERT_EQ(fixtures::readFirstLine(readEnd.get(), 30s), "ready");
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kMostPauseMs)(draw)));
        ::kill(pid, SIGKILL);
        const std::optional<int> status = fixtures::waitForExit(pid, 30s);
        ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << "the writer failed on its own";
        const std::optional<std::int64_t> saved = lastSaved(fixtures::readLinesUntilClosed(readEnd.get(), 30s));

        // The save under way when the kill came, or the last one done.
        if (saved) {
            savesDone += *saved - first + 1;
            allowed = {*saved, *saved + 1};
        } else {
            allowed.insert(first);
        }
        LocalVaultStore store(data.path());
        const std::optional<LocalVaultRecord> loaded = store.load();
        ASSERT_TRUE(loaded.has_value());
        std::optional<std::int64_t> version;
        for (const std::int64_t v : allowed) {
            if (recordText(*loaded) == recordText(versionedRecord(v, kCrashNotes))) version = v;
        }
        ASSERT_TRUE(version.has_value()) << "the folder holds neither the last save nor the next; damaged:"
                                         << loaded->damaged.size();
        if (saved && *version != *saved) ++cutSaves;
        for (const std::string& entry : fixtures::entryNames(data / "Vault")) {
            EXPECT_TRUE(entry.ends_with(".json")) << entry << " was left or kept aside";
        }
        allowed = {*version};
    }
    RecordProperty("kills", rounds);
    RecordProperty("saves done", std::to_string(savesDone));
    RecordProperty("loads of the save under way", cutSaves);
}

}  // namespace
}  // namespace vevu
