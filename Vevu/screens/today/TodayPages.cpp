#include "Vevu/screens/today/TodayPages.hpp"

#include <QVBoxLayout>

#include <algorithm>

#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

std::string titleOf(const AppModel& model, const TodayOpen& item) {
    if (item.kind == TodayOpen::Kind::note) {
        const std::vector<Note>& notes = model.notes.get();
        const auto found = std::find_if(notes.begin(), notes.end(), [&](const Note& n) { return n.id == item.itemId; });
        return found == notes.end() ? std::string() : found->title;
    }
    const std::vector<Todo>& todos = model.todos.get();
    const auto found = std::find_if(todos.begin(), todos.end(), [&](const Todo& t) { return t.id == item.itemId; });
    return found == todos.end() ? std::string() : found->title;
}

// Names the item while its own page is not part of the sheet yet.
QWidget* standIn(const AppModel& model, const TodayOpen& item, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(item.kind == TodayOpen::Kind::await ? QStringLiteral("AwaitDetail")
                                                            : QStringLiteral("ThoughtEditor"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    auto* title =
        new TextLabel(QString::fromStdString(titleOf(model, item)), TextStyle::title3, ColorRole::primary, page);
    column->addWidget(title);
    column->addStretch(1);
    return page;
}

}  // namespace

TodayPages defaultTodayPages(AppModel& model, TodoScreenParts parts) {
    return [&model, parts = std::move(parts)](const TodayOpen& item, const TodayOpenItem& /*open*/,
                                              QWidget* parent) -> QWidget* {
        if (item.kind == TodayOpen::Kind::todo) return new TodoEditor(model, item.itemId, {}, parts, parent);
        return standIn(model, item, parent);
    };
}

}  // namespace vevu
