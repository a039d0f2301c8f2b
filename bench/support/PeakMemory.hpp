// The peak resident memory of one stretch of a benchmark, on Linux: the
// kernel's high-water mark is set back to the current size at the start
// (clear_refs 5) and read at the end.
#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

namespace vevu::bench {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when missing.
inline double statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
    }
    return 0;
}

class PeakMemory {
public:
    // Hands freed memory back to the system first (malloc_trim also
    // releases free pages inside the heap), so that the stretch starts from
    // what is really held.
    PeakMemory() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        startKiB_ = statusKiB("VmRSS");
    }

    // How far resident memory rose above the start, in MiB.
    [[nodiscard]] double riseMiB() const { return (statusKiB("VmHWM") - startKiB_) / 1024; }

private:
    double startKiB_ = 0;
};

}  // namespace vevu::bench
