// The continuous-clock reading behind a time the model shows. The model
// keeps when it last pulled the cloud, the mailbox and the nudge queue as
// wall-clock times (what the screens show), but decides whether the next one
// is due on the continuous clock, so that a wall clock set back or forward
// neither holds nor hurries background work.
//
//     ContinuousStamp mailboxPulled;
//     mailboxPulled.stamp(lastMailboxPull, clock);             // the field and the reading, together
//     MacSyncSchedule::mailboxDue(mailboxPulled.reading(lastMailboxPull.get(), clock), clock.continuousNow());
//
// The reading follows the field: none once the field is cleared, and for a
// time stored into the field by other means, the one its wall-clock age
// gives (a time in the future counts as now).
#pragma once

#include <optional>

#include "Vevu/model/clock/Clock.hpp"
#include "model/Observable.hpp"
#include "sync/MonotonicTime.hpp"

namespace vevu {

class ContinuousStamp {
public:
    // Stores the wall-clock time now into `field` (milliseconds since 1970,
    // cut to whole milliseconds) and keeps the continuous reading with it.
    void stamp(Observable<std::optional<double>>& field, const Clock& clock);

    // The continuous reading of the time `shown` (the field's value).
    [[nodiscard]] std::optional<MonotonicTime> reading(const std::optional<double>& shown, const Clock& clock) const;

private:
    struct Taken {
        double wallMillis;
        MonotonicTime continuous;
    };
    std::optional<Taken> taken_;
};

// True when there is no `last`, or when more than `seconds` (0 for a number
// below zero or not finite) have passed from it to `now`.
[[nodiscard]] bool isOlderThan(std::optional<MonotonicTime> last, MonotonicTime now, double seconds) noexcept;

}  // namespace vevu
