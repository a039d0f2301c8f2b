// What a text label has laid out and measured since its text, font,
// highlights or line limit last changed: the layout last drawn or measured
// (kept with the appearance its highlight colours were read in), a few heights
// by width, and the natural size. Layout managers ask a label for its height
// at the same widths many times in one pass; each answer is built once.
#pragma once

#include <QSizeF>
#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "kit/Appearance.hpp"
#include "kit/LabelLayout.hpp"

namespace vevu {

class LabelLayoutCache {
public:
    // Lays the label out at a width, with highlight colours of the label's
    // current appearance.
    using Build = std::function<std::unique_ptr<LabelLayout>(qreal width)>;

    // The layout at `width` with colours of `appearance`.
    [[nodiscard]] const LabelLayout& layoutAt(qreal width, Appearance appearance, const Build& build);
    // The height at `width`; colours play no part in it.
    [[nodiscard]] qreal heightAt(qreal width, Appearance appearance, const Build& build);
    // The widest line's width and the height with lines broken only where
    // the text breaks them.
    [[nodiscard]] QSizeF naturalSize(const Build& build);

    // Everything: the text, font, highlights or line limit changed.
    void clear();
    // The layout only: how lines are drawn changed, not where they break.
    void forgetDrawing();

private:
    struct Height {
        qreal width = -1;
        qreal height = 0;
    };
    void rememberHeight(qreal width, qreal height);
    [[nodiscard]] std::optional<qreal> knownHeight(qreal width) const;

    std::unique_ptr<LabelLayout> layout_;
    qreal layoutWidth_ = 0;
    Appearance layoutAppearance_ = Appearance::light;
    // The last few widths asked, oldest overwritten first.
    std::array<Height, 4> heights_{};
    std::size_t nextHeight_ = 0;
    std::optional<QSizeF> natural_;
};

}  // namespace vevu
