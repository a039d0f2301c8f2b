// A symbol and one line of text in a text style and a colour role, 4 points
// apart, centred on each other: "bell 9:05 PM", "photo 3 photos". Text that
// does not fit ends in an ellipsis. Assistive technology reads one element,
// the text (or the spoken text when one is given); the symbol is decoration.
#pragma once

#include <QString>
#include <QWidget>

#include "kit/AccessibleControl.hpp"
#include "kit/ColorRole.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

class SymbolView;
class TextLabel;

class SymbolLabel : public QWidget, public AccessibleControl {
public:
    SymbolLabel(const QString& text, const QString& symbol, TextStyle style, ColorRole color,
                QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;
    [[nodiscard]] QString symbol() const;
    [[nodiscard]] ColorRole colorRole() const;
    [[nodiscard]] TextLabel& textLabel() const { return *text_; }

    // What assistive technology reads instead of the text ("2 of 5 sub-items
    // done" for "2 of 5"); empty reads the text.
    void setSpokenText(const QString& spoken);
    [[nodiscard]] QString spokenText() const;

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

private:
    SymbolView* icon_;
    TextLabel* text_;
    QString spoken_;
};

}  // namespace vevu
