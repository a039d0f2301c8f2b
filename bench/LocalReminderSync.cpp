// Syncing the plan of local reminders into the desktop notification centre,
// as the app does after every change of the vault: 2,000 planned reminders
// (half within two hours on interval triggers, half later on calendar
// minutes; every other one completable, every fifth time-sensitive), with the
// centre's pending file and the settings file on disk.
//
// Counters (milliseconds, medians over the iterations):
//   BM_SyncIntoEmptyCentre
//     median_ms: a sync into an empty centre (2,000 requests added, the
//       pending file and the armed list written once each)
//     bare_median_ms: the in-run baseline, making the 2,000 requests and
//       writing them to one file atomically, without any comparing
//   BM_SyncSteadyState
//     median_ms: a sync of the same plan into the centre that holds it
//     bare_median_ms: the in-run baseline, reading the 2,000 pending
//       requests and making each planned reminder's request id and signature
//     disk_writes: files written by the steady-state syncs (must be 0)
//   ratio: median_ms / bare_median_ms
// Aim: the steady state under 20 ms.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/exec/ManualExecutor.hpp"
#include "platform/files/AtomicFile.hpp"
#include "reminders/DesktopNotificationCenter.hpp"
#include "reminders/LocalReminderRequest.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "reminders/PendingNotificationFile.hpp"
#include "storage/SettingsFile.hpp"
#include "support/Timing.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::median;
using bench::milliseconds;

constexpr std::size_t kReminders = 2000;
const double kNow = 1765900800000.0;  // 16 December 2025, 11:00 in New York

std::vector<LocalReminder> plan() {
    std::vector<LocalReminder> reminders;
    for (std::size_t i = 0; i < kReminders; ++i) {
        LocalReminder reminder;
        reminder.id = "todo-" + std::to_string(i);
        if (i % 3 == 0) reminder.noteId = "note-" + std::to_string(i);
        reminder.title = "Reminder number " + std::to_string(i);
        reminder.body = "Due today";
        const double minutes = i < kReminders / 2 ? static_cast<double>(i % 110 + 5) : 150.0 + static_cast<double>(i);
        reminder.fireAt = kNow + minutes * 60'000;
        reminder.completable = i % 2 == 0;
        reminder.timeSensitive = i % 5 == 0;
        reminders.push_back(reminder);
    }
    return reminders;
}

// One app's worth of reminder state over a folder.
struct Centre {
    explicit Centre(const std::filesystem::path& folder)
        : calendar("America/New_York"),
          center(main.port(), nullptr, settingsFor(folder)),
          defaults(folder / "settings.json"),
          scheduler(
              center, defaults, main.port(), [] { return kNow; }, [this] { return calendar; }) {}

    DesktopNotificationCenter::Settings settingsFor(const std::filesystem::path& folder) const {
        DesktopNotificationCenter::Settings settings;
        settings.pendingFile = folder / "notifications" / "pending.json";
        settings.now = [] { return kNow; };
        settings.calendar = [this] { return calendar; };
        settings.wakeByAlarm = false;
        return settings;
    }

    // Syncs and waits for the run to end; false unless it completed.
    bool sync(const std::vector<LocalReminder>& reminders) {
        std::optional<LocalReminderScheduler::SyncOutcome> outcome;
        scheduler.sync(reminders, [&](auto ended) { outcome = ended; });
        while (!outcome) (void)main.runPending();
        return outcome == LocalReminderScheduler::SyncOutcome::completed;
    }

    time::Calendar calendar;
    exec::ManualExecutor main;
    DesktopNotificationCenter center;
    SettingsFile defaults;
    LocalReminderScheduler scheduler;
};

// The file's identity and time of its last change: a write renames a new
// file over it.
std::string stamp(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "missing";
    return std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

void BM_SyncIntoEmptyCentre(benchmark::State& state) {
    const std::vector<LocalReminder> reminders = plan();
    const time::Calendar calendar("America/New_York");
    std::vector<double> ours, bare;
    bench::takeTurns(
        state,
        [&] {
            fixtures::TempFolder folder("vevu-bench-bare");
            const auto start = Clock::now();
            std::vector<ScheduledNotification> scheduled;
            for (const LocalReminder& reminder : reminders) {
                const auto trigger = LocalReminderTiming::trigger(reminder.fireAt / 1000, kNow / 1000);
                scheduled.push_back({*makeReminderRequest(reminder, *trigger, calendar), kNow});
            }
            saveScheduledNotifications(folder / "pending.json", scheduled);
            bare.push_back(milliseconds(Clock::now() - start));
        },
        [&] {
            fixtures::TempFolder folder("vevu-bench-sync");
            Centre centre(folder.path());
            const auto start = Clock::now();
            if (!centre.sync(reminders)) state.SkipWithError("the sync did not complete");
            ours.push_back(milliseconds(Clock::now() - start));
        });
    state.counters["median_ms"] = median(ours);
    state.counters["bare_median_ms"] = median(bare);
    state.counters["ratio"] = median(bare) > 0 ? median(ours) / median(bare) : 0;
}
BENCHMARK(BM_SyncIntoEmptyCentre)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SyncSteadyState(benchmark::State& state) {
    const std::vector<LocalReminder> reminders = plan();
    fixtures::TempFolder folder("vevu-bench-steady");
    Centre centre(folder.path());
    if (!centre.sync(reminders)) state.SkipWithError("the first sync did not complete");
    const auto pendingFile = folder / "notifications" / "pending.json";
    const auto settingsFile = folder / "settings.json";
    const std::string pendingBefore = stamp(pendingFile);
    const std::string settingsBefore = stamp(settingsFile);

    std::vector<double> ours, bare;
    bench::takeTurns(
        state,
        [&] {
            const auto start = Clock::now();
            std::optional<std::vector<NotificationRequest>> pending;
            centre.center.pendingRequests([&](std::vector<NotificationRequest> got) { pending = std::move(got); });
            while (!pending) (void)centre.main.runPending();
            std::unordered_set<std::string> seen;
            for (const NotificationRequest& request : *pending) seen.insert(request.identifier);
            std::size_t found = 0;
            for (const LocalReminder& reminder : reminders) {
                if (seen.contains(reminder.requestId())) ++found;
                benchmark::DoNotOptimize(reminder.armSignature());
            }
            benchmark::DoNotOptimize(found);
            bare.push_back(milliseconds(Clock::now() - start));
        },
        [&] {
            const auto start = Clock::now();
            if (!centre.sync(reminders)) state.SkipWithError("the sync did not complete");
            ours.push_back(milliseconds(Clock::now() - start));
        });
    const int writes = (stamp(pendingFile) != pendingBefore ? 1 : 0) + (stamp(settingsFile) != settingsBefore ? 1 : 0);
    state.counters["median_ms"] = median(ours);
    state.counters["bare_median_ms"] = median(bare);
    state.counters["ratio"] = median(bare) > 0 ? median(ours) / median(bare) : 0;
    state.counters["disk_writes"] = writes;
}
BENCHMARK(BM_SyncSteadyState)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
