// A one-line capture filed as todos only, with no thought around them.
#include <algorithm>

#include "catalog/MentionCatalog.hpp"
#include "crypto/Seal.hpp"
#include "engine/CaptureBuildSteps.hpp"
#include "engine/CaptureEngine.hpp"
#include "engine/CatalogSteps.hpp"
#include "model/VevuIds.hpp"
#include "parsing/Actionable.hpp"
#include "parsing/CaptureParser.hpp"
#include "parsing/CaptureTriggers.hpp"
#include "parsing/ReminderCopy.hpp"
#include "parsing/WhenParser.hpp"
#include "platform/text/Regex.hpp"

namespace vevu::CaptureEngine {

namespace {

using namespace detail;

const char* const kNothingToTrack = "Nothing to track";

using parsing::detail::todoTriggerPattern;

// Await lines below the first would be lost here: the parser drops them from
// the text, and only the full build turns them into awaits.
bool hasLaterAwaitLines(const CaptureReading& reading) {
    return reading.awaitLinesRead(true).size() > reading.awaitLinesRead(false).size();
}

// {"kind": "weekly", "anchorAt": ms}, or nothing for a todo that does not
// repeat.
std::optional<JSONValue> repeatRule(TodoRecurrence recurrence, double anchorAt) {
    if (recurrence == TodoRecurrence::none) return std::nullopt;
    return JSONValue(JSONObject{{"kind", JSONValue(rawValue(recurrence))}, {"anchorAt", JSONValue(anchorAt)}});
}

Todo openTodo(std::string title, const std::string& brainId, std::vector<std::string> tagIds, double stamp) {
    Todo todo;
    todo.id = VevuIds::newId("todo");
    todo.title = std::move(title);
    todo.brainId = brainId;
    todo.tagIds = std::move(tagIds);
    todo.status = TodoStatus::open();
    todo.createdAt = stamp;
    todo.updatedAt = stamp;
    return todo;
}

void addReminder(Todo& todo, const ParsedWhen& phrase, const CaptureRequest& request, double now,
                 const time::Calendar& calendar) {
    todo.nudgeText = ReminderCopy::make(phrase.remainder, now, calendar);
    todo.nudgeAt = phrase.at;
    todo.nudgeChannel = request.reminderChannel.value_or(ReminderCopy::defaultChannel(request.source));
    todo.nudgeStatus = "pending";
}

// The todo lines that stand for further todos: a leading todo trigger makes
// the first line the first todo itself.
std::span<const ParsedCapture> furtherLines(const CaptureRequest& request, const CaptureReading& reading) {
    std::span<const ParsedCapture> lines = reading.todoLines;
    if (!lines.empty() && todoTriggerPattern().matches(std::string_view(request.raw))) lines = lines.subspan(1);
    return lines;
}

// Where the todos of one capture go, and the values they are dated with.
struct TodoPlace {
    const std::string& brainId;
    const MentionCatalog::PathIndex& tags;
    int hour;
    double now;
    const time::Calendar& calendar;
};

// One todo per line whose title is new, stamped after the todos before it.
// `captureText` is the parsed text of the capture: its own line, when a
// repeat makes it a todo line too, still holds the date phrase that the first
// todo's title lost ("buy milk tomorrow ~weekly"), and is no further todo.
void appendLineTodos(std::vector<Todo>& todos, std::span<const ParsedCapture> lines, std::string_view captureText,
                     const TodoPlace& place) {
    SeenTitles seen;
    for (const Todo& todo : todos) seen.add(todo.title);
    seen.add(Actionable::todoTitle(captureText));
    for (const ParsedCapture& line : lines) {
        std::string title = Actionable::todoTitle(line.text);
        if (!seen.takeNew(title)) continue;
        const double stamp = place.now + static_cast<double>(todos.size());
        Todo todo = openTodo(std::move(title), place.brainId, tagIdsFor(line.tagNames, place.tags), stamp);
        if (line.datedAt) {
            todo.dueAt = dueOnDay(*line.datedAt, place.hour, place.calendar);
            todo.dateOnly = true;
        }
        todo.recurrence = line.recurrence;
        todo.repeatRule = repeatRule(line.recurrence, todo.dueAt.value_or(stamp));
        todos.push_back(std::move(todo));
    }
}

}  // namespace

std::optional<TodoRecords> buildTodos(const CaptureRequest& request, const CaptureCatalog& catalog,
                                      const SymmetricKey& dek, double now, const time::Calendar& calendar) {
    if (!request.attachments.empty()) return std::nullopt;
    const CaptureReading reading = CaptureParser::read(request.raw, calendar, true);
    if (hasLaterAwaitLines(reading)) return std::nullopt;
    const ParsedCapture& parsed = reading.whole;
    if (parsed.text.empty()) throw CaptureError::empty(kNothingToTrack);
    if (parsed.text.find('\n') != std::string::npos) return std::nullopt;

    const int hour = request.defaultReminderHour.value_or(defaultHour);
    const std::optional<ParsedWhen> phrase = WhenParser::parse(parsed.text, now, hour, calendar);
    const std::string& todoText = phrase ? phrase->remainder : parsed.text;

    const std::string brainId = filingBrainId(parsed.brainName, request.defaultBrainId, catalog.brains());
    if (catalog.isSharedBrain(brainId)) return std::nullopt;

    // The tags made here are laid over the catalog, which stays as it is.
    MentionCatalog::PathIndex tags(catalog.tags());
    std::vector<Tag> newTags = MentionCatalog::makeTags(parsed.tagNames, tags, now);
    std::string title = Actionable::todoTitle(todoTriggerPattern().replaceFirst(todoText, ""));
    if (title.empty()) throw CaptureError::empty(kNothingToTrack);

    Todo first = openTodo(std::move(title), brainId, tagIdsFor(parsed.tagNames, tags), now);
    if (phrase) {
        first.dueAt = phrase->at;
        first.dateOnly = phrase->dateOnly;
        addReminder(first, *phrase, request, now, calendar);
    } else if (parsed.datedAt) {
        first.dueAt = dueOnDay(*parsed.datedAt, hour, calendar);
        first.dateOnly = true;
    }
    first.recurrence = parsed.recurrence;
    first.repeatRule = repeatRule(parsed.recurrence, first.dueAt.value_or(now));

    TodoRecords captured;
    captured.todos.push_back(std::move(first));
    appendLineTodos(captured.todos, furtherLines(request, reading), parsed.text,
                    TodoPlace{brainId, tags, hour, now, calendar});

    captured.storedTags = sealTags(newTags, dek);
    captured.newTags = std::move(newTags);
    for (const Todo& todo : captured.todos) captured.storedTodos.push_back(Seal::todo(todo, dek));
    return captured;
}

std::optional<CapturedTodos> buildTodos(const CaptureRequest& request, const std::vector<Brain>& brains,
                                        const std::vector<Tag>& tags, const SymmetricKey& dek, double now,
                                        const time::Calendar& calendar) {
    // The build reads no people.
    const CaptureCatalog catalog(brains, tags, {}, dek);
    std::optional<TodoRecords> records = buildTodos(request, catalog, dek, now, calendar);
    if (!records) return std::nullopt;
    CapturedTodos captured{std::move(*records), {}};
    captured.tags = joined(tags, captured.newTags);
    return captured;
}

}  // namespace vevu::CaptureEngine
