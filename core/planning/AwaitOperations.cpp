// Starting, editing, chasing, ending, reopening and converting an await.
#include <algorithm>
#include <limits>
#include <utility>

#include "parsing/ReminderCopy.hpp"
#include "planning/Awaits.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::Awaits {

namespace {

using Field = WaitOnInput::Field;

// Trimmed, blanks and later repeats dropped; none at all is absent.
std::optional<std::vector<std::string>> cleanedPeople(const std::optional<std::vector<std::string>>& ids) {
    if (!ids) return std::nullopt;
    std::vector<std::string> kept;
    for (const std::string& raw : *ids) {
        std::string id = text::trimSpacesAndLineEnds(raw);
        if (id.empty() || std::find(kept.begin(), kept.end(), id) != kept.end()) continue;
        kept.push_back(std::move(id));
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

std::optional<std::string> cleanedLabel(const std::optional<std::string>& label) {
    if (!label) return std::nullopt;
    std::string trimmed = text::trimSpacesAndLineEnds(*label);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::optional<double> positive(std::optional<double> ms) { return ms && *ms > 0 ? ms : std::nullopt; }

// The sentence of the needed-by nudge, made from the title. Only the words
// around a date phrase in the title are used, never the date it names, so
// any calendar reads it the same.
std::string neededByText(const std::string& title, double now) {
    return ReminderCopy::make(title, now, time::Calendar::utc());
}

void applyNeededBy(Todo& todo, std::optional<double> dueAt, double now) {
    if (!positive(dueAt)) {
        todo.dueAt.reset();
        todo.dateOnly.reset();
        todo.nudgeAt.reset();
        return;
    }
    todo.dueAt = dueAt;
    todo.dateOnly = true;
    todo.nudgeAt = dueAt;
    if (!todo.nudgeText || todo.nudgeText->empty()) todo.nudgeText = neededByText(todo.title, now);
}

// Every value of the input when `allValues`, else only those it sets; the
// needed-by time only when set, in both cases.
Todo applying(Todo todo, const WaitOnInput& input, bool allValues, double now) {
    const auto runs = [&](Field field) { return allValues || input.sets(field); };
    if (runs(Field::people)) todo.personIds = cleanedPeople(input.personIds);
    if (runs(Field::event)) {
        todo.eventId = input.eventId && !input.eventId->empty() ? input.eventId : std::nullopt;
    }
    if (runs(Field::label)) todo.waitingOnLabel = cleanedLabel(input.waitingOnLabel);
    if (runs(Field::checkOn)) todo.followUpAt = positive(input.followUpAt);
    if (input.sets(Field::neededBy)) applyNeededBy(todo, input.dueAt, now);
    return todo;
}

bool isEnded(const Todo& todo) {
    const std::string& status = todo.status.rawValue();
    return status == TodoStatus::done().rawValue() || status == TodoStatus::dismissed().rawValue();
}

// The end of a wait: its span is kept for the await's history.
Todo ending(Todo await, TodoStatus status, double now) {
    await.awaitedSince = await.awaitStartedAt();
    await.status = std::move(status);
    await.awaitEndedAt = now;
    await.updatedAt = now;
    return await;
}

}  // namespace

Todo start(Todo todo, const WaitOnInput& input, double now) {
    todo = applying(std::move(todo), input, true, now);
    todo.status = TodoStatus::waiting();
    todo.kind = std::string(Todo::awaitKind);
    todo.waitingSince = now;
    todo.updatedAt = now;
    todo.completedAt.reset();
    todo.followUpCount.reset();
    todo.lastFollowUpAt.reset();
    todo.awaitedSince.reset();
    todo.awaitEndedAt.reset();
    return todo;
}

Todo edit(Todo await, const WaitOnInput& input, double now) {
    const std::optional<double> checkOnBefore = await.followUpAt;
    const std::optional<std::string> eventBefore = await.eventId;
    await = applying(std::move(await), input, false, now);
    await.updatedAt = now;
    if (await.followUpAt != checkOnBefore || await.eventId != eventBefore) await.lastFollowUpAt = now;
    return await;
}

Todo checkAgain(Todo await, double at, double now) {
    await.followUpAt = at;
    // A count at the top of its range stays there rather than wrapping.
    const std::int64_t count = await.followUpCount.value_or(0);
    await.followUpCount = count < std::numeric_limits<std::int64_t>::max() ? count + 1 : count;
    await.lastFollowUpAt = now;
    await.updatedAt = now;
    return await;
}

Todo gotIt(Todo await, double now) {
    await.completedAt = now;
    return ending(std::move(await), TodoStatus::done(), now);
}

Todo drop(Todo await, double now) { return ending(std::move(await), TodoStatus::dismissed(), now); }

bool canWaitAgain(const Todo& todo) { return todo.isAwait() && isEnded(todo); }

Todo waitAgain(Todo await, double now, std::optional<double> checkOnAt) {
    await.waitingSince = await.awaitStartedAt();
    await.status = TodoStatus::waiting();
    await.completedAt.reset();
    if (await.followUpAt.value_or(0) <= now) await.followUpAt = checkOnAt;
    await.awaitedSince.reset();
    await.awaitEndedAt.reset();
    await.updatedAt = now;
    return await;
}

Todo toTodo(Todo await, double now) {
    await.awaitedSince = await.awaitStartedAt();
    await.status = TodoStatus::open();
    await.kind.reset();
    await.completedAt.reset();
    await.waitingSince.reset();
    await.followUpAt.reset();
    await.awaitEndedAt = now;
    await.updatedAt = now;
    return await;
}

}  // namespace vevu::Awaits
