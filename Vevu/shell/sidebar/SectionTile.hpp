// One of the four tiles at the top of the window sidebar: a symbol on a
// disc, the number of items waiting, and the section's title; clicking it
// shows that section. It paints itself, in the accent fill while its
// section is shown.
#pragma once

#include <QAbstractButton>
#include <QString>

#include <cstddef>

#include "kit/AccessibleControl.hpp"
#include "kit/ColorRole.hpp"

namespace vevu {

class SectionTile : public QAbstractButton, public AccessibleControl {
public:
    SectionTile(QString title, QString symbol, ColorRole tint, QWidget* parent = nullptr);

    void setCount(std::size_t count);
    [[nodiscard]] std::size_t count() const noexcept { return count_; }
    void setSelected(bool selected);
    [[nodiscard]] bool selected() const noexcept { return selected_; }
    [[nodiscard]] const QString& title() const noexcept { return title_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

    static constexpr int padding = 10;
    static constexpr int discSide = 26;
    static constexpr int lineGap = 6;
    static constexpr qreal cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont numberFont() const;
    [[nodiscard]] QFont titleFont() const;

    QString title_;
    QString symbol_;
    ColorRole tint_;
    std::size_t count_ = 0;
    bool selected_ = false;
};

}  // namespace vevu
