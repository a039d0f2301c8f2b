// The account's three secrets listed with one of them emphasised: each row
// the secret's symbol, its title and a line on what it does; the highlighted
// row at full strength, the others faded. Fills the width it is given, on
// the surface colour in a rounded shape of the card radius.
#pragma once

#include <QWidget>

#include <array>

#include "forms/SecretKind.hpp"
#include "kit/AccessibleControl.hpp"

namespace vevu {

class SecretsLegendRow;

class SecretsLegend : public QWidget {
public:
    static constexpr int padding = 14;
    static constexpr int rowSpacing = 12;
    // The opacity of the rows that are not highlighted.
    static constexpr double fadedOpacity = 0.55;

    explicit SecretsLegend(SecretKind highlight, QWidget* parent = nullptr);

    void setHighlight(SecretKind highlight);
    [[nodiscard]] SecretKind highlight() const { return highlight_; }

    // The row of a secret, in the order account, vault, recovery.
    [[nodiscard]] SecretsLegendRow& row(SecretKind kind) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SecretKind highlight_;
    std::array<SecretsLegendRow*, 3> rows_{};
};

// One secret of the legend, read as one element: its title, then its text.
class SecretsLegendRow : public QWidget, public AccessibleControl {
public:
    explicit SecretsLegendRow(SecretKind kind, QWidget* parent = nullptr);

    [[nodiscard]] SecretKind kind() const { return kind_; }
    void setOpacity(double opacity);
    [[nodiscard]] double opacity() const { return opacity_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont titleFont() const;
    [[nodiscard]] QFont textFont() const;
    [[nodiscard]] QFont symbolFont() const;
    // Height of the title and text stacked at a text column width.
    [[nodiscard]] qreal stackHeight(qreal textWidth) const;

    SecretKind kind_;
    double opacity_ = 1;
};

}  // namespace vevu
