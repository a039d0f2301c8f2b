// The check in front of a linked todo. Unlike the todo cards' check it files
// at once, with no wait for the animation: checking off an open todo or a
// waiting await shows the mark done and plays the done animation (when the
// vault's setting and reduce motion let it) while the model completes it;
// a done todo is reopened, a dismissed one completed. It reads "Done: " or
// "Reopen " and the title, and is disabled for a locked row and a proposed
// todo.
//
// While a completion is on its way (`finishing`) further clicks are ignored,
// so a double click never files two completions (a repeating todo would
// move on twice). The flag clears when the model's action returns, whatever
// its outcome; the mark then follows the todo the owner last gave.
//
// Main thread only.
#pragma once

#include <QAbstractButton>

#include <cstdint>

#include "Vevu/model/AppModel.hpp"
#include "kit/DoneCheckGlyph.hpp"

namespace vevu {

class LinkedTodoCheck : public QAbstractButton {
public:
    LinkedTodoCheck(AppModel& model, Todo todo, bool locked, QWidget* parent = nullptr);

    void setTodo(Todo todo);
    [[nodiscard]] const Todo& todo() const { return todo_; }

    [[nodiscard]] bool finishing() const { return finishing_; }
    [[nodiscard]] int checkedOff() const { return checkedOff_; }
    [[nodiscard]] DoneCheckGlyph& glyph() const { return *glyph_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void toggle();
    void finished(std::uint64_t completion);
    void showState();
    void applyHalo();
    [[nodiscard]] bool animationSetting() const;

    AppModel& model_;
    Todo todo_;
    bool locked_;
    DoneCheckGlyph* glyph_;
    int checkedOff_ = 0;
    bool finishing_ = false;
    // Names the completion whose answer may clear `finishing_`: one for
    // another todo is stale.
    std::uint64_t completion_ = 0;
};

}  // namespace vevu
