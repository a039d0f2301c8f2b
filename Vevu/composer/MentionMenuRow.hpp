// One row of the mention menu: the choice's label on the left, and on the
// right what a pick inserts (trigger and slug), or "↩" while the row is
// highlighted, on the accent fill. The whole row is one button; its click
// runs the action it was made with, from the event loop.
#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

#include "kit/AccessibleControl.hpp"

namespace vevu {

class MentionMenuRow final : public QAbstractButton, public AccessibleControl {
public:
    static constexpr int height = 28;
    static constexpr qreal horizontalPadding = 10;
    static constexpr qreal spacing = 8;
    static constexpr qreal cornerRadius = 6;

    MentionMenuRow(QString label, QString slugPath, std::function<void()> pick, QWidget* parent = nullptr);

    void setHighlighted(bool highlighted);
    [[nodiscard]] bool isHighlighted() const noexcept { return highlighted_; }
    [[nodiscard]] const QString& label() const noexcept { return label_; }
    // What the right-hand column shows now.
    [[nodiscard]] QString trailingText() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont rowFont() const;

    QString label_;
    QString slugPath_;
    std::function<void()> pick_;
    bool highlighted_ = false;
};

}  // namespace vevu
