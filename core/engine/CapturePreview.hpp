// What a draft will become when it is filed, read on every change while the
// user types: a todo (sure or only suggested), its due time and repeat, or
// an await with whom it waits on and when to check on it. The composer shows
// it as chips; filing reads the same text the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/SnapshotSettings.hpp"
#include "model/TodoRecurrence.hpp"
#include "model/TodoStatus.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

struct CapturePreview {
    struct AwaitLine {
        bool parked = false;                   // "park:": waiting on nobody in particular
        std::vector<std::string> personNames;  // as typed; empty when parked
        std::optional<double> followUpAt;      // ms since 1970; absent without a date

        // "Parked", or "Waiting on @anna, @ben".
        std::string who() const;
        // "Check on Mar 5" for a check-on date (in the calendar's zone, the
        // user's locale); otherwise by the user's default check-on choice:
        // "Check in a week" ("one-week"), "No check date" ("none"), else
        // "Check in 3 days".
        std::string check(const std::optional<SnapshotSettings>& settings, const time::Calendar& calendar) const;

        bool operator==(const AwaitLine&) const = default;
    };

    std::optional<double> dueAt;     // absent for an await or without a date
    bool dateOnly = false;           // dueAt names a day, at the default hour
    std::optional<TodoStatus> todo;  // open, proposed, or absent
    TodoRecurrence recurrence = TodoRecurrence::none;
    std::optional<AwaitLine> await;  // the capture itself is an await
    int moreAwaits = 0;              // further await lines in the text

    // Reads a draft as the capture build will file it. `defaultHour` is the
    // user's reminder hour (8 when absent). Never fails.
    [[nodiscard]] static CapturePreview read(std::string_view draft, std::optional<int> defaultHour, double now,
                                             const time::Calendar& calendar);

    // The label of a thought's date chip: "Comes back Mar 5" for a day after
    // today, "Dated Mar 5" for today or earlier.
    [[nodiscard]] static std::string datedLabel(double ms, double now, const time::Calendar& calendar);

    bool operator==(const CapturePreview&) const = default;
};

}  // namespace vevu
