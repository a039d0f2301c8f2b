/*
 * Formats a moment as a day label from a skeleton, which leaves the order of month and day to the
 * locale.
 */
#include "engine/AwaitStart.hpp"

#include "model/VevuTime.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::CaptureEngine::detail {

std::string formatDay(double ms, const time::Calendar& calendar) {
    return time::formatSkeleton(ms, "MMMd", VevuTime::locale(), calendar.zoneId());
}

}  // namespace vevu::CaptureEngine::detail
