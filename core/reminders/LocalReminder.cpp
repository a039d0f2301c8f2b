#include "reminders/LocalReminder.hpp"

#include <cmath>

#include "model/JSONNumberText.hpp"
#include "model/NumberConversion.hpp"
#include "model/TextEquality.hpp"
#include "reminders/LocalReminderRequest.hpp"

namespace vevu {

std::string LocalReminder::requestId() const {
    std::string out(requestPrefix);
    out += id;
    return out;
}

std::string LocalReminder::categoryIdentifier() const {
    return completable ? std::string(todoCategory) : std::string();
}

JSONObject LocalReminder::notificationUserInfo() const {
    JSONObject info;
    if (noteId && !noteId->empty()) info.set(std::string(noteIdKey), JSONValue(*noteId));
    if (!noteId || !textEqual(*noteId, id)) {
        // The request id always carries the prefix, so entityId() comes back empty only when the
        // id is empty or just ".check-on"; the id then stands as it is. An id of "td-1.check-on"
        // is written as "td-1".
        info.set(std::string(todoIdKey), JSONValue(entityId(requestId()).value_or(id)));
    }
    info.set(std::string(fireAtKey), JSONValue(doubleDescription(fireAt / 1000)));
    return info;
}

std::string LocalReminder::armSignature() const { return armSignatureOf(requestId(), fireAt / 1000); }

std::optional<std::int64_t> LocalReminder::wholeSeconds(double fireAtMs) noexcept {
    // std::round takes halves away from zero, negatives too; exactInt64
    // refuses what is not finite or lies outside [-2^63, 2^63).
    return exactInt64(std::round(fireAtMs / 1000));
}

std::optional<std::string> LocalReminder::entityId(std::string_view requestId) {
    if (!requestId.starts_with(requestPrefix)) return std::nullopt;
    requestId.remove_prefix(requestPrefix.size());
    // One suffix at most is dropped, and only after the prefix: "vevu.local.td-1.check-on" becomes
    // "td-1.check-on", then "td-1".
    if (isCheckOn(requestId)) requestId.remove_suffix(checkOnSuffix.size());
    if (requestId.empty()) return std::nullopt;
    return std::string(requestId);
}

bool LocalReminder::isCheckOn(std::string_view text) noexcept { return text.ends_with(checkOnSuffix); }

bool operator==(const LocalReminder& a, const LocalReminder& b) {
    return textEqual(a.id, b.id) && textEqual(a.noteId, b.noteId) && textEqual(a.title, b.title) &&
           textEqual(a.body, b.body) && a.fireAt == b.fireAt && a.completable == b.completable &&
           a.timeSensitive == b.timeSensitive;
}

}  // namespace vevu
