// The requests a desktop notification centre holds until they fall due,
// kept in one JSON file so that they survive the app: written whole and
// atomically, mode 0600 in a 0700 folder (titles and bodies are what the
// user wrote), read back when the app starts.
//
//     {"pending":[{"identifier":"vevu.local.td-1","addedAt":1765900800000,
//                  "content":{"title":"...","body":"...","userInfo":{...},"categoryIdentifier":"vevu.todo",
//                             "interruptionLevel":"timeSensitive","threadIdentifier":"...","defaultSound":true},
//                  "trigger":{"interval":600}}]}          // or {"calendar":{"year":2026,"month":12,...}}
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "reminders/NotificationCenter.hpp"

namespace vevu {

struct ScheduledNotification {
    NotificationRequest request;
    // When it was added: an interval trigger counts from here.
    double addedAtMs = 0;

    friend bool operator==(const ScheduledNotification&, const ScheduledNotification&) = default;
};

[[nodiscard]] std::string encodeScheduledNotifications(const std::vector<ScheduledNotification>& scheduled);

// The requests of the text. An entry that does not read as a request (a
// missing identifier, a trigger out of range) is left out and the others
// kept; text that is not JSON throws JSONParseError, JSON that is not such
// a file JSONDecodeError.
[[nodiscard]] std::vector<ScheduledNotification> decodeScheduledNotifications(std::string_view text);

// The file's requests; none when it does not exist. A damaged file is moved
// aside to "<name>.damaged" (nothing of it is logged) and gives none. The
// temporary files that killed writes of it left are removed first: the
// caller owns the file and reads it before it writes.
[[nodiscard]] std::vector<ScheduledNotification> loadScheduledNotifications(const std::filesystem::path& path);

// Writes the file atomically (removing what killed writes left). Throws
// files::FileError.
void saveScheduledNotifications(const std::filesystem::path& path, const std::vector<ScheduledNotification>& scheduled);

}  // namespace vevu
