// A checklist line that is met or not yet: a filled check in forest when
// met, an empty circle in the secondary colour when not, the text in the
// same colour, in the footnote font. Read as the text with the value
// "Done" or "Not yet".
#pragma once

#include "forms/IconLabel.hpp"

namespace vevu {

class Rule : public IconLabel {
public:
    Rule(bool met, const QString& text, QWidget* parent = nullptr);

    void setMet(bool met);
    [[nodiscard]] bool isMet() const { return met_; }

private:
    void showMet();

    bool met_;
};

}  // namespace vevu
