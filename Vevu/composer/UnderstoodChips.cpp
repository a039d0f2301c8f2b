/*
 * Turns a capture draft into the chips and the date of the composer's row. read() trims the draft,
 * adds the marker its mode implies, and has the capture preview read the result. The date is
 * worked out before the chips, because a date takes the place of the due chip. chips() and
 * draftDate() each run the whole read and return one half, so a caller that needs both should call
 * read() once.
 */
#include "Vevu/composer/UnderstoodChips.hpp"

#include <string_view>

#include "engine/CapturePreview.hpp"
#include "parsing/CaptureParser.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::understood {
namespace {

const text::StaticRegex awaitTriggerPattern(CaptureParser::awaitTrigger, text::RegexOption::caseInsensitive);
const text::StaticRegex innerTodoLine(R"(^\s*(?:todo:|(?:[-*+]\s+)?\[ \]))", text::RegexOption::caseInsensitive);

// The vault's reminder hour, as the capture build reads it.
std::optional<int> defaultHour(const std::optional<SnapshotSettings>& settings) {
    if (!settings || !settings->defaultReminderHour) return std::nullopt;
    const std::int64_t hour = *settings->defaultReminderHour;
    // An hour outside 0 to 23 counts as not set. The check is made on the 64-bit value, so a huge
    // number cannot wrap into the range when narrowed.
    if (hour < 0 || hour > 23) return std::nullopt;
    return static_cast<int>(hour);
}

CapturePreview previewOf(std::string_view text, const UnderstoodDraft& input) {
    return CapturePreview::read(text, defaultHour(input.settings), input.now, input.calendar);
}

std::string previewText(const std::string& trimmed, CaptureMode mode) {
    switch (mode) {
        case CaptureMode::todo: return "todo: " + trimmed;
        // In await mode the marker is added only when the text does not already match the trigger,
        // so it is not doubled.
        case CaptureMode::await: return awaitTriggerPattern.matches(trimmed) ? trimmed : "await: " + trimmed;
        case CaptureMode::thought: break;
    }
    return trimmed;
}

// The lines after the first that start with a todo marker, when the draft
// has more than one line.
int innerTodos(const std::string& trimmed, CaptureMode mode) {
    if (mode == CaptureMode::todo) return 0;
    const std::string_view draft = trimmed;
    std::size_t lineEnd = draft.find('\n');
    int count = 0;
    // The last line has no line end and is handled in the turn that sets lineEnd to npos. For
    // "a\n- [ ] b\n- [ ] c" the turns start at 2 and 10, each line is 7 long, and the count is 2.
    while (lineEnd != std::string_view::npos) {
        const std::size_t start = lineEnd + 1;
        lineEnd = draft.find('\n', start);
        const std::size_t length = lineEnd == std::string_view::npos ? draft.size() - start : lineEnd - start;
        if (innerTodoLine.matches(draft.substr(start, length))) ++count;
    }
    return count;
}

std::string countChip(int count, std::string_view noun) {
    return "+" + std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s") + " inside";
}

std::optional<double> dateOf(const std::string& trimmed, const CapturePreview& preview, const UnderstoodDraft& input) {
    if (input.mode != CaptureMode::thought || trimmed.empty()) return std::nullopt;
    if (preview.todo == TodoStatus::open() || preview.await) return std::nullopt;
    return CaptureParser::parse(trimmed, input.calendar, true, true).datedAt;
}

void addRecurrence(TodoRecurrence recurrence, std::vector<UnderstoodChipText>& chips) {
    switch (recurrence) {
        case TodoRecurrence::daily: chips.push_back({"Every day", "repeat"}); break;
        case TodoRecurrence::weekly: chips.push_back({"Every week", "repeat"}); break;
        case TodoRecurrence::monthly: chips.push_back({"Every month", "repeat"}); break;
        case TodoRecurrence::custom: chips.push_back({"Custom repeat", "repeat"}); break;
        case TodoRecurrence::none: break;
    }
}

std::vector<UnderstoodChipText> chipsOf(const std::string& trimmed, const CapturePreview& preview,
                                        std::optional<double> date, const UnderstoodDraft& input) {
    std::vector<UnderstoodChipText> chips;
    const bool todoMode = input.mode == CaptureMode::todo;
    if (!todoMode && preview.await) {
        chips.push_back({preview.await->who(), preview.await->parked ? "pause" : "hourglass"});
        chips.push_back({preview.await->check(input.settings, input.calendar), "bell"});
    }
    const int todos = innerTodos(trimmed, input.mode);
    if (todos > 0) chips.push_back({countChip(todos, "todo"), "circle"});
    if (!todoMode && preview.moreAwaits > 0) chips.push_back({countChip(preview.moreAwaits, "Await"), "hourglass"});
    if (preview.dueAt && !date) {
        chips.push_back({dueLabel(preview.dateOnly, input.now, input.calendar, *preview.dueAt), "calendar"});
    }
    if (preview.todo == TodoStatus::proposed()) {
        chips.push_back({"Suggested todo", "checkmark.circle.badge.questionmark"});
    } else if (preview.todo == TodoStatus::open() && todos == 0 && !todoMode) {
        chips.push_back({"Todo", "checkmark.circle"});
    }
    addRecurrence(preview.recurrence, chips);
    return chips;
}

}  // namespace

UnderstoodRowFacts read(const UnderstoodDraft& input) {
    const std::string trimmed = text::trimSpacesAndLineEnds(input.draft);
    if (trimmed.empty()) return {};
    const CapturePreview preview = previewOf(previewText(trimmed, input.mode), input);
    // The date reads the draft as typed; in thought mode that is the text
    // the preview read, so its todo and await answers hold for both.
    const std::optional<double> date = dateOf(trimmed, preview, input);
    return {chipsOf(trimmed, preview, date, input), date};
}

std::vector<UnderstoodChipText> chips(const UnderstoodDraft& input) { return read(input).chips; }

std::optional<double> draftDate(const UnderstoodDraft& input) { return read(input).draftDate; }

std::string dueLabel(bool dateOnly, double now, const time::Calendar& calendar, double dueAt) {
    std::string day;
    // Days are compared by the calendar, not by 24 hours: at 23:30, a due time of 00:15 is
    // "Tomorrow" though 45 minutes away. If the next day cannot be worked out, the formatted date
    // is used.
    const std::optional<double> tomorrow = calendar.addingDays(1, now);
    if (calendar.isSameDay(dueAt, now)) {
        day = "Today";
    } else if (tomorrow && calendar.isSameDay(dueAt, *tomorrow)) {
        day = "Tomorrow";
    } else {
        day = time::formatSkeleton(dueAt, "EEEMMMd", calendar);
    }
    if (dateOnly) return day;
    return day + " \u00b7 " + time::shortTime(dueAt, calendar);
}

}  // namespace vevu::understood
