#include "platform/image/ImageCodec.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include <vips/vips8>

#include "platform/image/VipsRuntime.hpp"

namespace vevu::image {
namespace {

using vips::VError;
using vips::VImage;

// Limits of the library's own size arguments.
constexpr int kMaxEdge = 10'000'000;

// Largest picture decoded, in pixels (16384 x 16384, well above any camera's
// 200 MP): a small file can claim an enormous size, and decoding it would
// hold the caller's thread for minutes.
constexpr std::int64_t kMaxPixels = std::int64_t{16384} * 16384;

// Pictures are refused once the decoder reports a truncated file: a damaged
// picture must stay as it came, not be replaced by a copy with grey holes.
constexpr VipsFailOn kFailOn = VIPS_FAIL_ON_TRUNCATED;

struct BlobRelease {
    void operator()(VipsBlob* blob) const { vips_area_unref(VIPS_AREA(blob)); }
};
using BlobHandle = std::unique_ptr<VipsBlob, BlobRelease>;

[[noreturn]] void fail(ImageErrorCase errorCase) {
    // The library's diagnostics may quote file contents; they are dropped
    // rather than carried into our error or a log.
    vips_error_clear();
    throw ImageError(errorCase);
}

template <typename Step>
auto attempt(ImageErrorCase onFailure, Step&& step) {
    try {
        return step();
    } catch (const VError&) {
        fail(onFailure);
    }
}

ImageFormat detectFormat(ByteView bytes) {
    if (bytes.empty()) fail(ImageErrorCase::unsupportedFormat);
    const char* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
    if (loader == nullptr) fail(ImageErrorCase::unsupportedFormat);
    // The loader's type name; PNG has two loaders depending on the build.
    const std::string_view name(loader);
    if (name == "VipsForeignLoadJpegBuffer") return ImageFormat::jpeg;
    if (name == "VipsForeignLoadPngBuffer" || name == "VipsForeignLoadSpngBuffer") return ImageFormat::png;
    if (name == "VipsForeignLoadNsgifBuffer" || name == "VipsForeignLoadGifBuffer") return ImageFormat::gif;
    if (name == "VipsForeignLoadWebpBuffer") return ImageFormat::webp;
    if (name == "VipsForeignLoadHeifBuffer") return ImageFormat::heif;
    fail(ImageErrorCase::unsupportedFormat);
}

// The library misses a JPEG's missing tail when it decodes at a reduced size,
// so the end marker is checked here. Inside compressed data every 0xFF byte
// is followed by 0x00 or a restart marker, so 0xFF 0xD9 after the start of
// the first scan can only be the end marker.
bool jpegIsComplete(ByteView bytes) {
    static constexpr std::uint8_t kStartOfScan[] = {0xFF, 0xDA};
    static constexpr std::uint8_t kEndOfImage[] = {0xFF, 0xD9};
    const auto scan = std::search(bytes.begin(), bytes.end(), std::begin(kStartOfScan), std::end(kStartOfScan));
    if (scan == bytes.end()) return false;
    return std::find_end(scan, bytes.end(), std::begin(kEndOfImage), std::end(kEndOfImage)) != bytes.end();
}

// Opens the picture (only its header is read here; pixels follow on demand).
// `shrink` asks the decoder for a picture that many times smaller, where the
// format can decode at a reduced size.
VImage open(ByteView bytes, ImageFormat format, int shrink = 1) {
    if (format == ImageFormat::jpeg && !jpegIsComplete(bytes)) fail(ImageErrorCase::decodeFailed);
    return attempt(ImageErrorCase::decodeFailed, [&] {
        auto* options = VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", kFailOn);
        // HEIF files often carry a small preview; the full picture is wanted.
        if (format == ImageFormat::heif) options->set("thumbnail", false);
        if (shrink > 1 && format == ImageFormat::jpeg) options->set("shrink", shrink);
        if (shrink > 1 && format == ImageFormat::webp) options->set("scale", 1.0 / shrink);
        return VImage::new_from_buffer(bytes.data(), bytes.size(), "", options);
    });
}

// Opens the picture for its pixels, refusing one too large to decode.
VImage openPixels(ByteView bytes, ImageFormat format) {
    const VImage header = open(bytes, format);
    if (std::int64_t{header.width()} * header.height() > kMaxPixels) fail(ImageErrorCase::tooLarge);
    return header;
}

// How many times smaller the decoder may deliver the picture and still give
// at least maxEdge pixels on the longer side: JPEG scales by 2, 4 or 8 while
// decoding, WebP by any whole factor.
int decodeShrink(const VImage& header, ImageFormat format, int maxEdge) {
    const std::int64_t longer = std::max(header.width(), header.height());
    const std::int64_t room = longer / maxEdge;
    if (format == ImageFormat::webp) return static_cast<int>(std::min<std::int64_t>(room, kMaxEdge));
    if (format != ImageFormat::jpeg) return 1;
    int shrink = 1;
    while (shrink < 8 && room >= shrink * 2) shrink *= 2;
    return shrink;
}

int orientationOf(const VImage& image) {
    if (image.get_typeof(VIPS_META_ORIENTATION) == 0) return 1;
    const int value = image.get_int(VIPS_META_ORIENTATION);
    return value >= 1 && value <= 8 ? value : 1;
}

int jpegQuality(double quality) {
    if (std::isnan(quality)) fail(ImageErrorCase::invalidArgument);
    const double clamped = std::clamp(quality, 0.0, 1.0);
    return std::max(1, static_cast<int>(std::lround(clamped * 100.0)));
}

void checkEdge(int maxEdge) {
    if (maxEdge < 1 || maxEdge > kMaxEdge) fail(ImageErrorCase::invalidArgument);
}

// JPEG has no transparency: flatten onto white, as a viewer would show it,
// after bringing the picture to 8 bits so white means 255.
VImage flattenAlpha(VImage image) {
    if (!image.has_alpha()) return image;
    const auto space = image.bands() <= 2 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB;
    return image.colourspace(space).flatten(VImage::option()->set("background", std::vector<double>{255.0}));
}

Bytes saveJpeg(const VImage& image, double quality, bool keepMetadata) {
    const int q = jpegQuality(quality);
    return attempt(ImageErrorCase::encodeFailed, [&] {
        BlobHandle blob(
            flattenAlpha(image).jpegsave_buffer(VImage::option()->set("Q", q)->set("strip", !keepMetadata)));
        std::size_t length = 0;
        const auto* data = static_cast<const std::uint8_t*>(vips_blob_get(blob.get(), &length));
        if (data == nullptr || length == 0) fail(ImageErrorCase::encodeFailed);
        return Bytes(data, data + length);
    });
}

// Pixels with an embedded colour profile are brought to sRGB, since the
// profile is not written with them. Pixels without one are taken as sRGB
// already; a profile that cannot be used is ignored rather than losing the
// picture.
VImage toSrgb(const VImage& image) {
    if (image.get_typeof(VIPS_META_ICC_NAME) == 0) return image;
    try {
        return image.icc_transform("srgb", VImage::option()->set("embedded", true));
    } catch (const VError&) {
        vips_error_clear();
        return image;
    }
}

// A thumbnail from the full picture (never an embedded preview), upright and
// never enlarged.
VImage thumbnail(ByteView bytes, int maxEdge) {
    checkEdge(maxEdge);
    const ImageFormat format = detectFormat(bytes);
    const int shrink = decodeShrink(openPixels(bytes, format), format, maxEdge);
    const VImage picture = open(bytes, format, shrink);
    return attempt(ImageErrorCase::decodeFailed, [&] {
        return toSrgb(
            picture.thumbnail_image(maxEdge, VImage::option()->set("height", maxEdge)->set("size", VIPS_SIZE_DOWN)));
    });
}

}  // namespace

ImageInfo probe(ByteView bytes) {
    startVips();
    const ImageFormat format = detectFormat(bytes);
    const VImage image = open(bytes, format);
    return ImageInfo{format, image.width(), image.height(), orientationOf(image)};
}

Bytes encodeJpegFullSize(ByteView bytes, double quality) {
    startVips();
    jpegQuality(quality);  // refuse a bad quality before decoding anything
    return saveJpeg(openPixels(bytes, detectFormat(bytes)), quality, true);
}

Bytes encodeJpegThumbnail(ByteView bytes, int maxEdge, double quality) {
    startVips();
    jpegQuality(quality);
    return saveJpeg(thumbnail(bytes, maxEdge), quality, false);
}

Bitmap decodeThumbnail(ByteView bytes, int maxEdge) {
    startVips();
    VImage image = thumbnail(bytes, maxEdge);
    return attempt(ImageErrorCase::decodeFailed, [&] {
        image = image.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR);
        if (!image.has_alpha()) image = image.bandjoin_const({255.0});
        if (image.bands() != 4) fail(ImageErrorCase::decodeFailed);
        std::size_t length = 0;
        std::unique_ptr<void, void (*)(void*)> pixels(image.write_to_memory(&length), g_free);
        const auto expected = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 4;
        if (pixels == nullptr || length != expected) fail(ImageErrorCase::decodeFailed);
        const auto* data = static_cast<const std::uint8_t*>(pixels.get());
        return Bitmap{image.width(), image.height(), std::vector<std::uint8_t>(data, data + length)};
    });
}

}  // namespace vevu::image
