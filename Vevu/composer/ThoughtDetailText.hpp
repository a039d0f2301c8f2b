// A text of the thought detail that the user may select and copy: the
// title and the thought's text, plain (never markup), in a text style and a
// colour role, wrapped onto as many lines as it needs at the page's width.
// Setting the text already shown keeps the selection.
#pragma once

#include <QLabel>

#include <optional>

#include "kit/ColorRole.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

class ThoughtDetailText : public QLabel {
public:
    ThoughtDetailText(TextStyle style, std::optional<QFont::Weight> weight, ColorRole color, QWidget* parent = nullptr);

    void setShownText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void followFont();
    void followColor();

    TextStyle style_;
    std::optional<QFont::Weight> weight_;
    ColorRole color_;
};

}  // namespace vevu
