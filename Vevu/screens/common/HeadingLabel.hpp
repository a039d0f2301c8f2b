// A title that opens a block of a screen: a TextLabel that assistive
// technology reads as a heading, so a reader can jump from one to the next.
#pragma once

#include "kit/TextLabel.hpp"

namespace vevu {

class HeadingLabel : public TextLabel {
    Q_OBJECT

public:
    using TextLabel::TextLabel;

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;
};

}  // namespace vevu
