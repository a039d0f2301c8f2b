// A small capsule label of an await row: its check-on date or its needed-by
// date, coloured by how the date stands against today (red when overdue,
// amber today, grey later or without a date).
#pragma once

#include <QString>
#include <QWidget>

#include "kit/AccessibleControl.hpp"
#include "kit/ColorRole.hpp"
#include "planning/AwaitChoices.hpp"

namespace vevu {

class AwaitChip : public QWidget, public AccessibleControl {
public:
    static constexpr int horizontalPadding = 8;
    static constexpr int verticalPadding = 3;

    AwaitChip(const QString& text, CheckOnState state, QWidget* parent = nullptr);

    void show(const QString& text, CheckOnState state);
    using QWidget::show;
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] CheckOnState state() const { return state_; }

    // The colours of a state: the text's, and the fill's with its opacity.
    struct Look {
        ColorRole text;
        ColorRole fill;
        double fillOpacity;
    };
    [[nodiscard]] static Look lookOf(CheckOnState state);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont chipFont() const;

    QString text_;
    CheckOnState state_;
    // Layouts ask for the size many times per pass: measured once per text
    // and font.
    mutable QSize hint_;
};

}  // namespace vevu
