// What an app model in a benchmark runs on: a main executor the benchmark
// turns by hand, the system clock, settings in memory and a reminder centre
// over a fake notification centre (the zone pinned to New York).
#pragma once

#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "reminders/LocalReminderCenter.hpp"
#include "reminders/LocalReminderScheduler.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu::bench {

struct ModelRuntime {
    exec::ManualExecutor main;
    SystemClock clock;
    MemorySettingsStore settings;
    fixtures::FakeNotificationCenter notifications{main.port()};
    LocalReminderScheduler scheduler{notifications, settings, main.port(), [] { return 0.0; },
                                     [] { return fixtures::newYork(); }};
    LocalReminderCenter reminders{notifications, settings, scheduler, main.port()};
    async::Runtime runtime{main.port(), clock};
};

}  // namespace vevu::bench
