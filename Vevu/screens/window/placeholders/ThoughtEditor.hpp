// Stands in for the editor of one thought until it is built: it keeps what
// the window gave it, and its back action is a button.
#pragma once

#include <QPushButton>

#include <functional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/placeholders/ScreenPlaceholder.hpp"

namespace vevu {

class ThoughtEditor : public ScreenPlaceholder {
public:
    struct Options {
        bool ownWindow = false;
        bool mainWindow = true;
        std::function<void()> back{};
        std::function<void(const std::string& todoId)> openTodo{};
    };

    ThoughtEditor(AppModel& /*model*/, std::string noteId, Options options, QWidget* parent = nullptr)
        : ScreenPlaceholder(QStringLiteral("ThoughtEditor"), parent),
          noteId_(std::move(noteId)),
          options_(std::move(options)) {
        if (options_.back) {
            auto* back = new QPushButton(QStringLiteral("Back"), this);
            back->setObjectName(QStringLiteral("back"));
            layout()->addWidget(back);
            connect(back, &QPushButton::clicked, this, [this] { options_.back(); });
        }
    }
    [[nodiscard]] const std::string& noteId() const { return noteId_; }
    [[nodiscard]] const Options& options() const { return options_; }

private:
    std::string noteId_;
    Options options_;
};

}  // namespace vevu
