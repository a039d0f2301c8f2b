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
// the system keeps the zone in. Equal stamps mean an unchanged setting.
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

// How long a look at the host's zone file holds. Looking costs two system
// calls, more than a calendar's whole work (several microseconds each on a
// busy machine), and the app asks for the current calendar at every local
// request; a move of the host to another zone is rare and a second late is
// soon enough.
inline constexpr double kZoneFileLookIntervalMs = 1000;

// Tells when the host's zone setting changes. TZ is compared at every look
// (reading the environment costs no system call), so a program or test that
// sets it is followed at once; the zone file is looked at again only once
// kZoneFileLookIntervalMs have passed since it last was.
class HostZoneWatch {
public:
    // Takes the setting as it is now, at `monotonicMs` (any steady clock in
    // milliseconds, the same for every look).
    HostZoneWatch(std::string zonePath, double monotonicMs);

    // Whether the setting differs from the one last seen; the new one is
    // seen from then on.
    [[nodiscard]] bool changed(double monotonicMs);

private:
    [[nodiscard]] bool tzIsSeen() const;

    std::string zonePath_;
    HostZoneStamp seen_;
    double fileLookedAtMs_;
};

// Where the host's zone is kept.
inline constexpr const char* kHostZonePath = "/etc/localtime";

// Makes ICU's default zone the host's zone when the host's setting changed
// since the last call (or, on the first, since the process started): a new
// TZ at once, a change of the zone file within kZoneFileLookIntervalMs.
// Otherwise the default stays as it is, also when the program set one of
// its own. Safe to call from any thread.
void followHostZone();

}  // namespace vevu::time::detail
