#include "planning/TodayBriefing.hpp"

#include <algorithm>
#include <unordered_set>

#include "planning/CalendarEvents.hpp"
#include "planning/TodayBriefingSteps.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Split.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

constexpr std::size_t kMostCommitments = 8;
constexpr std::size_t kMostSuggestions = 2;
constexpr std::size_t kReasonLength = 140;
constexpr std::int64_t kMinutesPerHour = 60;
constexpr int kNoon = 12;
constexpr int kEvening = 17;
constexpr std::string_view kSuggestedReason = "Vevu thinks this looks like work. Approve it if it belongs on the list.";

bool isOpen(const Todo& todo) { return todo.status.rawValue() == "open"; }
bool isProposed(const Todo& todo) { return todo.status.rawValue() == "proposed"; }

// Whole days from the due day to today; none when either has no day.
std::optional<std::int64_t> daysOverdue(const Todo& todo, double now, const time::Calendar& calendar) {
    if (!todo.dueAt) return std::nullopt;
    const std::optional<std::int64_t> due = calendar.dayNumber(*todo.dueAt);
    const std::optional<std::int64_t> today = calendar.dayNumber(now);
    if (!due || !today) return std::nullopt;
    return *today - *due;
}

// The channel a thought came in through, when it names one.
std::optional<std::string_view> channelLabel(NoteSource source) {
    switch (source) {
        case NoteSource::sms: return "SMS";
        case NoteSource::email: return "Email";
        case NoteSource::api: return "Ingest";
        case NoteSource::mobile: return "Phone";
        case NoteSource::pocket: return "Pocket";
        case NoteSource::mcp: return "MCP";
        // These sources give no label, which lets `sourceLabel` fall through to the brain's name.
        case NoteSource::web:
        case NoteSource::extensionSource: break;
    }
    return std::nullopt;
}

// A line of the todo's thought that says more than its title.
std::optional<std::string> thoughtLine(const Todo& todo, const std::vector<Note>& notes) {
    if (!todo.noteId) return std::nullopt;
    const auto note = std::find_if(notes.begin(), notes.end(), [&](const Note& n) { return n.id == *todo.noteId; });
    if (note == notes.end() || note->plainText.empty() || text::canonicallyEqual(note->plainText, todo.title)) {
        return std::nullopt;
    }
    // With the title "Call Ann" and the lines "Call Ann" and "about the lease", the first line is
    // skipped and the second is returned, cut to 140 graphemes so that no visible character is
    // split.
    for (const std::string_view line : text::nonEmptyLines(note->plainText)) {
        const std::string trimmed = text::trimSpaces(line);
        if (!trimmed.empty() && !text::canonicallyEqual(trimmed, todo.title)) {
            return text::graphemePrefix(trimmed, kReasonLength);
        }
    }
    return std::nullopt;
}

// A todo the briefing lists, before its reason and source are worked out.
struct Listed {
    const Todo* todo;
    bool suggested;
};

}  // namespace

std::string_view rawValue(TodayPressure::Kind kind) noexcept {
    return kind == TodayPressure::Kind::pressure ? "pressure" : "calm";
}

std::string TodayBriefing::greeting(const std::optional<std::string>& name, double now,
                                    const time::Calendar& calendar) {
    const std::optional<time::DateComponents> parts = calendar.components(now);
    // When the calendar cannot split the time, hour 0 is used and the greeting is the morning one.
    const int hour = parts ? parts->hour : 0;
    const std::string greeting = hour < kNoon ? "Good morning" : hour < kEvening ? "Good afternoon" : "Good evening";
    return name ? greeting + ", " + *name + "." : greeting + ".";
}

std::string TodayBriefing::duration(std::int64_t minutes) {
    // Negative input is raised to 0, so -5 gives "0m".
    const std::int64_t m = std::max<std::int64_t>(minutes, 0);
    if (m < kMinutesPerHour) return std::to_string(m) + "m";
    const std::int64_t hours = m / kMinutesPerHour;
    // 135 minutes give 2 hours and a rest of 15, so "2h 15m"; 120 leave no rest and give "2h".
    const std::int64_t rest = m % kMinutesPerHour;
    if (rest == 0) return std::to_string(hours) + "h";
    return std::to_string(hours) + "h " + std::to_string(rest) + "m";
}

std::string TodayBriefing::openLabel() const { return duration(openMinutes) + " open"; }

std::optional<Todo> TodayBriefing::pressureTodo() const {
    if (pressure.kind == TodayPressure::Kind::calm) return std::nullopt;
    // The title is tried against all commitments before the body is looked at, so a title match on
    // the last commitment beats a body match on the first. Within one line the list order decides.
    // This depends on `pressure` beginning its text with the plain title, so a change of wording
    // there can break the lookup.
    for (const std::string* line : {&pressure.title, &pressure.body}) {
        for (const TodayCommitment& commitment : commitments) {
            if (!commitment.suggested && line->starts_with(TodayBriefingQuery::plainTitle(commitment.todo.title))) {
                return commitment.todo;
            }
        }
    }
    return std::nullopt;
}

namespace TodayBriefingQuery {

bool isOverdue(const Todo& todo, double now, const time::Calendar& calendar) {
    const std::optional<std::int64_t> days = daysOverdue(todo, now, calendar);
    return isOpen(todo) && days && *days > 0;
}

bool isDueToday(const Todo& todo, double now, const time::Calendar& calendar) {
    const std::optional<std::int64_t> days = daysOverdue(todo, now, calendar);
    return isOpen(todo) && days && *days == 0;
}

std::string reason(const Todo& todo, const std::vector<CalendarEvent>& events, const std::vector<Note>& notes,
                   double now, const time::Calendar& calendar) {
    if (isOverdue(todo, now, calendar)) {
        // The fallback 0 is not reached, because `isOverdue` is true only when the day count
        // exists and is above 0. A count of 1 reads "since yesterday", and 3 reads "Overdue by 3
        // days."
        const std::int64_t days = daysOverdue(todo, now, calendar).value_or(0);
        return days <= 1 ? "Overdue since yesterday." : "Overdue by " + std::to_string(days) + " days.";
    }
    const std::vector<std::string> words = keywords(todo.title);
    if (!words.empty()) {
        // The first event in the given order that shares a single keyword wins, not the one
        // sharing the most. "Send budget" and "Budget review" meet on "budget", since keywords are
        // lower-cased.
        for (const CalendarEvent& event : events) {
            const KeywordSet eventWords(event.title);
            if (std::any_of(words.begin(), words.end(), [&](const std::string& w) { return eventWords.contains(w); })) {
                return "Sits next to " + event.title + " on the calendar.";
            }
        }
    }
    return thoughtLine(todo, notes).value_or("Due today.");
}

std::string sourceLabel(const Todo& todo, const std::vector<Note>& notes, const std::vector<Brain>& brains) {
    // A note that is not found, or whose source has no label, is no dead end: the search goes on
    // to the brain, and a missing or unnamed brain ends at "Task".
    if (todo.noteId) {
        const auto note = std::find_if(notes.begin(), notes.end(), [&](const Note& n) { return n.id == *todo.noteId; });
        if (note != notes.end()) {
            if (const std::optional<std::string_view> channel = channelLabel(note->source)) {
                return std::string(*channel);
            }
        }
    }
    const auto brain = std::find_if(brains.begin(), brains.end(), [&](const Brain& b) { return b.id == todo.brainId; });
    if (brain != brains.end() && !brain->name.empty()) return brain->name;
    return "Task";
}

TodayBriefing build(const std::vector<Note>& notes, const std::vector<Todo>& todos,
                    const std::vector<CalendarEvent>& events, const std::vector<VaultPerson>& people,
                    const std::vector<Brain>& brains, double now, const time::Calendar& calendar) {
    // The steps pass over archived notes themselves: a copy of the live ones
    // would cost every note's document on each call.
    std::unordered_set<std::string_view> archived;
    // The set holds views of the ids in `notes`, which stay valid because the caller's vector is
    // not changed during the call.
    for (const Note& note : notes) {
        if (note.archivedAt) archived.insert(note.id);
    }

    std::vector<Todo> overdue;
    std::vector<Todo> dueToday;
    std::vector<const Todo*> proposed;
    for (const Todo& todo : todos) {
        if (todo.isAwait() || (todo.noteId && archived.contains(*todo.noteId))) continue;
        if (isProposed(todo)) {
            proposed.push_back(&todo);
        } else if (isOverdue(todo, now, calendar)) {
            overdue.push_back(todo);
        } else if (isDueToday(todo, now, calendar)) {
            dueToday.push_back(todo);
        }
    }

    TodayBriefing briefing;
    briefing.events = CalendarEvents::onDay(events, now, calendar);
    for (const CalendarEvent& event : briefing.events) {
        (event.allDay ? briefing.allDayEvents : briefing.timedEvents).push_back(event);
    }

    std::vector<Listed> listed;
    std::unordered_set<std::string_view> listedIds;
    for (const std::vector<Todo>* group : {&overdue, &dueToday}) {
        for (const Todo& todo : *group) {
            listed.push_back({&todo, false});
            listedIds.insert(todo.id);
        }
    }
    // The limit counts places in `proposed`, not entries added: a skipped duplicate uses up one of
    // the two, and the third proposal does not move up.
    for (std::size_t i = 0; i < std::min(proposed.size(), kMostSuggestions); ++i) {
        if (!listedIds.insert(proposed[i]->id).second) continue;
        listed.push_back({proposed[i], true});
    }
    // Only the first few are shown: their reasons and sources are the only
    // ones worked out.
    listed.resize(std::min(listed.size(), kMostCommitments));
    for (const Listed& entry : listed) {
        const Todo& todo = *entry.todo;
        briefing.commitments.push_back({.todo = todo,
                                        .reason = entry.suggested
                                                      ? std::string(kSuggestedReason)
                                                      : reason(todo, briefing.timedEvents, notes, now, calendar),
                                        .sourceLabel = sourceLabel(todo, notes, brains),
                                        .suggested = entry.suggested});
    }

    const Window window = dayWindow(briefing.timedEvents, now, calendar);
    // Counting starts at `now` once the window has begun, so past hours are not offered as free.
    // At 13:00, with a window of 09:00 to 18:00 and no events, 300 minutes remain.
    briefing.openMinutes = openMinutes(briefing.timedEvents, std::max(window.start, now), window.end);

    std::vector<Todo> committed = overdue;
    committed.insert(committed.end(), dueToday.begin(), dueToday.end());
    briefing.remembering = remembering(notes, briefing.events, people, committed, now, calendar);
    // Needs `briefing.openMinutes`, so it must come after the free time is set.
    briefing.pressure = pressure(overdue, dueToday, briefing.timedEvents, notes, briefing.openMinutes, now, calendar);
    return briefing;
}

}  // namespace TodayBriefingQuery
}  // namespace vevu
