// The title over a group of the awaits column: "Check on now" in the accent
// colour, "Coming up" and "No check date" in the secondary colour; read as a
// heading, inset 4 points at the sides and 8 on top.
#pragma once

#include <QString>
#include <QWidget>

namespace vevu {

class HeadingLabel;

class AwaitsGroupHeader : public QWidget {
public:
    AwaitsGroupHeader(const QString& title, bool urgent, QWidget* parent = nullptr);

    void show(const QString& title, bool urgent);
    using QWidget::show;
    [[nodiscard]] HeadingLabel& label() const { return *label_; }

private:
    HeadingLabel* label_;
};

}  // namespace vevu
