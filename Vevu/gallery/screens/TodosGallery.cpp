// The todos column's three filters over the sample vault with todos of
// every kind, and each filter of an empty vault.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/common/SettingsKeys.hpp"
#include "Vevu/screens/todos/TodosColumn.hpp"
#include "gallery/Gallery.hpp"
#include "support/TodoFixtures.hpp"

namespace {

using vevu::AppModel;
using vevu::Todo;
using vevu::TodosColumn;
using vevu::TodoStatus;
using vevu::fixtures::SampleAppModel;

constexpr double minuteMs = 60'000;
constexpr double hourMs = 60 * minuteMs;

Todo sampleTodo(const SampleAppModel& sample, std::string id, std::string title, TodoStatus status,
                std::optional<double> dueIn = std::nullopt) {
    const double now = sample.clock.nowMillis();
    Todo todo = vevu::fixtures::openTodoMadeAt(now - hourMs, std::move(id), std::move(title));
    todo.brainId = "brain-sample-work";
    todo.status = std::move(status);
    if (dueIn) todo.dueAt = now + *dueIn;
    if (todo.status.rawValue() == "done") todo.completedAt = now - 2 * hourMs;
    return todo;
}

void fillTodos(SampleAppModel& sample) {
    sample->todos.set({
        sampleTodo(sample, "todo-g-1", "Send the invoice", TodoStatus::open(), -26 * hourMs),
        sampleTodo(sample, "todo-g-2", "Book the venue", TodoStatus::open(), 3 * hourMs),
        sampleTodo(sample, "todo-g-3", "Renew the passport", TodoStatus::open(), 72 * hourMs),
        sampleTodo(sample, "todo-g-4", "Sort the photos", TodoStatus::open()),
        sampleTodo(sample, "todo-g-5", "Call the roofer about the leak", TodoStatus::proposed()),
        sampleTodo(sample, "todo-g-6", "Ask Anna for the slides", TodoStatus::proposed()),
        sampleTodo(sample, "todo-g-7", "Pay the rent", TodoStatus::done()),
        sampleTodo(sample, "todo-g-8", "Water the plants", TodoStatus::done()),
    });
}

// The first step captures the arguments by reference, so it has to run before this function
// returns. The second captures nothing: the filter reaches the column only through the settings.
std::unique_ptr<QWidget> column(const std::string& filter, bool withTodos) {
    return vevu::gallery::appSample(
        [&](SampleAppModel& sample) {
            sample.openSampleVault();
            if (withTodos) {
                fillTodos(sample);
            } else {
                sample->todos.set({});
            }
            // Stored before the column is made, since the column takes no filter argument.
            sample.settings.set(vevu::settings_keys::todosFilter, filter);
        },
        [](AppModel& model) {
            vevu::TodoScreenParts parts;
            // Holds the model by reference and asks its clock on each call, so the model must
            // outlive the column. Naming the time zone keeps "today" from following the machine's
            // own setting.
            parts.clock = [&model] {
                return vevu::CardMoment{.now = model.runtime().clock().nowMillis(),
                                        .calendar = vevu::time::Calendar("America/New_York")};
            };
            auto screen = std::make_unique<TodosColumn>(model, parts);
            screen->setMinimumHeight(760);
            // The lazy list makes its cards once it is shown at a size.
            screen->resize(vevu::gallery::panelSampleWidth, 760);
            screen->show();
            // Runs the posted layout requests first and then the rest of the queue, so the cards
            // made after the resize are laid out before the column is handed over.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            return screen;
        },
        vevu::gallery::panelSampleWidth);
}

// The capitalised words are the values stored in the settings, while the names in front are only
// labels of the samples. Changing the case of a filter word would change what is stored.
vevu::gallery::Samples todosColumnSamples() {
    return {
        {"open", [] { return column("Open", true); }},
        {"proposed", [] { return column("Proposed", true); }},
        {"done", [] { return column("Done", true); }},
        {"openEmpty", [] { return column("Open", false); }},
        {"proposedEmpty", [] { return column("Proposed", false); }},
        {"doneEmpty", [] { return column("Done", false); }},
    };
}

const vevu::gallery::Family family("TodosColumn", todosColumnSamples);

}  // namespace
