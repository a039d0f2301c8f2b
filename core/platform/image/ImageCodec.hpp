#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/ImageError.hpp"

// Picture decoding and JPEG encoding from bytes in memory.
//
// Reads JPEG, PNG, GIF (first frame), WebP, and HEIC/HEIF/AVIF; any other
// format is refused with ImageErrorCase::unsupportedFormat, so hostile bytes
// never reach the less-trusted decoders the underlying library also carries.
// Pictures of more than 16384 x 16384 pixels are refused (tooLarge) before
// any pixel is decoded. Every function is synchronous, keeps no decoded
// pixels between calls and may be called from any thread. Failures throw
// ImageError.
namespace vevu::image {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

enum class ImageFormat { jpeg, png, gif, webp, heif };

struct ImageInfo {
    ImageFormat format = ImageFormat::jpeg;
    int width = 0;  // pixels as stored, before orientation
    int height = 0;
    int orientation = 1;  // EXIF orientation 1...8; 1 when the picture has none

    // The size as shown, once the orientation is applied (5...8 turn it a
    // quarter).
    [[nodiscard]] int orientedWidth() const { return orientation >= 5 ? height : width; }
    [[nodiscard]] int orientedHeight() const { return orientation >= 5 ? width : height; }
};

// Decoded 8-bit RGBA pixels, rows top to bottom, no padding between rows.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Format, stored size and orientation, read from the header only (so it also
// answers for pictures too large to decode).
[[nodiscard]] ImageInfo probe(ByteView bytes);

// The whole picture as a JPEG at its stored size. The pixels are not rotated;
// the picture's metadata (EXIF with its orientation, XMP, colour profile) is
// carried into the JPEG so viewers show it the same way. Transparency is
// flattened onto white. quality runs from 0 to 1 (clamped; NaN refused).
[[nodiscard]] Bytes encodeJpegFullSize(ByteView bytes, double quality);

// A JPEG whose longer side is at most maxEdge pixels, made from the full
// picture (never an embedded preview) with its orientation applied to the
// pixels, converted to sRGB and written without metadata. Never enlarges.
[[nodiscard]] Bytes encodeJpegThumbnail(ByteView bytes, int maxEdge, double quality);

// The same thumbnail as encodeJpegThumbnail, decoded to pixels for showing.
[[nodiscard]] Bitmap decodeThumbnail(ByteView bytes, int maxEdge);

}  // namespace vevu::image
