/*
 * Builds one function that picks the page by the item's kind and wires its links back to the
 * sheet's `open`, so following a link never creates a second sheet from here.
 */
#include "Vevu/screens/today/TodayPages.hpp"

#include <utility>

#include "Vevu/screens/awaits/AwaitDetail.hpp"
#include "Vevu/screens/awaits/AwaitPages.hpp"
#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"

namespace vevu {

TodayPages defaultTodayPages(AppModel& model, TodoScreenParts parts) {
    // The function holds the model by reference, so the model must outlive it; the parts are its
    // own copy.
    return [&model, parts = withAwaitPages(model, std::move(parts))](const TodayOpen& item, const TodayOpenItem& open,
                                                                     QWidget* parent) -> QWidget* {
        switch (item.kind) {
            case TodayOpen::Kind::todo: {
                auto* editor = new TodoEditor(model, item.itemId, {}, parts, parent);
                // `open` is copied into the page's callback because the parameter is gone once
                // this function returns, long before a link is pressed.
                editor->setOpenThought([open](const std::string& noteId) { open(TodayOpen::note(noteId)); });
                return editor;
            }
            case TodayOpen::Kind::await: {
                auto* detail = new AwaitDetail(model, item.itemId, {}, parts, parent);
                detail->setOpenThought([open](const std::string& noteId) { open(TodayOpen::note(noteId)); });
                return detail;
            }
            case TodayOpen::Kind::note: break;
        }
        ThoughtEditor::Options options{
            .ownWindow = false,
            .mainWindow = false,
            .back = {},
            .openTodo = [open](const std::string& todoId) { open(TodayOpen::todo(todoId)); },
        };
        return new ThoughtEditor(model, item.itemId, std::move(options), parts, parent);
    };
}

}  // namespace vevu
