// The sheet a linked todo is edited in when its thought has a window of its
// own: a window-modal dialog over that window holding the todo editor (with
// no back action), a divider and a bar with "Done", the default button that
// Return presses. Asking the editor to open the thought closes the sheet,
// uncovering the thought it lies over, whatever thought id it names.
//
// The sheet makes its content once, from `content`, given the todo's id and
// the sheet itself as the parent; the content may reach openThought() there.
// It deletes itself when it closes.
//
// Main thread only.
#pragma once

#include <QDialog>
#include <QSize>

#include <functional>
#include <string>

class QPushButton;

namespace vevu {

class LinkedTodoSheet : public QDialog {
public:
    // Makes the page that edits the todo, as a child of `sheet`.
    using Content = std::function<QWidget*(const std::string& todoId, QWidget* sheet)>;

    static constexpr QSize minimumSheetSize{560, 600};
    static constexpr QSize idealSheetSize{640, 700};
    inline static const QString doneTitle = QStringLiteral("Done");

    LinkedTodoSheet(std::string todoId, const Content& content, QWidget* parent = nullptr);

    [[nodiscard]] const std::string& todoId() const { return todoId_; }
    // Null when the factory made nothing.
    [[nodiscard]] QWidget* content() const { return content_; }
    [[nodiscard]] QPushButton& doneButton() const { return *done_; }

    // The editor asks to show the thought: the one under the sheet.
    void openThought();

private:
    std::string todoId_;
    QWidget* content_ = nullptr;
    QPushButton* done_ = nullptr;
};

}  // namespace vevu
