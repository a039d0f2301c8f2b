// A rectangle filled with a colour role in the appearance it is drawn in: a
// page's canvas, a card's surface, a separator line.
#pragma once

#include <QWidget>

#include "kit/ColorRole.hpp"

namespace vevu {

class ColorFill : public QWidget {
public:
    explicit ColorFill(ColorRole role, QWidget* parent = nullptr);

    void setColorRole(ColorRole role);
    [[nodiscard]] ColorRole colorRole() const { return role_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRole role_;
};

}  // namespace vevu
