/*
 * Turns a planned reminder and its trigger into a notification request, and recovers the fire time
 * and id from what was stored. The user info keeps the time in full while a calendar trigger keeps
 * only its minute, and storedFireAt() and calendarFireAt() read back one each. armSignatureOf()
 * joins an identifier to a whole second, and armedIdPart() takes the identifier off again.
 */
#include "reminders/LocalReminderRequest.hpp"

#include <algorithm>
#include <cmath>

#include "model/JSONNumberText.hpp"
#include "model/NumberConversion.hpp"

namespace vevu {

InterruptionLevel interruptionLevelOf(const LocalReminder& reminder) noexcept {
    return reminder.timeSensitive ? InterruptionLevel::timeSensitive : InterruptionLevel::active;
}

std::optional<NotificationRequest> makeReminderRequest(const LocalReminder& reminder,
                                                       LocalReminderTiming::Trigger trigger,
                                                       const time::Calendar& calendar) {
    NotificationRequest request;
    request.identifier = reminder.requestId();
    if (trigger.kind == LocalReminderTiming::Trigger::Kind::calendar) {
        const auto at = calendar.components(reminder.fireAt);
        // The trigger is built from a year without its era, so a time outside era 1 is refused and
        // yields no request at all.
        if (!at || at->era != 1) return std::nullopt;
        request.trigger = CalendarTrigger{at->year, at->month, at->day, at->hour, at->minute};
    } else {
        // A reminder already due, with 0 or negative seconds left, is raised to 1, while 90 stays
        // 90.
        request.trigger = IntervalTrigger{std::max(trigger.seconds, 1.0)};
    }
    NotificationContent& content = request.content;
    content.title = reminder.title;
    content.body = reminder.body;
    content.defaultSound = true;
    content.userInfo = reminder.notificationUserInfo();
    content.categoryIdentifier = reminder.categoryIdentifier();
    content.interruptionLevel = interruptionLevelOf(reminder);
    // LocalReminderCenter::tappedNoteId() falls back on this thread when the user info names no
    // thought.
    if (reminder.noteId && !reminder.noteId->empty()) content.threadIdentifier = *reminder.noteId;
    return request;
}

std::optional<double> storedFireAt(const NotificationRequest& request) noexcept {
    return finiteNumber(request.content.userInfo.find(LocalReminder::fireAtKey));
}

std::optional<double> calendarFireAt(const NotificationRequest& request, const time::Calendar& calendar) {
    if (!request.trigger) return std::nullopt;
    const auto* at = std::get_if<CalendarTrigger>(&*request.trigger);
    if (!at) return std::nullopt;
    // The result may lie up to a minute before the planned time: a reminder for 10:15:40 reads
    // back as 10:15:00.
    const auto ms = calendar.date(at->year, at->month, at->day, at->hour, at->minute);
    if (!ms) return std::nullopt;
    return *ms / 1000;
}

std::string armSignatureOf(std::string_view identifier, std::optional<double> fireAt) {
    std::string signature(identifier);
    // std::round takes halves away from zero; exactInt64 refuses what has no
    // whole second in 64 bits.
    if (const auto seconds = fireAt ? exactInt64(std::round(*fireAt)) : std::nullopt) {
        // An identifier "a" at 90.5 s gives "a|91". LocalReminder::wholeSeconds() rounds the same
        // way, so each reminder the planner admits has this part.
        signature += '|';
        signature += std::to_string(*seconds);
    }
    return signature;
}

// Without a "|" find() returns npos and substr() keeps the whole text. The result is a view into
// the argument and lives no longer than its text.
std::string_view armedIdPart(std::string_view element) noexcept { return element.substr(0, element.find('|')); }

}  // namespace vevu
