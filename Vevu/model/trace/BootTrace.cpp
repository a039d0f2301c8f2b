#include "Vevu/model/trace/BootTrace.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "Vevu/model/trace/ProcessStart.hpp"
#include "model/NumberConversion.hpp"
#include "platform/log/Log.hpp"

namespace vevu {
namespace {

constexpr log::Logger kBootLog("boot");

// The process start, read once for the whole process.
std::optional<double> kernelProcessStart() {
    static const std::optional<double> start = readProcessStartMillis();
    return start;
}

// Milliseconds cut toward zero, held at the ends of the 64-bit range (a
// clock set far off must not overflow the conversion).
std::int64_t wholeMilliseconds(double millis) {
    if (std::isnan(millis)) return 0;
    if (const auto whole = int64TowardZero(millis)) return *whole;
    return millis < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

}  // namespace

BootTrace::BootTrace(const Clock& clock) : BootTrace(clock, kernelProcessStart()) {}

BootTrace::BootTrace(const Clock& clock, std::optional<double> processStartMillis)
    : clock_(clock), processStart_(processStartMillis) {}

double BootTrace::processStart() {
    if (!processStart_) processStart_ = clock_.nowMillis();
    return *processStart_;
}

double BootTrace::bootTraceCutoff() {
    if (!cutoff_) cutoff_ = processStart() + windowMillis;
    return *cutoff_;
}

void BootTrace::reopenWindow() { cutoff_ = clock_.nowMillis() + windowMillis; }

bool BootTrace::windowOpen() { return clock_.nowMillis() < bootTraceCutoff(); }

std::int64_t BootTrace::bootElapsedMilliseconds() { return wholeMilliseconds(clock_.nowMillis() - processStart()); }

void BootTrace::bootMark(BootLabel label, std::string_view detail) {
    if (!windowOpen()) return;
    std::string line(label.text());
    line.append(" at +").append(std::to_string(bootElapsedMilliseconds())).append("ms ").append(detail);
    kBootLog.notice(line);
}

void BootTrace::bootIntervalEnd(BootLabel label, BootInterval& interval) noexcept {
    interval.open = false;
    try {
        if (!windowOpen()) return;
        const std::int64_t took = wholeMilliseconds(clock_.nowMillis() - interval.startMillis);
        std::string line(label.text());
        line.append(" took ").append(std::to_string(took)).append("ms, done at +");
        line.append(std::to_string(bootElapsedMilliseconds())).append("ms");
        kBootLog.notice(line);
    } catch (...) {
        // A line that cannot be written (no memory) is left out: the trace
        // never changes a step's outcome.
    }
}

}  // namespace vevu
