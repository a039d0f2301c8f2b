#include "kit/EmojiTone.hpp"

#include <algorithm>
#include <cmath>

namespace vevu {

namespace {

// One premultiplied channel value for the grey `luma` of a pixel of
// `alpha`, both 0…1: every step is scaled by the alpha so that the pixel
// stays premultiplied.
[[nodiscard]] int tonedChannel(double luma, double alpha, const EmojiToneSteps& steps) {
    const double brightened = luma + steps.brightness * alpha;
    const double contrasted = (brightened - 0.5 * alpha) * steps.contrast + 0.5 * alpha;
    return static_cast<int>(std::lround(std::clamp(contrasted, 0.0, alpha) * 255));
}

}  // namespace

EmojiToneSteps emojiToneSteps(Appearance appearance) {
    return appearance == Appearance::dark ? EmojiToneSteps{0.35, 1.05} : EmojiToneSteps{0, 1.2};
}

void toneEmoji(QImage& image, const EmojiToneSteps& steps) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int alphaByte = qAlpha(pixel);
            if (alphaByte == 0) continue;
            const double alpha = alphaByte / 255.0;
            const double luma = (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255.0;
            const int grey = tonedChannel(luma, alpha, steps);
            line[x] = qRgba(grey, grey, grey, alphaByte);
        }
    }
}

}  // namespace vevu
