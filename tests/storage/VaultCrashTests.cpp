// A process killed in the middle of large saves and migrations, again and
// again: the folder holds the last save or the next one, every part file of
// the same one, whole, and it holds a vault only once a migration wrote every
// file.
//
// The writer is a child process (children/VaultWriter.cpp) started with
// posix_spawn and killed with SIGKILL after a random pause; the test then
// loads the folder it left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "storage/VaultFileStore.hpp"
#include "storage/VaultStoreTestSupport.hpp"
#include "storage/VersionedVault.hpp"

extern char** environ;

namespace vevu {
namespace {

using namespace fixtures::vaultfiles;
using Versions = std::set<std::int64_t>;

constexpr std::size_t kCrashNotes = 300;
constexpr int kRounds = 8;

// A running child whose standard output the test reads.
class Child {
public:
    explicit Child(const std::vector<std::string>& arguments) {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int error = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        output_ = pipeEnds[0];
        if (error != 0) throw std::runtime_error("posix_spawn");
    }
    ~Child() {
        if (pid_ > 0) kill();
        ::close(output_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line the child printed; "" once it closed its output.
    std::string readLine() {
        std::string line;
        char c = 0;
        while (::read(output_, &c, 1) == 1 && c != '\n') line.push_back(c);
        return line;
    }

    // Kills the child (a no-op when it already ended) and returns every line
    // it printed that was not read yet.
    std::vector<std::string> kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        std::vector<std::string> lines;
        for (std::string line = readLine(); !line.empty(); line = readLine()) lines.push_back(line);
        return lines;
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
};

// The last version a "done <version>" line reports.
std::optional<std::int64_t> lastDone(const std::vector<std::string>& lines) {
    std::optional<std::int64_t> version;
    for (const std::string& line : lines) {
        if (line.starts_with("done ")) version = std::stoll(line.substr(5));
    }
    return version;
}

std::string describe(const Versions& versions) {
    std::string text;
    for (const std::int64_t v : versions) text += std::to_string(v) + " ";
    return text;
}

class VaultCrashTest : public VaultStoreTest {
protected:
    VaultCrashTest() : random_(std::random_device{}()) {}

    std::chrono::milliseconds pause(int most) {
        return std::chrono::milliseconds(std::uniform_int_distribution<int>(0, most)(random_));
    }

    // Loads the folder as the next launch would and checks every part file:
    // all of one allowed version.
    void expectWholeVault(const std::optional<LoadedParts>& loaded, const Versions& allowed) {
        ASSERT_TRUE(loaded.has_value());
        Versions versions;
        for (const std::string& name : partNames()) {
            const auto part = loaded->find(name);
            ASSERT_NE(part, loaded->end()) << name << " is missing";
            const PartVersion found = versionOf(name, part->second, kCrashNotes);
            EXPECT_EQ(found.problem, "") << name;
            if (found.version) {
                EXPECT_TRUE(allowed.contains(*found.version))
                    << name << " holds version " << *found.version << ", allowed: " << describe(allowed);
                versions.insert(*found.version);
            }
        }
        EXPECT_EQ(versions.size(), 1u) << "the files hold versions " << describe(versions);
        EXPECT_EQ(loaded->size(), partNames().size());
        for (const std::string& entry : fixtures::entryNames(folder_)) {
            EXPECT_TRUE(entry.ends_with(".json")) << entry << " was left after loading";
        }
    }

    std::mt19937 random_;
};

TEST_F(VaultCrashTest, AKilledSaveLeavesEveryFileWholeWithTheLastOrTheNextVersion) {
    {
        VaultFileStore store(folder_, std::nullopt);
        ASSERT_TRUE(store.save(versionParts(1, kCrashNotes)));
    }
    Versions allowed{1};
    for (int round = 0; round < kRounds; ++round) {
        const std::int64_t first = *allowed.rbegin() + 1;
        Child child(
            {VEVU_CHILD_VaultWriter, "save", folder_.string(), std::to_string(kCrashNotes), std::to_string(first)});
        ASSERT_EQ(child.readLine(), "ready");
        std::this_thread::sleep_for(pause(1500));
        const std::optional<std::int64_t> done = lastDone(child.kill());

        // Each file holds the last completed save or the one under way.
        if (done) {
            allowed = {*done, *done + 1};
        } else {
            allowed.insert(first);
        }
        VaultFileStore store(folder_, std::nullopt);
        SCOPED_TRACE("round " + std::to_string(round));
        expectWholeVault(store.load(), allowed);
    }
}

TEST_F(VaultCrashTest, AKilledMigrationLeavesTheLegacyFileAndNoHeadUnlessEveryFileWasWritten) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int64_t version = 100 + round;
        const std::string legacy = legacyDocument(version, kCrashNotes);
        fixtures::writeText(legacy_, legacy);
        if (fs::exists(fileOf("head"))) {
            // Newer than the head a previous round left: migrated again.
            fs::last_write_time(legacy_, fs::last_write_time(fileOf("head")) + std::chrono::milliseconds(1));
        }

        Child child({VEVU_CHILD_VaultWriter, "migrate", folder_.string(), legacy_.string()});
        ASSERT_EQ(child.readLine(), "ready");
        std::this_thread::sleep_for(pause(1500));
        const bool migrated = lastDone(child.kill()) == version;

        VaultFileStore store(folder_, legacy_);
        const std::optional<LoadedParts> loaded = store.load();
        if (loaded) {
            // The head is written last: once it is there, so is every file.
            expectWholeVault(loaded, {version});
            EXPECT_FALSE(fs::exists(legacy_));
        } else {
            EXPECT_FALSE(migrated);
            EXPECT_EQ(store.loadLegacy(), legacy) << "the next launch migrates again";
            if (fs::exists(fileOf("head"))) {
                const PartVersion head = versionOf("head", fixtures::readText(fileOf("head")), kCrashNotes);
                EXPECT_LT(head.version.value_or(version), version) << "only an older head may remain";
            }
        }
    }
}

}  // namespace
}  // namespace vevu
