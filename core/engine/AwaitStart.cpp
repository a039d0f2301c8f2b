#include "engine/AwaitStart.hpp"

#include <algorithm>
#include <cmath>

#include "engine/CaptureDays.hpp"
#include "model/VevuTime.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::CaptureEngine::detail {

namespace {

std::optional<std::vector<std::string>> cleanedPeople(const std::vector<std::string>& ids) {
    std::vector<std::string> kept;
    for (const std::string& raw : ids) {
        std::string id = text::trimSpacesAndLineEnds(raw);
        if (id.empty() || std::find(kept.begin(), kept.end(), id) != kept.end()) continue;
        kept.push_back(std::move(id));
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

}  // namespace

Todo startAwait(Todo todo, const std::vector<std::string>& personIds, std::optional<double> followUpAt, double now) {
    todo.personIds = cleanedPeople(personIds);
    todo.eventId.reset();
    todo.waitingOnLabel.reset();
    todo.followUpAt = followUpAt && *followUpAt > 0 ? followUpAt : std::nullopt;
    todo.status = TodoStatus::waiting();
    todo.kind = std::string(Todo::awaitKind);
    todo.waitingSince = now;
    todo.updatedAt = now;
    todo.completedAt.reset();
    todo.followUpCount.reset();
    todo.lastFollowUpAt.reset();
    todo.awaitedSince.reset();
    todo.awaitEndedAt.reset();
    return todo;
}

double addingDays(std::int64_t days, double ms, const time::Calendar& calendar) {
    return calendar.addingDays(days, ms).value_or(ms);
}

double atHour(int hour, double ms, const time::Calendar& calendar) {
    const double dayStart = calendar.startOfDay(ms).value_or(ms);
    return std::trunc(calendar.settingTime(dayStart, CaptureEngine::usableHour(hour), 0, 0).value_or(dayStart));
}

std::optional<double> defaultCheckOnAt(const std::optional<std::string>& choice, double now, int hour,
                                       const time::Calendar& calendar) {
    if (choice && *choice == "none") return std::nullopt;
    const std::int64_t days = choice && *choice == "one-week" ? 7 : 3;
    return atHour(hour, addingDays(days, now, calendar), calendar);
}

std::string formatDay(double ms, const time::Calendar& calendar) {
    return time::formatSkeleton(ms, "MMMd", VevuTime::locale(), calendar.zoneId());
}

}  // namespace vevu::CaptureEngine::detail
