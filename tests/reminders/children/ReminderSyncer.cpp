// The child process of the kill tests, which kill it at random moments of a
// sync. It syncs a plan of reminders into a desktop notification centre over
// the folder's pending file, with the armed list in the folder's settings
// file, as the app does at launch:
//
//   ReminderSyncer <folder> <plan> <reminders> <now ms> <shift ms> <linger ms>
//       plans that many reminders "td-<plan>-<i>", the i-th (i + 1) minutes after now plus
//       the shift (the later half beyond two hours, on calendar minutes),
//       prints "ready", syncs, prints "done" once the run completed, and
//       goes on running for the linger time, as the app goes on after a
//       sync.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/exec/ManualExecutor.hpp"
#include "reminders/DesktopNotificationCenter.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "storage/SettingsFile.hpp"

namespace {

using namespace vevu;

void say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, text.data(), text.size());
}

std::vector<LocalReminder> plan(const std::string& name, std::size_t count, double nowMs, double shiftMs) {
    std::vector<LocalReminder> reminders;
    for (std::size_t i = 0; i < count; ++i) {
        LocalReminder reminder;
        reminder.id = "td-" + name + "-" + std::to_string(i);
        reminder.title = "Reminder " + std::to_string(i);
        reminder.body = "Body";
        reminder.fireAt = nowMs + shiftMs + 60'000.0 * static_cast<double>(i + 1) * (i * 2 < count ? 1 : 4);
        reminder.completable = i % 2 == 0;
        reminders.push_back(reminder);
    }
    return reminders;
}

int sync(const std::string& folder, const std::string& name, std::size_t count, double nowMs, double shiftMs,
         double lingerMs) {
    exec::ManualExecutor main;
    const time::Calendar calendar("America/New_York");
    DesktopNotificationCenter::Settings settings;
    settings.pendingFile = folder + "/notifications/pending.json";
    settings.now = [nowMs] { return nowMs; };
    settings.calendar = [calendar] { return calendar; };
    settings.wakeByAlarm = false;
    DesktopNotificationCenter center(main.port(), nullptr, settings);
    SettingsFile defaults(folder + "/settings.json");
    LocalReminderScheduler scheduler(center, defaults, main.port(), settings.now, settings.calendar);
    say("ready");
    std::optional<LocalReminderScheduler::SyncOutcome> outcome;
    scheduler.sync(plan(name, count, nowMs, shiftMs), [&](auto ended) { outcome = ended; });
    if (!main.runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(60))) return 2;
    if (outcome != LocalReminderScheduler::SyncOutcome::completed) return 3;
    say("done");
    main.runFor(std::chrono::milliseconds(static_cast<long>(lingerMs)));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) return 64;
    const double lingerMs = std::stod(argv[6]);
    if (!(lingerMs >= 0 && lingerMs <= 60'000)) return 64;
    return sync(argv[1], argv[2], std::stoul(argv[3]), std::stod(argv[4]), std::stod(argv[5]), lingerMs);
}
