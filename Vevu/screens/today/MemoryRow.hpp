// A thought worth remembering today, on the Today page: a button (a note
// mark, the title, and a line of the thought when it says more than the
// title, at most two lines) that opens the thought, on a click or Return.
#pragma once

#include <functional>

#include "Vevu/screens/awaits/RowButton.hpp"
#include "planning/TodayBriefing.hpp"

namespace vevu {

class TextLabel;

class MemoryRow : public RowButton {
public:
    MemoryRow(const TodayMemory& memory, std::function<void()> open, QWidget* parent = nullptr);

    void show(const TodayMemory& memory);
    using QWidget::show;

    [[nodiscard]] const TodayMemory& memory() const { return memory_; }
    [[nodiscard]] TextLabel& title() const { return *title_; }
    [[nodiscard]] TextLabel& body() const { return *body_; }

private:
    TodayMemory memory_;
    TextLabel* title_;
    TextLabel* body_;
};

}  // namespace vevu
