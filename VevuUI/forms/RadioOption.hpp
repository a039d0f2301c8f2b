// One option of a pick-one list: a radio button followed by its text, which
// wraps and is cut with an ellipsis after a number of lines. The text is
// shown as given (never as markup or a mnemonic) and names the radio button
// for assistive technology; a click on the text picks the option too.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QRadioButton;

namespace vevu {

class TextLabel;

class RadioOption : public QWidget {
public:
    RadioOption(const QString& text, std::optional<int> lineLimit, QWidget* parent = nullptr);

    [[nodiscard]] QRadioButton& button() const { return *button_; }
    [[nodiscard]] TextLabel& label() const { return *label_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRadioButton* button_;
    TextLabel* label_;
};

}  // namespace vevu
