/*
 * Builds label layouts on demand through the caller's function and keeps the results. layoutAt()
 * rebuilds when the width or appearance differs and records the new height; heightAt() tries the
 * kept layout, then the recorded heights, and builds last. Text and font are not compared here, so
 * the owner must call clear() when they change.
 */
#include "kit/LabelLayoutCache.hpp"

#include <algorithm>

namespace vevu {

const LabelLayout& LabelLayoutCache::layoutAt(qreal width, Appearance appearance, const Build& build) {
    if (!layout_ || layoutWidth_ != width || layoutAppearance_ != appearance) {
        layout_ = build(width);
        layoutWidth_ = width;
        layoutAppearance_ = appearance;
        rememberHeight(width, layout_->height());
    }
    return *layout_;
}

qreal LabelLayoutCache::heightAt(qreal width, Appearance appearance, const Build& build) {
    if (layout_ && layoutWidth_ == width) return layout_->height();
    if (const std::optional<qreal> known = knownHeight(width)) return *known;
    // The layout is kept: a label is most often drawn at the width it was
    // last measured at.
    return layoutAt(width, appearance, build).height();
}

QSizeF LabelLayoutCache::naturalSize(const Build& build) {
    if (!natural_) {
        const std::unique_ptr<LabelLayout> natural = build(unboundedWidth);
        natural_ = QSizeF(natural->naturalWidth(), natural->height());
    }
    return *natural_;
}

void LabelLayoutCache::clear() {
    forgetDrawing();
    // Blank entries have width -1, which no real label width matches.
    heights_.fill(Height{});
    nextHeight_ = 0;
    natural_.reset();
}

// Heights and natural size stay, so measuring at a known width still builds nothing.
void LabelLayoutCache::forgetDrawing() { layout_.reset(); }

void LabelLayoutCache::rememberHeight(qreal width, qreal height) {
    // A rebuild for another appearance at the same width must not use up a second slot.
    if (knownHeight(width)) return;
    heights_[nextHeight_] = Height{width, height};
    nextHeight_ = (nextHeight_ + 1) % heights_.size();
}

std::optional<qreal> LabelLayoutCache::knownHeight(qreal width) const {
    const auto found =
        std::find_if(heights_.begin(), heights_.end(), [width](const Height& entry) { return entry.width == width; });
    if (found == heights_.end()) return std::nullopt;
    return found->height;
}

}  // namespace vevu
