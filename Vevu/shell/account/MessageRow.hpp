// One row of the account screens' messages line (Messages.hpp) and of the
// account line: an optional symbol from the kit's icons before text that
// wraps, both in one text style and colour role. The symbol sits on the
// first line of the text; the row is read as its text alone.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "kit/ColorRole.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

class TextLabel;

class MessageRow : public QWidget {
    Q_OBJECT

public:
    MessageRow(std::optional<QString> symbol, TextStyle style, ColorRole color, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] QString text() const;
    [[nodiscard]] const std::optional<QString>& symbol() const { return symbol_; }
    [[nodiscard]] TextLabel& label() const { return *label_; }

private:
    std::optional<QString> symbol_;
    TextLabel* label_;
};

}  // namespace vevu
