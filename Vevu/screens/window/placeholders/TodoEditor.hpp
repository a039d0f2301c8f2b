// Stands in for the editor of one todo or await until it is built.
#pragma once

#include <QPushButton>

#include <functional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/placeholders/ScreenPlaceholder.hpp"

namespace vevu {

class TodoEditor : public ScreenPlaceholder {
public:
    TodoEditor(AppModel& /*model*/, std::string todoId, std::function<void()> back, QWidget* parent = nullptr)
        : ScreenPlaceholder(QStringLiteral("TodoEditor"), parent), todoId_(std::move(todoId)), back_(std::move(back)) {
        // Tests the member, since the parameter has already been moved from.
        if (back_) {
            auto* button = new QPushButton(QStringLiteral("Back"), this);
            button->setObjectName(QStringLiteral("back"));
            layout()->addWidget(button);
            // With the editor as context, the connection ends when the editor is destroyed.
            connect(button, &QPushButton::clicked, this, [this] { back_(); });
        }
    }
    [[nodiscard]] const std::string& todoId() const { return todoId_; }
    [[nodiscard]] bool hasBack() const { return static_cast<bool>(back_); }

private:
    std::string todoId_;
    std::function<void()> back_;
};

}  // namespace vevu
