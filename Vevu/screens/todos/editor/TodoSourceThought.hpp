// The source-thought section of the todo editor: one button naming the
// thought the todo was made from ("From a thought" over the thought's title,
// at most two lines). It is shown only while the todo names a thought the
// model holds. What pressing it does (save the title, open the thought) is
// the editor's.
//
// Main thread only.
#pragma once

#include <QAbstractButton>

#include <functional>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"

namespace vevu {

class TextLabel;

class TodoSourceThought : public QWidget {
public:
    TodoSourceThought(std::function<void(const std::string& noteId)> open, QWidget* parent = nullptr);

    // Shows the thought of the todo among the notes, or hides the section.
    void showTodo(const Todo& todo, const std::vector<Note>& notes);

    [[nodiscard]] QAbstractButton& button() const { return *button_; }
    [[nodiscard]] TextLabel& titleLabel() const { return *title_; }
    [[nodiscard]] const std::optional<std::string>& noteId() const { return noteId_; }

    inline static const QString caption = QStringLiteral("From a thought");
    static constexpr int titleLines = 2;

private:
    std::function<void(const std::string&)> open_;
    std::optional<std::string> noteId_;
    QAbstractButton* button_;
    TextLabel* title_;
};

}  // namespace vevu
