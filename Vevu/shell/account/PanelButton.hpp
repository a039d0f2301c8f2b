// A push button of the panel's account screens: a title with an optional
// leading symbol from the kit's icons (kit/Icons.hpp), drawn in one of three
// looks. Prominent buttons are filled with the accent colour, bordered ones
// sit on a light fill inside a hairline, borderless ones are their text
// alone. Colours come from roles at paint time, so a button follows the
// appearance it is drawn in. The title is shown as given, never as markup or
// a mnemonic, and names the button for assistive technology.
//
//   auto* use = new PanelButton(QStringLiteral("Use link"), PanelButton::Look::bordered);
//   connect(use, &QPushButton::clicked, this, [this] { useLink(); });
#pragma once

#include <QPushButton>
#include <QString>

#include <optional>

#include "kit/ColorRole.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

class PanelButton : public QPushButton {
    Q_OBJECT

public:
    enum class Look { prominent, bordered, borderless };

    PanelButton(const QString& title, Look look, QWidget* parent = nullptr);

    // A title that differs from the one shown relayouts and renames the
    // button; the same title changes nothing.
    void setTitle(const QString& title);
    [[nodiscard]] const QString& title() const { return title_; }

    // The kit's symbol before the title; none shows the title alone, with
    // no room kept for a symbol.
    void setSymbol(std::optional<QString> symbol);
    [[nodiscard]] const std::optional<QString>& symbol() const { return symbol_; }

    [[nodiscard]] Look look() const { return look_; }

    // The text's style (body by default) and weight (the style's own when
    // none).
    void setTextStyle(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);
    // The ink of a borderless button (the accent text by default); the
    // other looks take theirs from the look.
    void setColorRole(ColorRole role);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The height of a large control, the account screens' action buttons.
    static constexpr int largeControlHeight = 32;
    static constexpr int horizontalPadding = 14;
    static constexpr qreal cornerRadius = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont titleFont() const;
    [[nodiscard]] QColor ink() const;
    void paintBackground(QPainter& painter) const;
    [[nodiscard]] qreal contentWidth() const;

    QString title_;
    std::optional<QString> symbol_;
    Look look_;
    TextStyle style_ = TextStyle::body;
    std::optional<QFont::Weight> weight_;
    ColorRole color_ = ColorRole::accentText;
};

}  // namespace vevu
