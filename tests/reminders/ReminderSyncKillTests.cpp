#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ReminderTestSupport.hpp"
#include "reminders/LocalReminderRequest.hpp"
#include "reminders/LocalReminderReset.hpp"
#include "reminders/PendingNotificationFile.hpp"
#include "storage/SettingsFile.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using fixtures::reminders::nowMs;

constexpr std::size_t kReminders = 300;
constexpr int kRounds = 10;

class ReminderSyncKillTest : public ::testing::Test {
protected:
    fixtures::TempFolder folder{"vevu-reminder-kill"};
    std::mt19937 random{std::random_device{}()};

    // Starts a sync of the named plan in a child and kills it `pause` after
    // it is ready, or lets it finish when there is none: then gives how long
    // the sync took.
    std::optional<std::chrono::microseconds> runChild(const std::string& plan, double shiftMs,
                                                      std::optional<std::chrono::microseconds> pause) {
        fixtures::Descriptor readEnd, writeEnd;
        fixtures::openPipe(readEnd, writeEnd);
        const pid_t pid =
            fixtures::spawnChild({VEVU_CHILD_ReminderSyncer, folder.path().string(), plan, std::to_string(kReminders),
                                  std::to_string(nowMs), std::to_string(shiftMs), pause ? "20000" : "0"},
                                 writeEnd.get());
        writeEnd.reset();
        EXPECT_EQ(fixtures::readFirstLine(readEnd.get(), 20s), "ready");
        const auto ready = std::chrono::steady_clock::now();
        if (pause) {
            std::this_thread::sleep_for(*pause);
            ::kill(pid, SIGKILL);
            (void)fixtures::waitForExit(pid, 20s);
            return std::nullopt;
        }
        const bool done = fixtures::readFirstLine(readEnd.get(), 60s) == "done";
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - ready);
        EXPECT_EQ(fixtures::waitForExit(pid, 20s), 0);
        if (!done) return std::nullopt;
        return took;
    }

    [[nodiscard]] std::set<std::string> pendingOnDisk() const {
        std::set<std::string> ids;
        for (const auto& entry : loadScheduledNotifications(folder / "notifications" / "pending.json")) {
            ids.insert(entry.request.identifier);
        }
        return ids;
    }

    [[nodiscard]] std::vector<std::string> armed() const {
        SettingsFile settings(folder / "settings.json");
        return settings.get<std::vector<std::string>>(LocalReminderReset::armedKey)
            .value_or(std::vector<std::string>{});
    }
};

TEST_F(ReminderSyncKillTest, AKilledSyncNeverLeavesAnArmedReminderThatIsPendingNowhere) {
    // How long a whole sync takes here, to spread the kills over it and as
    // long again after it, while the child goes on as the app would.
    const auto whole = runChild("first", 0, std::nullopt);
    ASSERT_TRUE(whole.has_value());

    // Each round plans reminders of new ids (and moves them), so that what a
    // run arms is never pending from an earlier one.
    std::string plan;
    double shiftMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        plan = std::to_string(round % 3);
        shiftMs = 10'000.0 * round;
        const auto pause =
            std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(0, 2 * whole->count())(random));
        (void)runChild(plan, shiftMs, pause);
        const std::set<std::string> pending = pendingOnDisk();
        for (const std::string& element : armed()) {
            EXPECT_TRUE(pending.contains(std::string(armedIdPart(element)))) << element << " is armed but not pending";
        }
    }

    // Restarted and synced again: every planned reminder is pending and
    // armed at its time.
    ASSERT_TRUE(runChild(plan, shiftMs, std::nullopt));
    const std::set<std::string> pending = pendingOnDisk();
    const auto armedNow = armed();
    const std::set<std::string> signatures(armedNow.begin(), armedNow.end());
    EXPECT_EQ(pending.size(), kReminders);
    for (std::size_t i = 0; i < kReminders; ++i) {
        const std::string id = "vevu.local.td-" + plan + "-" + std::to_string(i);
        EXPECT_TRUE(pending.contains(id)) << i;
        const double fireAt = nowMs + shiftMs + 60'000.0 * static_cast<double>(i + 1) * (i * 2 < kReminders ? 1 : 4);
        EXPECT_TRUE(signatures.contains(armSignatureOf(id, fireAt / 1000))) << i;
    }
}

}  // namespace
}  // namespace vevu
