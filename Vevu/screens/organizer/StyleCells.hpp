// The cells of the brain editor's two grids: a colour swatch (a filled
// circle, with a white check while chosen) and a mark cell (the mark drawn
// on the colour being chosen, or "None", ringed in forest while chosen).
#pragma once

#include <QString>

#include <optional>
#include <string>

#include "Vevu/screens/organizer/ChoiceGrid.hpp"

namespace vevu {

class ColorSwatch : public ChoiceCell {
public:
    static constexpr int diameter = 24;

    // `hex` as the palette writes it; `position` counts from 1.
    ColorSwatch(std::string hex, int position, int count, QWidget* parent = nullptr);

    [[nodiscard]] const std::string& hex() const { return hex_; }
    // "Color 3 of 24".
    [[nodiscard]] static QString nameFor(int position, int count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string hex_;
};

class MarkCell : public ChoiceCell {
public:
    static constexpr int side = 32;
    static constexpr double markSize = 22;

    // `mark`: an emoji or a drawn mark's name; none for the no-mark cell.
    MarkCell(std::optional<std::string> mark, QWidget* parent = nullptr);

    [[nodiscard]] const std::optional<std::string>& mark() const { return mark_; }
    // The colour the mark is previewed on.
    void setColor(const std::string& hex);

    // "No emoji", "Triangles mark", "Code mark", or the emoji itself.
    [[nodiscard]] static QString nameFor(const std::optional<std::string>& mark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> mark_;
    std::string color_;
};

}  // namespace vevu
