// The mark of a brain beside its name (kit/BrainMarkArt.hpp draws it): a
// square whose edge follows a text style, so a 16-point mark beside footnote
// text grows and shrinks with it. It follows the appearance of its palette
// and the application font, and is hidden from assistive technology: the row
// that shows it carries the brain's name.
#pragma once

#include <QWidget>

#include <optional>
#include <string_view>

#include "kit/BrainMarkArt.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

class BrainMark : public QWidget {
public:
    BrainMark(const Brain& brain, double size, TextStyle relativeTo, QWidget* parent = nullptr);
    BrainMark(std::string_view color, std::optional<std::string_view> emoji, double size, TextStyle relativeTo,
              QWidget* parent = nullptr);

    [[nodiscard]] const BrainMarkLook& look() const { return look_; }

    // The edge in points at the current font: the given size scaled with
    // the text style, within 0…maxBrainMarkSize.
    [[nodiscard]] double scaledSize() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    BrainMark(BrainMarkLook look, double size, TextStyle relativeTo, QWidget* parent);

    BrainMarkLook look_;
    double size_;
    TextStyle relativeTo_;
};

}  // namespace vevu
