/*
 * Settles which time a capture is stamped with and compares two requests field by field, changing
 * neither.
 */
#include "capture/CaptureRequest.hpp"

#include <cmath>

#include "model/RowFields.hpp"

namespace vevu {

double CaptureRequest::capturedAt(double now) const noexcept {
    if (!createdAt) return now;
    const double at = *createdAt;
    // With `now` at 1000, a `createdAt` of 400 passes and gives 400, while 0, -5 or NaN gives
    // 1000.
    if (!std::isfinite(at) || !(at > 0)) return now;
    // A clock ahead of ours must not date a capture into the future.
    return at < now ? at : now;
}

bool operator==(const CaptureRequest& a, const CaptureRequest& b) {
    using rowfields::same;
    return same(a.raw, b.raw) && same(a.defaultBrainId, b.defaultBrainId) && a.source == b.source &&
           a.attachments == b.attachments && same(a.eventId, b.eventId) && same(a.externalId, b.externalId) &&
           a.defaultReminderHour == b.defaultReminderHour && same(a.reminderChannel, b.reminderChannel) &&
           same(a.createdAt, b.createdAt);
}

}  // namespace vevu
