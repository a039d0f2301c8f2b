// Runs every shape (or those whose reader or name contains an argument) at
// 10 KB, 100 KB and 1 MB and prints the time per reading and the growth per
// tenfold. Growth above 25x per tenfold is flagged: linear work grows 10x and
// n log n about 13x, so 25x leaves room for a loaded machine's noise but not
// for quadratic work (100x). A shape whose 100 KB reading already takes more
// than a few seconds and grows too fast is not run at 1 MB.
#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Scaling.hpp"

namespace {

using vevu::scaling::Shape;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSizes[] = {10'000, 100'000, 1'000'000};
constexpr double kFlagGrowth = 25.0;
constexpr double kSlowReading = 3.0;  // seconds at 100 KB beyond which 1 MB is projected, not run

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seconds per reading: one untimed reading first, so that the memory the
// reading needs is already the process's; then small readings are repeated
// for at least 20 ms; the best of three rounds (one round once a reading
// takes a second).
double secondsPerReading(const Shape& shape, const std::string& input) {
    shape.read(input);
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 3; ++round) {
        int readings = 0;
        const Clock::time_point start = Clock::now();
        do {
            shape.read(input);
            ++readings;
        } while (secondsSince(start) < 0.02);
        best = std::min(best, secondsSince(start) / readings);
        if (best >= 1.0) break;
    }
    return best;
}

std::string shown(double seconds) {
    char text[32];
    if (seconds < 1e-3) {
        std::snprintf(text, sizeof text, "%7.1f us", seconds * 1e6);
    } else if (seconds < 1.0) {
        std::snprintf(text, sizeof text, "%7.2f ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%7.2f s ", seconds);
    }
    return text;
}

bool wanted(const Shape& shape, int argc, char** argv) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i) {
        const std::string filter = argv[i];
        if (shape.reader.find(filter) != std::string::npos || shape.name.find(filter) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// One line: the times, the growth per tenfold, and a flag. True when flagged.
bool report(const Shape& shape) {
    std::vector<double> times;
    std::string line;
    for (const std::size_t size : kSizes) {
        if (times.size() == 2 && times[1] > kSlowReading && times[1] / times[0] > kFlagGrowth) break;
        const std::string input = shape.make(size);
        times.push_back(secondsPerReading(shape, input));
        line += shown(times.back()) + "  ";
    }
    if (times.size() < 3) line += "  (not run)  ";
    bool flagged = false;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double growth = times[i - 1] > 0 ? times[i] / times[i - 1] : 0;
        char text[24];
        std::snprintf(text, sizeof text, "%7.1fx", growth);
        line += text;
        flagged = flagged || growth > kFlagGrowth;
    }
    if (times.size() < 3) line += "         ";
    std::printf("%-16s %-44s %s%s\n", shape.reader.c_str(), shape.name.c_str(), line.c_str(), flagged ? "  FLAG" : "");
    std::fflush(stdout);
    return flagged;
}

}  // namespace

// Freed memory stays with the process. Left to itself, malloc hands blocks
// above its mapping threshold (at most 32 MB) back to the kernel on every
// free, so a 1 MB reading would pay for faulting its memory in afresh each
// time while the 100 KB reading reuses its own: on a virtual machine whose
// page faults are slow that alone reads as 100x growth per tenfold. The
// program measures the readers' work, not the machine's paging; set
// SCALING_SYSTEM_MALLOC to see what the paging costs on top.
void keepFreedMemory() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

int main(int argc, char** argv) {
    if (std::getenv("SCALING_SYSTEM_MALLOC") == nullptr) keepFreedMemory();
    std::vector<Shape> shapes = vevu::scaling::recordShapes();
    for (auto more : {vevu::scaling::richTextShapes(), vevu::scaling::captureShapes(), vevu::scaling::peopleShapes(),
                      vevu::scaling::notificationShapes(), vevu::scaling::inletShapes(),
                      vevu::scaling::localVaultShapes(), vevu::scaling::launchShapes()}) {
        shapes.insert(shapes.end(), more.begin(), more.end());
    }
    std::printf("%-16s %-44s %10s  %10s  %10s   %7s %8s\n", "reader", "shape", "10 KB", "100 KB", "1 MB", "100K/10K",
                "1M/100K");
    int flagged = 0;
    const Clock::time_point start = Clock::now();
    for (const Shape& shape : shapes) {
        if (wanted(shape, argc, argv) && report(shape)) ++flagged;
    }
    std::printf("\n%d flagged (growth over %.0fx per tenfold); %.1f s in all\n", flagged, kFlagGrowth,
                secondsSince(start));
    // Other benchmarks run after this one in scripts/bench: the count above is
    // the answer, not the exit status.
    return 0;
}
