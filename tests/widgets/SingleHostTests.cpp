// One host per user, as real processes: a start while the host runs hands
// its "--add" to the running host and ends at once; with nothing placed and
// nothing to add, the host ends at once too.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"
#include "widgets/WidgetPlacements.hpp"

namespace vevu {
namespace single_host_tests {

using namespace std::chrono_literals;
using widgets::PlacementFile;

class SingleHostTest : public ::testing::Test {
protected:
    SingleHostTest() {
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
    }

    // Starts the host with these arguments, its output thrown away.
    pid_t start(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{VEVU_WIDGETS_PROGRAM};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const fixtures::Descriptor nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        return fixtures::spawnChild(command, nowhere.get(), {.quietErrors = true});
    }
    // The cards the file lists once it lists `count`; false after the limit.
    bool waitForCards(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (PlacementFile(config / "vevu" / "widgets.json").read().placements.size() == count) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    static std::optional<int> exitCode(pid_t pid) {
        const std::optional<int> status = fixtures::waitForExit(pid, 30s);
        if (!status || !WIFEXITED(*status)) return std::nullopt;
        return WEXITSTATUS(*status);
    }

    fixtures::TempFolder root{"vevu-single-host"};
    std::filesystem::path runtime = root / "run";
    std::filesystem::path config = root / "config";
    std::string noBus = "unix:path=" + (root / "no-bus").string();
    fixtures::ScopedVariable runtimeFolder{"XDG_RUNTIME_DIR", runtime.string()};
    fixtures::ScopedVariable configHome{"XDG_CONFIG_HOME", config.string()};
    fixtures::ScopedVariable sessionBus{"DBUS_SESSION_BUS_ADDRESS", noBus};
    fixtures::ScopedVariable platform{"QT_QPA_PLATFORM", std::string("offscreen")};
};

TEST_F(SingleHostTest, ALaterStartHandsItsCardToTheRunningHostAndEnds) {
    const pid_t first = start({"--add", "quick"});
    ASSERT_TRUE(waitForCards(1));

    EXPECT_EQ(exitCode(start({"--add", "voice"})), std::optional<int>(0));
    EXPECT_TRUE(waitForCards(2)) << "the running host placed it";
    EXPECT_EQ(exitCode(start({})), std::optional<int>(0)) << "a plain start while the host runs ends too";
    EXPECT_FALSE(fixtures::waitForExit(first, 200ms)) << "the first host keeps running";
    const auto placements = PlacementFile(config / "vevu" / "widgets.json").read().placements;
    ASSERT_EQ(placements.size(), 2U);
    EXPECT_EQ(placements[1].kind, "VoiceVevuWidget");
    EXPECT_TRUE(std::filesystem::exists(config / "autostart" / "vevu-widgets.desktop"));
    fixtures::stopChild(first);

    // Restarted, it restores both and runs on.
    const pid_t again = start({});
    EXPECT_FALSE(fixtures::waitForExit(again, 2s)) << "two cards to show";
    fixtures::stopChild(again);
}

TEST_F(SingleHostTest, WithNothingPlacedAndNothingToAddTheHostEnds) {
    EXPECT_EQ(exitCode(start({})), std::optional<int>(0));
    EXPECT_FALSE(std::filesystem::exists(config / "vevu" / "widgets.json"));
    EXPECT_FALSE(std::filesystem::exists(config / "autostart" / "vevu-widgets.desktop"));
}

}  // namespace single_host_tests
}  // namespace vevu
