// The todos of a thought: the todo the thought itself is, and one for each
// further todo line.
#include <algorithm>

#include "engine/CaptureBuildSteps.hpp"
#include "engine/CaptureDays.hpp"
#include "model/VevuIds.hpp"
#include "parsing/Actionable.hpp"
#include "parsing/CaptureParser.hpp"
#include "parsing/CaptureTriggers.hpp"
#include "parsing/ReminderCopy.hpp"

namespace vevu::CaptureEngine::detail {

namespace {

// A todo of the thought with what every one of them shares.
Todo todoOfThought(const CaptureFrame& frame, std::string title, TodoStatus status, double stamp) {
    Todo todo;
    todo.id = VevuIds::newId("todo");
    todo.title = std::move(title);
    todo.noteId = frame.noteId;
    todo.brainId = frame.brainId;
    todo.status = std::move(status);
    if (!frame.personIds.empty()) todo.personIds = frame.personIds;
    todo.createdAt = stamp;
    todo.updatedAt = stamp;
    return todo;
}

// Whether the thought is a todo, and how sure: open for a todo trigger, a
// repeat or todo lines, proposed when it only reads like one. A thought that
// is an await is a todo only through its todo lines.
std::optional<TodoStatus> thoughtStatus(const ThoughtReading& thought, bool hasTodoLines) {
    if (thought.parsed.explicitAwait) return hasTodoLines ? std::optional(TodoStatus::open()) : std::nullopt;
    if (thought.parsed.explicitTodo || hasTodoLines) return TodoStatus::open();
    if (Actionable::looksActionable(thought.bodyText) || Actionable::looksActionable(thought.parsed.text)) {
        return TodoStatus::proposed();
    }
    return std::nullopt;
}

// The title of the thought's own todo. A trigger alone on the first line
// ("todo:" and then check-box lines) leaves the first check-box line as the
// text's first line: its box is a trigger too, not part of the title.
std::string ownTitle(std::string_view text) {
    return Actionable::todoTitle(parsing::detail::todoTriggerPattern().replaceFirst(text, ""));
}

void addReminder(Todo& todo, const CaptureFrame& frame, const ThoughtReading& thought) {
    todo.nudgeText = ReminderCopy::make(thought.bodyText, frame.now, frame.calendar);
    todo.nudgeAt = thought.phrase->at;
    todo.nudgeChannel = frame.request.reminderChannel.value_or(ReminderCopy::defaultChannel(frame.request.source));
    todo.nudgeStatus = "pending";
}

// The first todo, or nothing when its title comes out empty ("todo:" and a
// file, or "to-do:" alone): an untitled todo with a reminder reading "Don't
// forget to " helps nobody, and further todos and awaits are dropped the
// same way.
std::optional<Todo> firstTodo(const CaptureFrame& frame, const ThoughtReading& thought, TodoStatus status,
                              const std::vector<ParsedCapture>& lines) {
    const bool fromBody = thought.parsed.explicitTodo || lines.empty();
    std::string title = fromBody ? ownTitle(thought.bodyText) : Actionable::todoTitle(lines.front().text);
    if (title.empty()) return std::nullopt;

    Todo todo = todoOfThought(frame, std::move(title), std::move(status), frame.now);
    const bool isAwait = thought.parsed.explicitAwait.has_value();
    if (isAwait) {
        const std::optional<double> lineDay = lines.empty() ? std::nullopt : lines.front().datedAt;
        if (lineDay) todo.dueAt = CaptureEngine::dueOnDay(*lineDay, frame.hour, frame.calendar);
        todo.recurrence = lines.empty() ? TodoRecurrence::none : lines.front().recurrence;
    } else {
        todo.dueAt = thought.todoDate;
        todo.recurrence = thought.parsed.recurrence;
    }
    if (todo.dueAt) todo.dateOnly = isAwait || !thought.phrase || thought.phrase->dateOnly;
    if (!isAwait && thought.phrase) addReminder(todo, frame, thought);
    return todo;
}

std::vector<Todo> furtherTodos(const CaptureFrame& frame, const std::vector<ParsedCapture>& lines, SeenTitles& seen) {
    std::vector<Todo> more;
    for (const ParsedCapture& line : lines) {
        std::string title = Actionable::todoTitle(line.text);
        if (!seen.takeNew(title)) continue;
        const double stamp = frame.now + static_cast<double>(more.size() + 1);
        Todo todo = todoOfThought(frame, std::move(title), TodoStatus::open(), stamp);
        if (line.datedAt) {
            todo.dueAt = CaptureEngine::dueOnDay(*line.datedAt, frame.hour, frame.calendar);
            todo.dateOnly = true;
        }
        todo.recurrence = line.recurrence;
        more.push_back(std::move(todo));
    }
    return more;
}

}  // namespace

ThoughtTodos thoughtTodos(const CaptureFrame& frame, const ThoughtReading& thought) {
    const std::vector<ParsedCapture>& lines = thought.todoLines;
    std::optional<TodoStatus> status = thoughtStatus(thought, !lines.empty());
    if (!status) return {};

    ThoughtTodos todos;
    todos.first = firstTodo(frame, thought, std::move(*status), lines);
    SeenTitles seen;
    // The first todo line usually repeats the thought's own title.
    if (todos.first) seen.add(todos.first->title);
    // A thought that is a todo by its own trigger or repeat is also the first
    // todo line, read there with its date phrase still in it ("todo: call Bob
    // tomorrow" gives the line "call Bob tomorrow"): that line is the first
    // todo again, not a further one.
    if (todos.first && thought.parsed.explicitTodo) seen.add(ownTitle(thought.parsed.text));
    todos.more = furtherTodos(frame, lines, seen);
    return todos;
}

}  // namespace vevu::CaptureEngine::detail
