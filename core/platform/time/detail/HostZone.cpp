#include "platform/time/detail/HostZone.hpp"

#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include <unicode/timezone.h>

namespace vevu::time::detail {

namespace {

std::optional<HostZoneStamp::FileStamp> fileStamp(const struct stat& status) {
    return HostZoneStamp::FileStamp{
        .device = static_cast<std::uint64_t>(status.st_dev),
        .inode = static_cast<std::uint64_t>(status.st_ino),
        .size = static_cast<std::int64_t>(status.st_size),
        .modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec),
        .modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec),
    };
}

// The coarse clock is read without a system call; its few milliseconds of
// grain are nothing beside the look interval.
double monotonicMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Watch {
    Watch() : host(kHostZonePath, monotonicMs()) {}

    std::mutex lock;
    HostZoneWatch host;
};

// Taken while the program loads, before any zone is read: a change made
// after that and before the first calendar is then seen too.
Watch& watch() {
    static Watch instance;
    return instance;
}

[[maybe_unused]] const bool watchStartsAtLoad = (watch(), true);

}  // namespace

HostZoneStamp HostZoneStamp::read(const char* zonePath) {
    HostZoneStamp stamp;
    if (const char* tz = std::getenv("TZ")) stamp.tz = std::string(tz);
    struct stat status {};
    if (::lstat(zonePath, &status) == 0) stamp.link = fileStamp(status);
    if (::stat(zonePath, &status) == 0) stamp.target = fileStamp(status);
    return stamp;
}

HostZoneWatch::HostZoneWatch(std::string zonePath, double monotonicMs)
    : zonePath_(std::move(zonePath)), seen_(HostZoneStamp::read(zonePath_.c_str())), fileLookedAtMs_(monotonicMs) {}

bool HostZoneWatch::changed(double monotonicMs) {
    // A clock that went back (another clock passed in) looks again rather
    // than never.
    const double sinceLook = monotonicMs - fileLookedAtMs_;
    if (tzIsSeen() && sinceLook >= 0 && sinceLook < kZoneFileLookIntervalMs) return false;
    HostZoneStamp now = HostZoneStamp::read(zonePath_.c_str());
    fileLookedAtMs_ = monotonicMs;
    if (now == seen_) return false;
    seen_ = std::move(now);
    return true;
}

bool HostZoneWatch::tzIsSeen() const {
    const char* tz = std::getenv("TZ");
    if (!tz || !seen_.tz) return !tz && !seen_.tz;
    return std::strcmp(tz, seen_.tz->c_str()) == 0;
}

void followHostZone() {
    Watch& state = watch();
    const std::lock_guard guard(state.lock);
    if (!state.host.changed(monotonicMs())) return;
    // ICU's own first reading of the host goes through the same unguarded
    // routine: it is over once a default exists, and the lock above keeps
    // these readings apart.
    const std::unique_ptr<icu::TimeZone> settled(icu::TimeZone::createDefault());
    // detectHostTimeZone drops ICU's remembered host setting and reads TZ
    // and the zone link afresh.
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}

}  // namespace vevu::time::detail
