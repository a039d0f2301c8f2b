/*
 * Adds two factories to a screen's parts: one makes the await page, the other the wait-on sheet,
 * whose save runs startWaiting. Both factories hold the model by reference, so it must outlive the
 * returned parts and every copy of them.
 */
#include "Vevu/screens/awaits/AwaitPages.hpp"

#include <algorithm>
#include <utility>

#include "Vevu/screens/awaits/AwaitDetail.hpp"
#include "Vevu/screens/awaits/WaitOnSheet.hpp"

namespace vevu {

namespace {

std::optional<Todo> todoOf(const AppModel& model, const std::string& id) {
    const std::vector<Todo>& todos = model.todos.get();
    const auto found = std::find_if(todos.begin(), todos.end(), [&id](const Todo& todo) { return todo.id == id; });
    return found == todos.end() ? std::nullopt : std::optional<Todo>(*found);
}

}  // namespace

// The id and input are taken by value so that the coroutine owns them while the write is awaited;
// the model is only referenced and must outlive the task.
async::Task<> startWaiting(AppModel& model, std::string todoId, WaitOnInput input) {
    model.markAwaitStarted(todoId);
    VaultWrites::AwaitEdit change = [input = std::move(input)](const Todo& todo, double now) {
        return AppModel::awaitStart(todo, input, now);
    };
    co_await model.changeAwait(todoId, std::move(change));
    model.clearAwaitStarted(todoId);
}

TodoScreenParts withAwaitPages(AppModel& model, TodoScreenParts parts) {
    // The pages' own parts: the same clock and timers, no pages of their own.
    const TodoScreenParts pageParts{.clock = parts.clock, .timers = parts.timers};
    parts.awaitPage = [&model, pageParts](const std::string& todoId, AwaitPageActions actions,
                                          QWidget* parent) -> QWidget* {
        auto* page = new AwaitDetail(model, todoId, std::move(actions.back), pageParts, parent);
        page->setOpenThought(std::move(actions.openThought));
        return page;
    };
    parts.waitOnSheet = [&model](const std::string& todoId, QWidget* parent) -> QWidget* {
        const std::optional<Todo> todo = todoOf(model, todoId);
        if (!todo) return nullptr;
        return new WaitOnSheet(
            model,
            {.todo = *todo,
             .title = QStringLiteral("Waiting on"),
             .submit = QStringLiteral("Start waiting"),
             .save = [&model, todoId](WaitOnInput input) { return startWaiting(model, todoId, std::move(input)); }},
            parent);
    };
    return parts;
}

}  // namespace vevu
