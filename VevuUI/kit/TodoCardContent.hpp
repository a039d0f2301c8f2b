// What a todo card shows inside its frame: the caller's check control over
// the top leading corner, and beside it (36 points in) the title, one status
// line and a wrapping row of facts: the brain, the repeat, the reminder
// time, sub-item progress, the thought the todo came from and its tags.
// None of the facts is a button; the card's clicks are the caller's.
//
// The texts are written from the card's clock when the card is made and
// each time its owner sets new values; nothing updates on its own.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/CardClock.hpp"
#include "kit/TextStyles.hpp"
#include "kit/TodoCardText.hpp"
#include "model/Brain.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"

class QVBoxLayout;

namespace vevu {

class TextLabel;

struct TodoCardValues {
    Todo todo;
    std::optional<Brain> brain;
    std::vector<Tag> tags;  // in the order shown
    TodoProgress progress;
    std::optional<std::string> reason;     // shown in place of the due line
    std::optional<std::string> noteTitle;  // the title of the todo's thought
    std::optional<std::string> weekStart;  // the user's setting, for the repeat text
};

class TodoCardContent : public QWidget, public TodoCardText {
public:
    using MakeCheck = std::function<std::unique_ptr<QWidget>()>;

    // `makeCheck` is called once, here; the card owns what it returns. The
    // title is drawn in `titleStyle`.
    TodoCardContent(TodoCardValues values, const MakeCheck& makeCheck, TextStyle titleStyle,
                    CardClock clock = systemCardClock(), QWidget* parent = nullptr);

    // Shows other values (or the same at a later moment); the check stays.
    void setValues(TodoCardValues values);
    [[nodiscard]] const TodoCardValues& values() const { return values_; }

    [[nodiscard]] QWidget* check() const { return check_; }
    [[nodiscard]] TextLabel& title() const { return *title_; }
    // Hidden when the todo has no status line.
    [[nodiscard]] TextLabel& status() const { return *status_; }
    // The wrapping row of facts; hidden when it holds none.
    [[nodiscard]] QWidget& facts() const { return *facts_; }

    static constexpr int leadingInset = 36;
    static constexpr int rowSpacing = 6;
    static constexpr double factSpacing = 6;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showValues();
    void showTitle(bool done);
    void showStatus(const CardMoment& moment);
    [[nodiscard]] QWidget* makeFacts(const CardMoment& moment);
    void placeCheck();
    void applyInset();

    TodoCardValues values_;
    CardClock clock_;
    QVBoxLayout* column_;
    TextLabel* title_;
    TextLabel* status_;
    QWidget* facts_;
    QWidget* check_ = nullptr;
};

}  // namespace vevu
