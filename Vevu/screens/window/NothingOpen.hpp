// The detail pane with nothing open: the product's mark, what to pick in
// this section, and (outside the todos and awaits) the double-click hint.
#pragma once

#include <QWidget>

#include "Vevu/model/state/WindowSection.hpp"

namespace vevu {

class TextLabel;

class NothingOpen : public QWidget {
public:
    explicit NothingOpen(const WindowSection& section, QWidget* parent = nullptr);

    void setSection(const WindowSection& section);

    [[nodiscard]] TextLabel& message() const { return *message_; }
    // Hidden in the todos and awaits.
    [[nodiscard]] TextLabel& hint() const { return *hint_; }

    [[nodiscard]] static QString messageFor(const WindowSection& section);

private:
    TextLabel* message_;
    TextLabel* hint_;
};

}  // namespace vevu
