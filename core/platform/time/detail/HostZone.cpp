#include "platform/time/detail/HostZone.hpp"

#include <sys/stat.h>

#include <cstdlib>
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

struct Watch {
    Watch() : seen(HostZoneStamp::read(kHostZonePath)) {}

    std::mutex lock;
    HostZoneStamp seen;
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

void followHostZone() {
    Watch& state = watch();
    const std::lock_guard guard(state.lock);
    HostZoneStamp now = HostZoneStamp::read(kHostZonePath);
    if (now == state.seen) return;
    state.seen = std::move(now);
    // ICU's own first reading of the host goes through the same unguarded
    // routine: it is over once a default exists, and the lock above keeps
    // these readings apart.
    const std::unique_ptr<icu::TimeZone> settled(icu::TimeZone::createDefault());
    // detectHostTimeZone drops ICU's remembered host setting and reads TZ
    // and the zone link afresh.
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}

}  // namespace vevu::time::detail
