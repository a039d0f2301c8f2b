// The todo editor over the sample vault: an open todo with sub-items (one
// done, one with an imported due time), a todo with every section filled
// (sub-items, a due time, a weekly repeat, a reminder, a brain, tags with a
// tag still to add, and the thought it came from), one whose rule is edited
// on the web, a proposed todo, a done one and the page of a todo that is
// gone.
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "gallery/Gallery.hpp"
#include "support/SampleVault.hpp"
#include "support/TodoFixtures.hpp"

namespace {

using vevu::AppModel;
using vevu::Tag;
using vevu::Todo;
using vevu::TodoEditor;
using vevu::TodoItem;
using vevu::TodoStatus;
using vevu::fixtures::SampleAppModel;

constexpr double hourMs = 60 * 60'000;
constexpr int editorWidth = 520;
constexpr int editorHeight = 1180;

// Items start without a due time; the one imported item gets its time afterwards in fillTodos.
TodoItem sampleItem(std::string id, std::string title, bool done = false) {
    return TodoItem{.id = std::move(id),
                    .title = std::move(title),
                    .done = done,
                    .dueAt = std::nullopt,
                    .dateOnly = std::nullopt,
                    .externalId = std::nullopt};
}

// A tag no sample todo carries, so "Add a tag" has one to offer.
void addErrandsTag(SampleAppModel& sample, double now) {
    // The list is copied, extended and set back, so the tags of the sample vault stay beside the
    // new one.
    std::vector<Tag> tags = sample->tags.get();
    tags.push_back(Tag{"tag-sample-errands", "errands", std::nullopt, std::nullopt, now - 24 * hourMs});
    sample->tags.set(std::move(tags));
}

void fillTodos(SampleAppModel& sample) {
    const double now = sample.clock.nowMillis();
    addErrandsTag(sample, now);
    std::vector<Todo> todos;
    const auto add = [&](std::string id, std::string title, TodoStatus status) {
        Todo todo = vevu::fixtures::openTodoMadeAt(now - hourMs, std::move(id), std::move(title));
        todo.brainId = "brain-sample-work";
        todo.status = std::move(status);
        if (todo.status.rawValue() == "done") todo.completedAt = now - hourMs / 2;
        todos.push_back(std::move(todo));
    };
    add("todo-e-open", "Plan the team offsite", TodoStatus::open());
    add("todo-e-proposed", "Call the roofer about the leak", TodoStatus::proposed());
    add("todo-e-done", "Pay the rent", TodoStatus::done());
    add("todo-e-full", "Book the ferry for the offsite", TodoStatus::open());
    add("todo-e-times", "Run", TodoStatus::open());
    Todo& full = todos[3];
    // Due in 29 hours with a time of day, and reminded at 28 hours, so the reminder comes one hour
    // before the due time.
    full.dueAt = now + 29 * hourMs;
    full.dateOnly = false;
    full.repeatRule = vevu::JSONValue::parse(R"({"kind":"weekly"})");
    full.nudgeAt = now + 28 * hourMs;
    full.nudgeStatus = "pending";
    // Two tags are set, and the errands tag added earlier is left off, so there is still one to
    // offer.
    full.tagIds = std::vector<std::string>{std::string(vevu::fixtures::sample::plansTag),
                                           std::string(vevu::fixtures::sample::ideasTag)};
    full.noteId = std::string(vevu::fixtures::sample::offsiteNote);
    Todo& times = todos[4];
    times.dueAt = now + 5 * hourMs;
    times.dateOnly = true;
    // A rule that counts, three times per week, in contrast to the plain weekly kind above. This
    // is the one the editor does not edit itself.
    times.repeatRule = vevu::JSONValue::parse(R"({"kind":"times","count":3,"period":"week"})");
    times.nudgeAt = now - 2 * hourMs;
    times.nudgeStatus = "pending";
    sample->todos.set(std::move(todos));

    TodoItem imported = sampleItem("todo-item-e4", "Send the agenda");
    imported.dueAt = now + 26 * hourMs;
    std::map<std::string, std::vector<TodoItem>> checklists;
    checklists["todo-e-open"] = {sampleItem("todo-item-e1", "Pick two dates", true),
                                 sampleItem("todo-item-e2", "Book the venue"), sampleItem("todo-item-e3", "Order food"),
                                 imported};
    checklists["todo-e-done"] = {sampleItem("todo-item-e5", "Transfer", true)};
    checklists["todo-e-full"] = {sampleItem("todo-item-e6", "Compare the crossing times", true),
                                 sampleItem("todo-item-e7", "Pay the deposit")};
    sample->todoItems.set(std::move(checklists));
}

std::unique_ptr<QWidget> editorFor(const std::string& todoId, bool withBack) {
    return vevu::gallery::appSample(
        [](SampleAppModel& sample) {
            sample.openSampleVault();
            fillTodos(sample);
        },
        [todoId, withBack](AppModel& model) {
            vevu::TodoScreenParts parts;
            // Reads the model's clock on each call through a reference, so the model must outlive
            // the editor. The fixed time zone keeps day names and due labels the same on each
            // machine.
            parts.clock = [&model] {
                return vevu::CardMoment{.now = model.runtime().clock().nowMillis(),
                                        .calendar = vevu::time::Calendar("America/New_York")};
            };
            // Both branches are written as std::function because a lambda and an empty value have
            // no common type here. The empty one means there is no way back; the other does
            // nothing when called.
            std::function<void()> back = withBack ? std::function<void()>([] {}) : std::function<void()>();
            auto screen = std::make_unique<TodoEditor>(model, todoId, back, parts);
            screen->setMinimumHeight(editorHeight);
            return screen;
        },
        editorWidth);
}

vevu::gallery::Samples todoEditorSamples() {
    return {
        {"openWithSubItems", [] { return editorFor("todo-e-open", false); }},
        {"openWithBack", [] { return editorFor("todo-e-open", true); }},
        {"everySection", [] { return editorFor("todo-e-full", false); }},
        {"repeatOnTheWebAndReminderPassed", [] { return editorFor("todo-e-times", false); }},
        {"proposed", [] { return editorFor("todo-e-proposed", false); }},
        {"done", [] { return editorFor("todo-e-done", false); }},
        {"gone", [] { return editorFor("todo-e-deleted", false); }},
    };
}

const vevu::gallery::Family family("TodoEditor", todoEditorSamples);

}  // namespace
