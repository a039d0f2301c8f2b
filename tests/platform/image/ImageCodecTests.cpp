/*
 * Feeds generated pictures to the image codec and checks its header probe, its thumbnail decoding
 * and its two JPEG encoders. Pictures with four coloured quadrants show whether the result is the
 * right way up, and noise is used where size, quality or truncation matters. The encoders' output
 * is usually put back through the codec's own probe and decoder, so a fault in those can surface
 * in the encoding tests as well. Refusals are compared by error case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SamplePictures.hpp"
#include "platform/image/ImageCodec.hpp"

// The HEVC encoder that draws the HEIC samples leaks a little on every
// picture it writes. Only the tests encode HEVC; the product only decodes it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265\n"; }

namespace {

using vevu::image::Bitmap;
using vevu::image::Bytes;
using vevu::image::ImageError;
using vevu::image::ImageErrorCase;
using vevu::image::ImageFormat;
using vevu::samples::Rgb;
namespace samples = vevu::samples;

// Colour at a point, allowing for lossy codecs.
void expectColourAt(const Bitmap& bitmap, int x, int y, Rgb expected) {
    // These assertions leave the helper before a point outside the bitmap could be used as an
    // index.
    ASSERT_LT(x, bitmap.width);
    ASSERT_LT(y, bitmap.height);
    // Rows follow each other with four bytes per pixel. In a bitmap 20 wide, the point (15, 5) is
    // pixel 5 * 20 + 15 = 115 and starts at byte 460.
    const auto at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) + static_cast<std::size_t>(x)) * 4;
    EXPECT_NEAR(bitmap.rgba[at], expected.r, 40) << "red at " << x << "," << y;
    EXPECT_NEAR(bitmap.rgba[at + 1], expected.g, 40) << "green at " << x << "," << y;
    EXPECT_NEAR(bitmap.rgba[at + 2], expected.b, 40) << "blue at " << x << "," << y;
    // Exact, unlike the colours: an opaque picture has to stay fully opaque.
    EXPECT_EQ(bitmap.rgba[at + 3], 255) << "alpha at " << x << "," << y;
}

// Samples the middle of each quadrant of an upright picture.
void expectUpright(const Bitmap& bitmap) {
    // For 64 x 32 the points are (16, 8), (48, 8), (16, 24) and (48, 24), each well away from the
    // quadrant borders, where lossy codecs blend the colours.
    const int w = bitmap.width, h = bitmap.height;
    expectColourAt(bitmap, w / 4, h / 4, samples::kTopLeft);
    expectColourAt(bitmap, 3 * w / 4, h / 4, samples::kTopRight);
    expectColourAt(bitmap, w / 4, 3 * h / 4, samples::kBottomLeft);
    expectColourAt(bitmap, 3 * w / 4, 3 * h / 4, samples::kBottomRight);
}

// Catches only ImageError; another exception passes through and fails the test by itself. When
// nothing is thrown the failure is recorded, and the value returned after it only satisfies the
// signature.
ImageErrorCase errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const ImageError& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "no ImageError thrown";
    return ImageErrorCase::unavailable;
}

struct FormatCase {
    const char* name;
    ImageFormat format;
    std::function<Bytes(const vips::VImage&)> encode;
};

class EveryFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormat, IsProbedAndDecodedUpright) {
    const Bytes bytes = GetParam().encode(samples::quadrants(64, 32));
    const auto info = vevu::image::probe(bytes);
    EXPECT_EQ(info.format, GetParam().format);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 32);
    EXPECT_EQ(info.orientation, 1);

    const Bitmap bitmap = vevu::image::decodeThumbnail(bytes, 1000);
    EXPECT_EQ(bitmap.width, 64);  // never enlarged
    EXPECT_EQ(bitmap.height, 32);
    ASSERT_EQ(bitmap.rgba.size(), 64u * 32u * 4u);
    expectUpright(bitmap);
}

TEST_P(EveryFormat, ReencodesAsJpegAtFullSize) {
    const Bytes bytes = GetParam().encode(samples::quadrants(64, 32));
    // Judged through the codec itself: the new JPEG is probed for format and size, then decoded to
    // see that the quadrants kept their places.
    const Bytes jpeg = vevu::image::encodeJpegFullSize(bytes, 0.92);
    const auto info = vevu::image::probe(jpeg);
    EXPECT_EQ(info.format, ImageFormat::jpeg);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 32);
    expectUpright(vevu::image::decodeThumbnail(jpeg, 64));
}

// HEIC and AVIF share one container family, so both are expected to be reported as heif; the flag
// passed to the sample writer tells them apart. The last lambda turns each case's name into the
// test's name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ImageCodec, EveryFormat,
    ::testing::Values(FormatCase{"png", ImageFormat::png, [](const auto& i) { return samples::png(i); }},
                      FormatCase{"jpeg", ImageFormat::jpeg, [](const auto& i) { return samples::jpeg(i); }},
                      FormatCase{"gif", ImageFormat::gif, [](const auto& i) { return samples::encoded(i, ".gif"); }},
                      FormatCase{"webp", ImageFormat::webp, [](const auto& i) { return samples::encoded(i, ".webp"); }},
                      FormatCase{"heic", ImageFormat::heif, [](const auto& i) { return samples::heif(i, false); }},
                      FormatCase{"avif", ImageFormat::heif, [](const auto& i) { return samples::heif(i, true); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ImageCodec, RefusesWhatIsNoSupportedPicture) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>";
    // The TIFF is a complete picture and the SVG is well-formed, so these two are refused for
    // their format and not for damage.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}},
        {"svg", Bytes(svg.begin(), svg.end())},
        {"tiff", samples::encoded(samples::quadrants(8, 8), ".tif")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf([&] { vevu::image::probe(bytes); }), ImageErrorCase::unsupportedFormat);
        EXPECT_EQ(errorOf([&] { vevu::image::encodeJpegFullSize(bytes, 0.9); }), ImageErrorCase::unsupportedFormat);
        EXPECT_EQ(errorOf([&] { vevu::image::encodeJpegThumbnail(bytes, 64, 0.9); }),
                  ImageErrorCase::unsupportedFormat);
        EXPECT_EQ(errorOf([&] { vevu::image::decodeThumbnail(bytes, 64); }), ImageErrorCase::unsupportedFormat);
    }
}

TEST(ImageCodec, RefusesATruncatedPictureRatherThanFillingTheGap) {
    // Noise hardly compresses, so the files are mostly pixel data and a cut at half the length
    // falls inside it, after the header.
    const auto picture = samples::noise(256, 256);
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"jpeg", samples::jpeg(picture)},
        {"png", samples::png(picture)},
        {"webp", samples::encoded(picture, ".webp")},
        {"gif", samples::encoded(picture, ".gif")},
        {"heic", samples::heif(picture, false)},
    };
    for (const auto& [name, whole] : cases) {
        SCOPED_TRACE(name);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
        EXPECT_THROW(vevu::image::encodeJpegFullSize(cut, 0.9), ImageError);
        // Small thumbnails let the decoder work at a reduced size.
        EXPECT_THROW(vevu::image::encodeJpegThumbnail(cut, 64, 0.9), ImageError);
        EXPECT_THROW(vevu::image::decodeThumbnail(cut, 32), ImageError);
    }
}

TEST(ImageCodec, RefusesToDecodeAPictureClaimingTooManyPixels) {
    // A small JPEG whose frame header claims 30000 x 30000 pixels.
    Bytes bytes = samples::jpeg(samples::quadrants(16, 16));
    // The marker FF C0 opens the frame header of a baseline JPEG.
    const Bytes startOfFrame = {0xFF, 0xC0};
    const auto frame = std::search(bytes.begin(), bytes.end(), startOfFrame.begin(), startOfFrame.end());
    ASSERT_NE(frame, bytes.end());
    const std::uint8_t size[] = {0x75, 0x30, 0x75, 0x30};  // height, width: 30000 each
    // The height starts five bytes in, after the marker (2), the segment length (2) and the sample
    // precision (1), and the width follows it. Both are big-endian: 0x7530 is 30000.
    std::copy(std::begin(size), std::end(size), frame + 5);

    // Probing still answers, as it reports what the header claims. The calls that would need the
    // 900 million pixels must refuse, even for a thumbnail of 64.
    const auto info = vevu::image::probe(bytes);
    EXPECT_EQ(info.width, 30000);
    EXPECT_EQ(info.height, 30000);
    EXPECT_EQ(errorOf([&] { vevu::image::encodeJpegFullSize(bytes, 0.9); }), ImageErrorCase::tooLarge);
    EXPECT_EQ(errorOf([&] { vevu::image::encodeJpegThumbnail(bytes, 64, 0.9); }), ImageErrorCase::tooLarge);
    EXPECT_EQ(errorOf([&] { vevu::image::decodeThumbnail(bytes, 64); }), ImageErrorCase::tooLarge);
}

TEST(ImageCodec, RefusesUnusableArguments) {
    const Bytes png = samples::png(samples::quadrants(8, 8));
    // NaN has no place on the quality scale and is refused, whereas infinity is clamped in the
    // next test.
    EXPECT_EQ(errorOf([&] { vevu::image::encodeJpegFullSize(png, std::nan("")); }), ImageErrorCase::invalidArgument);
    EXPECT_EQ(errorOf([&] { vevu::image::encodeJpegThumbnail(png, 0, 0.9); }), ImageErrorCase::invalidArgument);
    EXPECT_EQ(errorOf([&] { vevu::image::encodeJpegThumbnail(png, -5, 0.9); }), ImageErrorCase::invalidArgument);
    EXPECT_EQ(errorOf([&] { vevu::image::decodeThumbnail(png, 0); }), ImageErrorCase::invalidArgument);
}

TEST(ImageCodec, ClampsQualitiesOutsideZeroToOne) {
    // As the platform encoder does: below 0 is the lowest quality, above 1
    // the highest. The sample is noise, so each quality gives other bytes.
    const Bytes png = samples::png(samples::noise(64, 64));
    const Bytes lowest = vevu::image::encodeJpegFullSize(png, 0.0);
    const Bytes highest = vevu::image::encodeJpegFullSize(png, 1.0);
    // If both ends gave the same bytes, the comparisons below could not tell which end a value was
    // clamped to.
    ASSERT_NE(lowest, highest);
    EXPECT_EQ(vevu::image::encodeJpegFullSize(png, -3.0), lowest);
    EXPECT_EQ(vevu::image::encodeJpegFullSize(png, 7.0), highest);
    EXPECT_EQ(vevu::image::encodeJpegFullSize(png, INFINITY), highest);
    EXPECT_EQ(vevu::image::encodeJpegThumbnail(png, 32, -1.0), vevu::image::encodeJpegThumbnail(png, 32, 0.0));
}

TEST(ImageCodec, LowerQualityGivesSmallerFiles) {
    const Bytes png = samples::png(samples::noise(200, 200));
    const auto low = vevu::image::encodeJpegFullSize(png, 0.2).size();
    const auto high = vevu::image::encodeJpegFullSize(png, 0.95).size();
    EXPECT_LT(low, high);
    EXPECT_LT(vevu::image::encodeJpegThumbnail(png, 100, 0.2).size(),
              vevu::image::encodeJpegThumbnail(png, 100, 0.95).size());
}

// Stored 40 wide and 20 high, with the tag that says "turn a quarter
// clockwise to show": shown 20 wide and 40 high.
class Orientation : public ::testing::Test {
protected:
    // The 6 is the EXIF orientation value for that quarter turn.
    const Bytes tagged = samples::jpeg(samples::quadrants(40, 20), 6);
};

TEST_F(Orientation, IsReadFromTheHeader) {
    const auto info = vevu::image::probe(tagged);
    EXPECT_EQ(info.orientation, 6);
    // Width and height stay as stored; only the oriented pair is swapped by the tag.
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.orientedWidth(), 20);
    EXPECT_EQ(info.orientedHeight(), 40);
}

TEST_F(Orientation, IsAppliedToThumbnailPixelsAndNotTaggedAgain) {
    const Bitmap shown = vevu::image::decodeThumbnail(tagged, 100);
    ASSERT_EQ(shown.width, 20);
    ASSERT_EQ(shown.height, 40);
    // A quarter turn clockwise takes the stored top-left corner to the top
    // right, and the stored bottom-left to the top left.
    expectColourAt(shown, 15, 5, samples::kTopLeft);
    // A shown point (x, y) comes from the stored point (y, 19 - x). So (5, 5) was stored at (5,
    // 14), in the bottom-left quadrant, and (15, 35) at (35, 4), in the top-right one.
    expectColourAt(shown, 5, 5, samples::kBottomLeft);
    expectColourAt(shown, 15, 35, samples::kTopRight);
    expectColourAt(shown, 5, 35, samples::kBottomRight);

    // The thumbnail JPEG carries the turned pixels and no tag, so no viewer
    // can turn it a second time.
    const Bytes thumb = vevu::image::encodeJpegThumbnail(tagged, 100, 0.8);
    const auto info = vevu::image::probe(thumb);
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(info.height, 40);
    EXPECT_EQ(info.orientation, 1);
    const auto loaded = samples::load(thumb);
    // get_typeof gives 0 for a field that the image does not have.
    EXPECT_EQ(loaded.get_typeof("exif-data"), 0u) << "thumbnails carry no metadata";
}

TEST_F(Orientation, FullSizeReencodingKeepsPixelsAndTag) {
    const Bytes jpeg = vevu::image::encodeJpegFullSize(tagged, 0.92);
    const auto info = vevu::image::probe(jpeg);
    // The counterpart of the thumbnail: pixels stay 40 x 20 and the tag stays with them. Turning
    // the pixels while keeping the tag, or dropping the tag alone, would show the picture wrongly.
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 20);
    EXPECT_EQ(info.orientation, 6);
    // Decoding the new file applies the kept tag, so the width shown is 20.
    EXPECT_EQ(vevu::image::decodeThumbnail(jpeg, 100).width, 20);
}

TEST(ImageCodec, FullSizeReencodingKeepsOtherMetadata) {
    // The field is set on a copy, since libvips images may be shared and metadata should not be
    // changed on a shared one.
    vips::VImage picture = samples::quadrants(16, 16).copy();
    picture.set("exif-ifd0-Artist", "Vevu tester (Vevu tester, ASCII, 13 components, 13 bytes)");
    const Bytes source = samples::jpeg(picture);
    const Bytes jpeg = vevu::image::encodeJpegFullSize(source, 0.9);
    const auto loaded = samples::load(jpeg);
    ASSERT_NE(loaded.get_typeof("exif-ifd0-Artist"), 0u);
    // Looks for the text inside the value because libvips adds a description of type and length
    // after it.
    EXPECT_NE(std::string(loaded.get_string("exif-ifd0-Artist")).find("Vevu tester"), std::string::npos);
}

TEST(ImageCodec, ShrinksToTheLongerEdge) {
    const Bytes wide = samples::jpeg(samples::noise(3000, 1000));
    // 3000 x 1000 with a longer edge of 300 is a tenth, so the height becomes 100. The tall
    // picture below goes from 1500 to 600, a factor of 0.4, which takes its width from 500 to 200.
    const auto wideInfo = vevu::image::probe(vevu::image::encodeJpegThumbnail(wide, 300, 0.8));
    EXPECT_EQ(wideInfo.width, 300);
    EXPECT_EQ(wideInfo.height, 100);

    const Bytes tall = samples::png(samples::noise(500, 1500));
    const Bitmap bitmap = vevu::image::decodeThumbnail(tall, 600);
    EXPECT_EQ(bitmap.width, 200);
    EXPECT_EQ(bitmap.height, 600);
}

TEST(ImageCodec, FlattensTransparencyOntoWhite) {
    // Fully transparent black: shown as the page behind it, white.
    const auto clear = samples::solid(16, 16, {0, 0, 0}).bandjoin_const({0.0});
    const Bytes png = samples::png(clear);
    // Merely dropping the alpha band would leave the black underneath, so a white centre shows
    // that the picture was blended onto white.
    for (const Bytes& jpeg :
         {vevu::image::encodeJpegFullSize(png, 0.9), vevu::image::encodeJpegThumbnail(png, 16, 0.9)}) {
        expectColourAt(vevu::image::decodeThumbnail(jpeg, 16), 8, 8, {255, 255, 255});
    }
    // Shown as it is, transparency kept.
    const Bitmap shown = vevu::image::decodeThumbnail(png, 16);
    // Byte 3 is the alpha of the first pixel.
    EXPECT_EQ(shown.rgba[3], 0);
}

TEST(ImageCodec, WorksFromManyThreadsAtOnce) {
    const Bytes png = samples::png(samples::quadrants(64, 64));
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes its own element and neither a lock nor a
    // reallocation comes into play.
    std::vector<std::size_t> sizes(8);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&, i] { sizes[i] = vevu::image::encodeJpegThumbnail(png, 32, 0.8).size(); });
    }
    for (auto& thread : threads) thread.join();
    // The same input and settings must give the same size in every thread; sizes are read only
    // after all threads are joined.
    for (const auto size : sizes) EXPECT_EQ(size, sizes.front());
}

}  // namespace
