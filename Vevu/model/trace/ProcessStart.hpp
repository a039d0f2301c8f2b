// When this process started, on the wall clock: the boot time of
// /proc/stat ("btime", seconds since 1970) plus the start time of
// /proc/self/stat (field 22, clock ticks since boot).
#pragma once

#include <optional>
#include <string_view>

namespace vevu {

// Milliseconds since 1970; none when either file cannot be read or does not
// hold what it should.
[[nodiscard]] std::optional<double> readProcessStartMillis();

// The same from the two files' texts and the ticks per second
// (sysconf(_SC_CLK_TCK)). The process name in the stat line may hold
// spaces and parentheses: the fields are counted after its last ")".
[[nodiscard]] std::optional<double> processStartMillis(std::string_view selfStat, std::string_view systemStat,
                                                       long ticksPerSecond);

}  // namespace vevu
