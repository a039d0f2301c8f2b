// The chip that leads on to more choices: a brain glyph or a "#" symbol, the
// title and a chevron, on no fill inside a thin capsule border. Assistive
// technology reads it as one element named by its title. It clicks only when
// its owner gives it an action (kit/ChipButton.hpp).
#pragma once

#include <QString>

#include "kit/ChipButton.hpp"

namespace vevu {

class MoreChip : public ChipButton {
public:
    // `brainIcon` shows the brain glyph in place of the "#" symbol.
    MoreChip(QString title, bool brainIcon, QWidget* parent = nullptr);

    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] bool showsBrainIcon() const { return brainIcon_; }

protected:
    [[nodiscard]] std::vector<QSizeF> itemSizes() const override;
    [[nodiscard]] QString accessibleLabel() const override { return title_; }
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont chevronFont() const;

    QString title_;
    bool brainIcon_;
};

}  // namespace vevu
