// A button of the thought header bar that opens a menu under itself: on a
// click, Space or the Down key. It draws no menu arrow, and the menu opens
// without a nested event loop, so the bar goes on following the model
// while it is open. The owner fills the menu, from its aboutToShow when
// the items follow the model.
#pragma once

#include <QPushButton>

class QMenu;

namespace vevu {

class HeaderMenuButton : public QPushButton {
public:
    explicit HeaderMenuButton(QWidget* parent = nullptr);

    [[nodiscard]] QMenu& popupMenu() const { return *menu_; }
    // Shows the menu below the button, filled afresh.
    void openMenu();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QMenu* menu_;
};

}  // namespace vevu
