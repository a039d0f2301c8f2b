/*
 * Keeps the scheduled notifications in a file as one JSON object whose "pending" array holds an
 * object for each. The encode and decode functions mirror each other, so a key changed on one side
 * has to change on the other. Damage is handled at two levels: an entry that does not decode is
 * left out and the others are kept, while a text that is not JSON or has no such array is moved
 * aside and loads as an empty list. Loading reports these problems only in the log, whereas an
 * exception thrown while saving reaches the caller.
 */
#include "reminders/PendingNotificationFile.hpp"

#include <cerrno>
#include <cstddef>
#include <string>
#include <system_error>
#include <utility>

#include "model/JSONErrors.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/TemporaryFiles.hpp"
#include "reminders/NotificationLog.hpp"

namespace vevu {
namespace {

// Stored names of the interruption levels. Only this first one is compared when reading; any other
// text counts as active.
constexpr std::string_view timeSensitiveName = "timeSensitive";
constexpr std::string_view activeName = "active";

// The single key, "interval" or "calendar", tells decodeTrigger which alternative was stored.
JSONValue encodeTrigger(const NotificationTrigger& trigger) {
    if (const auto* interval = std::get_if<IntervalTrigger>(&trigger)) {
        return JSONObject{{"interval", JSONValue(interval->seconds)}};
    }
    const auto& at = std::get<CalendarTrigger>(trigger);
    return JSONObject{{"calendar", JSONObject{{"year", JSONValue(at.year)},
                                              {"month", JSONValue(at.month)},
                                              {"day", JSONValue(at.day)},
                                              {"hour", JSONValue(at.hour)},
                                              {"minute", JSONValue(at.minute)}}}};
}

JSONValue encodeContent(const NotificationContent& content) {
    return JSONObject{
        {"title", JSONValue(content.title)},
        {"body", JSONValue(content.body)},
        {"userInfo", JSONValue(content.userInfo)},
        {"categoryIdentifier", JSONValue(content.categoryIdentifier)},
        {"interruptionLevel",
         JSONValue(content.interruptionLevel == InterruptionLevel::timeSensitive ? std::string(timeSensitiveName)
                                                                                 : std::string(activeName))},
        {"threadIdentifier", JSONValue(content.threadIdentifier)},
        {"defaultSound", JSONValue(content.defaultSound)},
    };
}

JSONValue encodeEntry(const ScheduledNotification& entry) {
    JSONObject object{{"identifier", JSONValue(entry.request.identifier)},
                      {"addedAt", JSONValue(entry.addedAtMs)},
                      {"content", encodeContent(entry.request.content)}};
    // Without a trigger the key is left out altogether, which decodeEntry reads back as no
    // trigger.
    if (entry.request.trigger) object.append("trigger", encodeTrigger(*entry.request.trigger));
    return object;
}

// Both bounds are inclusive: with 1 and 12 for "month", 12 is returned and 13 throws an error
// naming "month".
int fieldIn(const JSONObjectReader& in, std::string_view key, int low, int high) {
    const int value = in.required<int>(key);
    if (value < low || value > high) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {std::string(key)});
    return value;
}

NotificationTrigger decodeTrigger(const JSONValue& json) {
    JSONObjectReader in(json);
    // The interval is looked for first, so a trigger holding both keys is read as an interval and
    // its calendar is ignored.
    if (const auto seconds = in.optional<double>("interval")) {
        // Written as a negation so that NaN, for which every comparison is false, is refused along
        // with negative values; 0 is accepted.
        if (!(*seconds >= 0)) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {"interval"});
        return IntervalTrigger{*seconds};
    }
    const JSONObject calendar = in.required<JSONObject>("calendar");
    const JSONObjectReader at(calendar);
    // Braced initialisers are evaluated left to right, so with several bad fields the error names
    // the first in this order.
    return CalendarTrigger{fieldIn(at, "year", 1, 275'759), fieldIn(at, "month", 1, 12), fieldIn(at, "day", 1, 31),
                           fieldIn(at, "hour", 0, 23), fieldIn(at, "minute", 0, 59)};
}

// Every key may be absent: an empty object gives empty texts, an empty userInfo, the active level
// and no default sound.
NotificationContent decodeContent(const JSONValue& json) {
    JSONObjectReader in(json);
    NotificationContent content;
    content.title = in.optional<std::string>("title").value_or("");
    content.body = in.optional<std::string>("body").value_or("");
    content.userInfo = in.optional<JSONObject>("userInfo").value_or(JSONObject{});
    content.categoryIdentifier = in.optional<std::string>("categoryIdentifier").value_or("");
    // An absent level compares unequal to the name, so it needs no separate test and falls to
    // active.
    content.interruptionLevel = in.optional<std::string>("interruptionLevel") == timeSensitiveName
                                    ? InterruptionLevel::timeSensitive
                                    : InterruptionLevel::active;
    content.threadIdentifier = in.optional<std::string>("threadIdentifier").value_or("");
    content.defaultSound = in.optional<bool>("defaultSound").value_or(false);
    return content;
}

ScheduledNotification decodeEntry(const JSONValue& json) {
    JSONObjectReader in(json);
    ScheduledNotification entry;
    entry.request.identifier = in.required<std::string>("identifier");
    if (entry.request.identifier.empty()) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {"identifier"});
    entry.addedAtMs = in.required<double>("addedAt");
    // The content object itself is required even though each key inside it is optional; an entry
    // without it is left out of the list.
    const JSONValue* content = in.value("content");
    if (!content) throw JSONDecodeError(JSONDecodeError::Kind::keyNotFound, {"content"});
    entry.request.content = decodeContent(*content);
    // A missing or null trigger means none. A trigger that is present but malformed throws
    // instead, so the entry is dropped rather than kept as one without a trigger.
    if (const JSONValue* trigger = in.value("trigger"); trigger && !trigger->isNull()) {
        entry.request.trigger = decodeTrigger(*trigger);
    }
    return entry;
}

void keepDamagedAside(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    // Appends to the file name without a separator: "pending.json" becomes "pending.json.damaged".
    // An earlier damaged copy of that name is replaced where rename follows POSIX, so at most one
    // is kept.
    aside += ".damaged";
    std::error_code failed;
    // The error_code form reports a failed move without throwing, so loading can still go on to
    // return its empty list.
    std::filesystem::rename(path, aside, failed);
    notificationLog.error(failed ? "The pending notifications file is damaged and could not be moved aside."
                                 : "The pending notifications file is damaged; it was moved aside.");
}

}  // namespace

std::string encodeScheduledNotifications(const std::vector<ScheduledNotification>& scheduled) {
    JSONArray entries;
    entries.reserve(scheduled.size());
    for (const ScheduledNotification& entry : scheduled) entries.push_back(encodeEntry(entry));
    return toJSONText(JSONValue(JSONObject{{"pending", JSONValue(std::move(entries))}}));
}

std::vector<ScheduledNotification> decodeScheduledNotifications(std::string_view text) {
    const JSONValue json = JSONValue::parse(text);
    JSONObjectReader in(json);
    const JSONArray entries = in.required<JSONArray>("pending");
    std::vector<ScheduledNotification> scheduled;
    scheduled.reserve(entries.size());
    std::size_t leftOut = 0;
    for (const JSONValue& element : entries) {
        try {
            // The entry is decoded completely before it is appended, so a failure leaves no
            // partial element behind. With three entries whose second lacks "identifier", the
            // first and third are returned in order and leftOut is 1.
            scheduled.push_back(decodeEntry(element));
        } catch (const JSONDecodeError&) {
            ++leftOut;
        }
    }
    // One line for the whole file: a file of many damaged entries must not
    // flood the log.
    if (leftOut > 0) {
        notificationLog.error(std::to_string(leftOut) +
                              " pending notification(s) could not be read; they were left out.");
    }
    return scheduled;
}

std::vector<ScheduledNotification> loadScheduledNotifications(const std::filesystem::path& path) {
    files::removeTemporaryFilesOf(path);
    std::string text;
    try {
        text = files::readFile(path);
    } catch (const files::FileError& error) {
        // A file that does not exist is the normal state before the first save and is not logged.
        // Any other read error is logged, and the file stays where it is, since its contents were
        // never found to be damaged.
        if (error.errorNumber() != ENOENT) notificationLog.error("The pending notifications file could not be read.");
        return {};
    }
    try {
        return decodeScheduledNotifications(text);
    } catch (const JSONDecodeError&) {
        // Reached only when the text as a whole does not fit, as single bad entries are caught
        // during decoding. Moving the file keeps its contents from being overwritten by the next
        // save to this path.
        keepDamagedAside(path);
        return {};
    } catch (const JSONParseError&) {
        keepDamagedAside(path);
        return {};
    }
}

void saveScheduledNotifications(const std::filesystem::path& path,
                                const std::vector<ScheduledNotification>& scheduled) {
    // The text is built in full before the write begins, so a failure while encoding leaves the
    // existing file untouched.
    files::writeAtomically(path, encodeScheduledNotifications(scheduled));
}

}  // namespace vevu
