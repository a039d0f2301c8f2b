// The capture composer's box: the surface colour in a rounded rectangle
// (radius 14) with a line drawn inside its edge. The line is 2 points wide
// while files are dragged over the composer, else 1; its colour says what
// is going on, first match wins: a drag or a recording in the accent
// colour, a draft in the accent colour at 0.6, else the label colour at
// 0.08.
#pragma once

#include <QWidget>

#include "kit/ColorRole.hpp"

namespace vevu {

struct ComposerBorder {
    double width = 1;
    ColorRole color = ColorRole::label;
    double opacity = 0.08;

    bool operator==(const ComposerBorder&) const = default;

    [[nodiscard]] static ComposerBorder of(bool dropActive, bool recording, bool hasDraft);
};

class ComposerBox : public QWidget {
public:
    static constexpr double radius = 14;
    static constexpr int padding = 12;
    static constexpr int spacing = 10;

    explicit ComposerBox(QWidget* parent = nullptr);

    void setBorder(ComposerBorder border);
    [[nodiscard]] const ComposerBorder& border() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ComposerBorder border_;
};

}  // namespace vevu
