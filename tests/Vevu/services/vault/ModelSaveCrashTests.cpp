// A process that keeps its vault through the model (children/ModelSaver.cpp)
// is killed with SIGKILL at random moments while it saves, round after
// round, and restarted on what it left. Every restart must find a vault that
// loads whole, at least at the revision it last waited for, and every
// attachment that the loaded vault keeps without its contents must have its
// sealed file: the files are written before the vault that leaves them out.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/AttachmentFileStore.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace model_save_crash_tests {

using namespace std::chrono_literals;

// Starts a saver on the folder and gives the revision it loaded once it
// has saved and waited for that save.
std::int64_t startSaver(const std::filesystem::path& folder, pid_t& pid) {
    fixtures::Descriptor readEnd, writeEnd;
    fixtures::openPipe(readEnd, writeEnd);
    pid = fixtures::spawnChild({VEVU_CHILD_ModelSaver, folder.string()}, writeEnd.get());
    writeEnd.reset();
    const std::string line = fixtures::readFirstLine(readEnd.get(), 60s);
    EXPECT_TRUE(line.starts_with("ready ")) << line;
    return std::stoll(line.substr(6));
}

TEST(ModelSaveCrash, AKilledSaverAlwaysLeavesAVaultThatLoadsWithTheFilesItsRowsNeed) {
    const fixtures::TempFolder data("vevu-model-crash");
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> pauseMs(0, 150);
    std::int64_t waitedFor = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t pid = -1;
        const std::int64_t loaded = startSaver(data.path(), pid);
        EXPECT_GE(loaded, waitedFor);
        waitedFor = loaded;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
        ::kill(pid, SIGKILL);
        ASSERT_TRUE(fixtures::waitForExit(pid, 20s));

        const std::optional<LocalVaultRecord> record = LocalVaultStore(data.path()).load();
        ASSERT_TRUE(record && record->snapshot);
        EXPECT_TRUE(record->damaged.empty());
        EXPECT_GE(record->snapshot->revision, waitedFor);
        const AttachmentFileStore files(data / "Files");
        for (const JSONValue& row : record->snapshot->rawAttachments) {
            const std::string* id = AttachmentBlobs::rawId(row);
            ASSERT_NE(id, nullptr);
            if (!AttachmentBlobs::hasCiphertext(row)) {
                EXPECT_TRUE(files.read(*id)) << *id;
            }
        }
    }
    EXPECT_GT(waitedFor, 0);
}

}  // namespace model_save_crash_tests
}  // namespace vevu
