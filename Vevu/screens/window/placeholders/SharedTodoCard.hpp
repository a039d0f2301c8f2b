// Stands in for the card of one todo of a shared brain until it is built.
#pragma once

#include "Vevu/screens/window/placeholders/ScreenPlaceholder.hpp"
#include "model/Todo.hpp"
#include "shared/SharedBrainContents.hpp"

namespace vevu {

class SharedTodoCard : public ScreenPlaceholder {
public:
    SharedTodoCard(const SharedBrainContents& /*brain*/, const Todo& todo, QWidget* parent = nullptr)
        : ScreenPlaceholder(QStringLiteral("SharedTodoCard"), parent) {
        show(todo);
    }
    void show(const Todo& todo) { todoId_ = todo.id; }
    [[nodiscard]] const std::string& todoId() const { return todoId_; }

private:
    std::string todoId_;
};

}  // namespace vevu
