// The round check in front of a todo: it completes an open todo (with the
// done animation, when it plays) and reopens a done one, always through the
// model. While an animated completion runs the mark shows done, further
// clicks are ignored, and the completion is filed once the animation's
// time has passed; the flag clears when the model has handled it, whatever
// the outcome. A shared todo that this account may not check off shows the
// check disabled.
//
// The check shows the todo its owner last gave it; given another todo, a
// completion still waiting is filed at once and forgotten by this check.
// The same happens when the check is destroyed while waiting.
//
// Main thread only.
#pragma once

#include <QAbstractButton>

#include <cstdint>
#include <memory>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"
#include "kit/DoneCheckGlyph.hpp"

namespace vevu {

class TodoCheck : public QAbstractButton {
public:
    TodoCheck(AppModel& model, Todo todo, TodoScreenParts parts = {}, QWidget* parent = nullptr);
    ~TodoCheck() override;

    void setTodo(Todo todo);
    [[nodiscard]] const Todo& todo() const { return todo_; }

    [[nodiscard]] bool finishing() const { return finishing_; }
    [[nodiscard]] int checkedOff() const { return checkedOff_; }
    [[nodiscard]] bool showsDone() const;
    [[nodiscard]] DoneCheckGlyph& glyph() const { return *glyph_; }
    // What assistive technology reads: "Mark done, Buy milk".
    [[nodiscard]] QString spokenLabel() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void act();
    void startCompletion(bool waitForAnimation);
    void fileWaitingCompletion();
    void finished(std::uint64_t completion);
    void showState();
    void applyHalo();
    [[nodiscard]] bool animationSetting() const;
    [[nodiscard]] DoneCheckGlyph::Look look() const;

    AppModel& model_;
    Todo todo_;
    TodoScreenParts parts_;
    DoneCheckGlyph* glyph_;
    std::unique_ptr<OneShotTimer> wait_;
    int checkedOff_ = 0;
    bool finishing_ = false;
    // Names the completion that may clear `finishing_`: a later todo or a
    // later completion makes an earlier answer stale.
    std::uint64_t completion_ = 0;
};

}  // namespace vevu
