// One switch of a form: a check box (Qt Widgets has no switch control) with
// a title or a label widget beside it, optionally indented. The row is
// controlled: a click does not change what it shows but reports the state
// asked for, and the owner shows the new state by calling setOn (or by
// building the row again). A click on the label widget flips the box too.
#pragma once

#include <QCheckBox>
#include <QString>
#include <QWidget>

#include <functional>

namespace vevu {

class SwitchRow : public QWidget {
public:
    using Flipped = std::function<void(bool on)>;

    static constexpr int indent = 28;

    // A switch titled with text (shown as typed, never as a mnemonic).
    SwitchRow(const QString& title, bool on, Flipped flipped, QWidget* parent = nullptr);
    // A switch labelled by a widget, named for assistive technology by
    // `accessibleName`. The row takes ownership of the label.
    SwitchRow(QWidget* label, const QString& accessibleName, bool on, Flipped flipped, QWidget* parent = nullptr);

    void setIndented(bool indented);
    void setOn(bool on);
    [[nodiscard]] bool isOn() const { return box_->isChecked(); }
    // The row's enabled state is the box's.
    void setSwitchEnabled(bool enabled) { box_->setEnabled(enabled); }

    [[nodiscard]] QCheckBox& box() const { return *box_; }
    [[nodiscard]] QWidget* label() const { return label_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SwitchRow(bool on, Flipped flipped, QWidget* parent);

    QCheckBox* box_;
    QWidget* label_ = nullptr;
    Flipped flipped_;
};

}  // namespace vevu
