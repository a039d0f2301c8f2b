// The peak resident memory of one stretch of a benchmark, on Linux: the
// kernel's high-water mark is set back to the current size at the start
// (clear_refs 5) and read at the end.
#pragma once

#include <dlfcn.h>
#include <malloc.h>

#include <cstddef>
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

// Hands the memory the program freed back to the system, so that what
// follows starts from fresh pages. jemalloc, when the program allocates with
// it, keeps freed pages for reuse until told to purge them; glibc's
// malloc_trim also releases free pages inside its heap.
inline void releaseFreeMemory() {
    using Control = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
    if (auto* control = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"))) {
        control("arena.4096.purge", nullptr, nullptr, nullptr, 0);  // 4096: every arena
    }
    malloc_trim(0);
}

class PeakMemory {
public:
    // Hands freed memory back to the system first, so that the stretch
    // starts from what is really held.
    PeakMemory() {
        releaseFreeMemory();
        std::ofstream("/proc/self/clear_refs") << "5";
        startKiB_ = statusKiB("VmRSS");
    }

    // How far resident memory rose above the start, in MiB.
    [[nodiscard]] double riseMiB() const { return (statusKiB("VmHWM") - startKiB_) / 1024; }

private:
    double startKiB_ = 0;
};

}  // namespace vevu::bench
