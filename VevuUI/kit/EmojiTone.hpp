// The tone an emoji takes on a brain's tile: greyed, lifted in the dark
// appearance and given contrast, so that the tile's blend tints it in the
// tile's own hue. The steps work on premultiplied pixels, keeping each
// channel within its pixel's alpha.
#pragma once

#include <QImage>

#include "kit/Appearance.hpp"

namespace vevu {

struct EmojiToneSteps {
    double brightness = 0;  // added to every channel, in 0…1 of full scale
    double contrast = 1;    // about mid-grey
};

// Brightness 0.35 and contrast 1.05 in dark; no brightness and contrast 1.2
// in light.
[[nodiscard]] EmojiToneSteps emojiToneSteps(Appearance appearance);

// Desaturates fully (Rec. 709 luma), then adds the brightness, then scales
// the contrast about mid-grey. Converts the image to premultiplied ARGB
// first when it is in another format.
void toneEmoji(QImage& image, const EmojiToneSteps& steps);

}  // namespace vevu
