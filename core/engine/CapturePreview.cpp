#include "engine/CapturePreview.hpp"

#include <algorithm>
#include <limits>

#include "engine/CaptureDays.hpp"
#include "model/VevuTime.hpp"
#include "parsing/Actionable.hpp"
#include "parsing/CaptureParser.hpp"
#include "parsing/WhenParser.hpp"
#include "planning/AwaitTexts.hpp"
#include "planning/Awaits.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu {

namespace {

// Caps at the largest int, as a plain cast could turn a larger count into a negative one.
int countOf(std::size_t lines) {
    return static_cast<int>(std::min<std::size_t>(lines, std::numeric_limits<int>::max()));
}

struct DraftReading {
    // Held by reference, so the CaptureReading it points into must outlive this struct.
    const ParsedCapture& parsed;  // the whole draft
    bool hasTodoLines;
    std::optional<ParsedWhen> phrase;
    int hour;
};

// A todo, a thought, or a thought holding todo lines.
void readAsTodo(CapturePreview& preview, const DraftReading& draft, const time::Calendar& calendar) {
    const ParsedCapture& parsed = draft.parsed;
    // A date phrase in the text wins over the parsed date, which names only a day and so needs the
    // reminder hour.
    if (draft.phrase) {
        preview.dueAt = draft.phrase->at;
        preview.dateOnly = draft.phrase->dateOnly;
    } else if (parsed.datedAt) {
        preview.dueAt = CaptureEngine::dueOnDay(*parsed.datedAt, draft.hour, calendar);
        preview.dateOnly = true;
    }

    const std::string_view body = draft.phrase ? std::string_view(draft.phrase->remainder) : parsed.text;
    if (parsed.explicitTodo || draft.hasTodoLines) {
        // Explicit signs come first, so such a draft is open and never merely proposed.
        preview.todo = TodoStatus::open();
    } else if (Actionable::looksActionable(body) || Actionable::looksActionable(parsed.text)) {
        preview.todo = TodoStatus::proposed();
    }
    preview.recurrence = preview.todo ? parsed.recurrence : TodoRecurrence::none;
}

// The capture is itself an await; todo lines below it still make todos.
void readAsAwait(CapturePreview& preview, const DraftReading& draft, const time::Calendar& calendar) {
    const ParsedCapture& parsed = draft.parsed;
    CapturePreview::AwaitLine line;
    line.parked = parsed.explicitAwait == AwaitMarker::parked;
    if (!line.parked) line.personNames = parsed.personNames;
    if (draft.phrase) {
        line.followUpAt =
            draft.phrase->dateOnly ? CaptureEngine::dueOnDay(draft.phrase->at, draft.hour, calendar) : draft.phrase->at;
    } else if (parsed.datedAt) {
        line.followUpAt = CaptureEngine::dueOnDay(*parsed.datedAt, draft.hour, calendar);
    }
    preview.await = std::move(line);
    // Only the status is set: the date read above belongs to the await, so `dueAt` stays absent.
    if (draft.hasTodoLines) preview.todo = TodoStatus::open();
}

}  // namespace

CapturePreview CapturePreview::read(std::string_view draft, std::optional<int> defaultHour, double now,
                                    const time::Calendar& calendar) {
    const CaptureReading parsedDraft = CaptureParser::read(draft, calendar, true);
    const int hour = defaultHour.value_or(CaptureEngine::defaultHour);
    const DraftReading reading{parsedDraft.whole, !parsedDraft.todoLines.empty(),
                               WhenParser::parse(parsedDraft.whole.text, now, hour, calendar), hour};
    const int awaitLines = countOf(parsedDraft.awaitLines.size());

    CapturePreview preview;
    if (!reading.parsed.explicitAwait) {
        readAsTodo(preview, reading, calendar);
        preview.moreAwaits = awaitLines;
    } else {
        // With three await lines, one being the capture's own, two are left; the floor of 0 covers
        // an empty list.
        readAsAwait(preview, reading, calendar);
        // The capture's own line is one of the await lines.
        preview.moreAwaits = std::max(awaitLines - 1, 0);
    }
    return preview;
}

std::string CapturePreview::datedLabel(double ms, double now, const time::Calendar& calendar) {
    const std::string day = time::formatSkeleton(ms, "MMMd", VevuTime::locale(), calendar.zoneId());
    const std::optional<double> dayStart = calendar.startOfDay(ms);
    const std::optional<double> today = calendar.startOfDay(now);
    // Compares day starts, not times: at 09:00, a date at 18:00 today still reads "Dated", as does
    // one whose day start cannot be found.
    const bool later = dayStart && today && *dayStart > *today;
    return (later ? "Comes back " : "Dated ") + day;
}

std::string CapturePreview::AwaitLine::who() const {
    // An await without names reads "Parked" even when its flag is not set.
    if (parked || personNames.empty()) return "Parked";
    std::string out = "Waiting on ";
    for (std::size_t i = 0; i < personNames.size(); ++i) {
        if (i > 0) out += ", ";
        out += "@" + personNames[i];
    }
    return out;
}

std::string CapturePreview::AwaitLine::check(const std::optional<SnapshotSettings>& settings,
                                             const time::Calendar& calendar) const {
    if (followUpAt) return "Check on " + Awaits::formatDay(*followUpAt, calendar);
    switch (Awaits::checkOnDefault(settings)) {
        case AwaitCheckOnDefault::oneWeek: return "Check in a week";
        case AwaitCheckOnDefault::none: return "No check date";
        case AwaitCheckOnDefault::threeDays: break;
    }
    return "Check in 3 days";
}

}  // namespace vevu
