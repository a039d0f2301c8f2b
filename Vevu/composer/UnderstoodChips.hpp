// What the app understood of the capture draft, as the composer's row of
// chips shows it: who an await waits on and when to check, the further
// todos and awaits the text holds, the due day, whether it reads as a todo,
// and its repeat; for a thought with a day marker, the draft's date (shown
// as the editable date chip instead of a due chip).
//
// Pure rules over the draft, the mode and the vault settings, with the time
// and calendar passed in. The capture engine's preview and parser do the
// reading; these rules pick which results become chips and in which words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/state/CaptureMode.hpp"
#include "model/SnapshotSettings.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

struct UnderstoodChipText {
    std::string text;
    std::string symbol;

    bool operator==(const UnderstoodChipText&) const = default;
};

struct UnderstoodDraft {
    std::string draft;
    CaptureMode mode = CaptureMode::thought;
    std::optional<SnapshotSettings> settings;
    double now = 0;  // ms since 1970
    time::Calendar calendar = time::Calendar::utc();
};

// The whole row: the chips, in order, and the draft's date.
struct UnderstoodRowFacts {
    std::vector<UnderstoodChipText> chips;
    std::optional<double> draftDate;

    // The row shows only when it has something to show.
    [[nodiscard]] bool shows() const { return !chips.empty() || draftDate.has_value(); }
    bool operator==(const UnderstoodRowFacts&) const = default;
};

namespace understood {

// Both at once, the preview read once.
[[nodiscard]] UnderstoodRowFacts read(const UnderstoodDraft& input);
// The chips (empty for a blank draft).
[[nodiscard]] std::vector<UnderstoodChipText> chips(const UnderstoodDraft& input);
// The date the draft would give a thought: only in thought mode, and not
// for a text with explicit todo lines or an await line.
[[nodiscard]] std::optional<double> draftDate(const UnderstoodDraft& input);
// "Today", "Tomorrow" or "Wed, Mar 5", then " · " and the short time unless
// the due time names only a day.
[[nodiscard]] std::string dueLabel(bool dateOnly, double now, const time::Calendar& calendar, double dueAt);

}  // namespace understood
}  // namespace vevu
