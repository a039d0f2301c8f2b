#pragma once

// Internal to the time layer: keeping ICU's default zone the zone the host
// is set to now. ICU reads the host's zone once and keeps it, but the app
// runs for days, across a move to another zone (a new TZ, or /etc/localtime
// pointed elsewhere by the system's settings).

#include <cstdint>
#include <optional>
#include <string>

namespace vevu::time::detail {

// What the host's zone is read from: the TZ variable and the link or file
// the system keeps the zone in. Equal stamps mean an unchanged setting; two
// system calls read one, cheap beside building a calendar.
struct HostZoneStamp {
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };

    std::optional<std::string> tz;
    std::optional<FileStamp> link;    // the path itself (the link, when it is one)
    std::optional<FileStamp> target;  // what the path leads to

    [[nodiscard]] static HostZoneStamp read(const char* zonePath);

    bool operator==(const HostZoneStamp&) const = default;
};

// Where the host's zone is kept.
inline constexpr const char* kHostZonePath = "/etc/localtime";

// Makes ICU's default zone the host's zone when the host's setting changed
// since the last call (or, on the first, since the process started).
// Otherwise the default stays as it is, also when the program set one of
// its own. Safe to call from any thread.
void followHostZone();

}  // namespace vevu::time::detail
