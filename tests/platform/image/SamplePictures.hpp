// Small real pictures drawn with the image library, for tests that need
// genuine encoded bytes of each format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <vips/vips8>

#include "platform/image/VipsRuntime.hpp"

namespace vevu::samples {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    int r, g, b;
};

// The colours of the four quadrants of quadrants(), so a test can tell which
// way up a decoded picture is.
inline constexpr Rgb kTopLeft{255, 0, 0};
inline constexpr Rgb kTopRight{0, 255, 0};
inline constexpr Rgb kBottomLeft{0, 0, 255};
inline constexpr Rgb kBottomRight{255, 255, 255};

inline vips::VImage solid(int width, int height, Rgb colour) {
    vevu::image::startVips();
    return vips::VImage::black(width, height)
        .new_from_image({double(colour.r), double(colour.g), double(colour.b)})
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Four solid quadrants of distinct colours; width and height even.
inline vips::VImage quadrants(int width, int height) {
    const int w = width / 2, h = height / 2;
    const auto top = solid(w, h, kTopLeft).join(solid(w, h, kTopRight), VIPS_DIRECTION_HORIZONTAL);
    const auto bottom = solid(w, h, kBottomLeft).join(solid(w, h, kBottomRight), VIPS_DIRECTION_HORIZONTAL);
    return top.join(bottom, VIPS_DIRECTION_VERTICAL);
}

// Coloured noise: compresses badly, as a detailed photo does.
inline vips::VImage noise(int width, int height) {
    vevu::image::startVips();
    const auto band = [&] {
        return vips::VImage::gaussnoise(width, height, vips::VImage::option()->set("sigma", 60.0));
    };
    return band()
        .bandjoin(band())
        .bandjoin(band())
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

inline Bytes fromBlob(VipsBlob* blob) {
    std::size_t length = 0;
    const auto* data = static_cast<const std::uint8_t*>(vips_blob_get(blob, &length));
    Bytes bytes(data, data + length);
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

inline Bytes png(const vips::VImage& image) { return fromBlob(image.pngsave_buffer()); }

inline Bytes jpeg(const vips::VImage& image, int orientation = 0, int q = 90) {
    vips::VImage tagged = image.copy();
    if (orientation != 0) tagged.set(VIPS_META_ORIENTATION, orientation);
    return fromBlob(tagged.jpegsave_buffer(vips::VImage::option()->set("Q", q)));
}

// Any format the library writes to a buffer: ".gif", ".webp", ".tif", ...
inline Bytes encoded(const vips::VImage& image, const std::string& suffix) {
    void* data = nullptr;
    std::size_t length = 0;
    image.write_to_buffer(suffix.c_str(), &data, &length);
    Bytes bytes(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + length);
    g_free(data);
    return bytes;
}

inline Bytes heif(const vips::VImage& image, bool avif) {
    return fromBlob(image.heifsave_buffer(
        vips::VImage::option()
            ->set("compression", avif ? VIPS_FOREIGN_HEIF_COMPRESSION_AV1 : VIPS_FOREIGN_HEIF_COMPRESSION_HEVC)
            ->set("Q", 80)));
}

// Decodes bytes straight through the library, to inspect what our layer wrote.
inline vips::VImage load(const Bytes& bytes) { return vips::VImage::new_from_buffer(bytes.data(), bytes.size(), ""); }

}  // namespace vevu::samples
