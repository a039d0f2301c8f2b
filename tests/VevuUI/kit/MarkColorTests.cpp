// The colour steps behind a brain's mark: the perceptual mix toward white and
// the tone of an emoji on its tile.
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/EmojiTone.hpp"
#include "kit/OkLabMix.hpp"
#include "support/WidgetProbe.hpp"

using namespace vevu;

namespace {

QColor rgb(unsigned hex) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | hex)); }

}  // namespace

TEST(OkLabMixTest, MixesPerceptually) {
    struct Case {
        QColor from;
        QColor to;
        double fraction;
        QColor expected;
    };
    // Reference values of the OKLab mix (CSS color-mix in oklab gives the
    // same): black and white meet at a perceptual mid-grey, far darker than
    // the sRGB average #808080, and red and blue at a purple, not #800080.
    const Case cases[] = {
        {rgb(0x000000), rgb(0xFFFFFF), 0.5, rgb(0x636363)},
        {rgb(0xFF0000), rgb(0x0000FF), 0.5, rgb(0x8C53A2)},
        {rgb(0x8FCBB3), rgb(0xFFFFFF), 0.45, rgb(0xC2E2D5)},
        {rgb(0x2A9D8F), rgb(0xFFFFFF), 0.45, rgb(0x95C9C0)},
        {rgb(0x2A9D8F), rgb(0xFFFFFF), 0, rgb(0x2A9D8F)},
        {rgb(0x2A9D8F), rgb(0xFFFFFF), 1, rgb(0xFFFFFF)},
        // Out-of-range and undefined fractions are clamped.
        {rgb(0x2A9D8F), rgb(0xFFFFFF), -3, rgb(0x2A9D8F)},
        {rgb(0x2A9D8F), rgb(0xFFFFFF), 7, rgb(0xFFFFFF)},
        {rgb(0x2A9D8F), rgb(0xFFFFFF), std::numeric_limits<double>::quiet_NaN(), rgb(0x2A9D8F)},
    };
    for (const Case& c : cases) {
        const QColor mixed = mixedInOkLab(c.from, c.to, c.fraction);
        EXPECT_TRUE(fixtures::sameColor(mixed, c.expected))
            << c.from.name().toStdString() << " to " << c.to.name().toStdString() << " by " << c.fraction << ": "
            << mixed.name().toStdString();
    }
}

TEST(OkLabMixTest, InterpolatesAlphaAndStaysInGamut) {
    const QColor half = mixedInOkLab(QColor(0, 0, 0, 0), QColor(255, 255, 255, 255), 0.5);
    EXPECT_NEAR(half.alphaF(), 0.5, 0.01);
    // Saturated corners of the cube mixed with each other never leave sRGB.
    const QColor corners[] = {rgb(0xFF0000), rgb(0x00FF00), rgb(0x0000FF), rgb(0x00FFFF), rgb(0xFF00FF)};
    for (const QColor& a : corners) {
        for (const QColor& b : corners) {
            for (const double t : {0.1, 0.5, 0.9}) {
                const QColor mixed = mixedInOkLab(a, b, t);
                EXPECT_TRUE(mixed.isValid());
                EXPECT_EQ(mixed.spec(), QColor::Rgb);
            }
        }
    }
}

TEST(EmojiToneTest, GreysLiftsAndContrastsPremultipliedPixels) {
    struct Case {
        QRgb pixel;  // premultiplied
        int light;
        int dark;
    };
    // Expected grey of each pixel (alpha unchanged): luma, + 0.35 of the
    // alpha in dark, then contrast 1.2 (light) or 1.05 (dark) about half the
    // alpha, kept within 0…alpha.
    const Case cases[] = {
        {qRgba(255, 255, 255, 255), 255, 255},
        {qRgba(0, 0, 0, 255), 0, 87},
        {qRgba(128, 128, 128, 255), 128, 222},
        {qRgba(128, 0, 0, 128), 20, 72},    // half-covered red
        {qRgba(0, 200, 0, 200), 152, 200},  // lifted past its alpha: clipped to it
        {qRgba(0, 0, 0, 0), 0, 0},
    };
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        QImage image(static_cast<int>(std::size(cases)), 1, QImage::Format_ARGB32_Premultiplied);
        for (int x = 0; x < image.width(); ++x) {
            reinterpret_cast<QRgb*>(image.scanLine(0))[x] = cases[x].pixel;
        }
        toneEmoji(image, emojiToneSteps(appearance));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb toned = reinterpret_cast<const QRgb*>(image.constScanLine(0))[x];
            const int expected = appearance == Appearance::dark ? cases[x].dark : cases[x].light;
            const std::string name =
                (appearance == Appearance::dark ? "dark pixel " : "light pixel ") + std::to_string(x);
            EXPECT_EQ(qAlpha(toned), qAlpha(cases[x].pixel)) << name;
            EXPECT_NEAR(qRed(toned), expected, 1) << name;
            EXPECT_EQ(qRed(toned), qGreen(toned)) << name;
            EXPECT_EQ(qRed(toned), qBlue(toned)) << name;
        }
    }
}

TEST(EmojiToneTest, ConvertsOtherFormatsFirst) {
    QImage image(2, 1, QImage::Format_ARGB32);  // not premultiplied
    image.setPixel(0, 0, qRgba(255, 0, 0, 128));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    toneEmoji(image, emojiToneSteps(Appearance::light));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(0));
    EXPECT_EQ(qAlpha(line[0]), 128);
    EXPECT_NEAR(qRed(line[0]), 20, 2);  // the half-covered red above, premultiplied
    EXPECT_EQ(line[1], qRgba(255, 255, 255, 255));
}
