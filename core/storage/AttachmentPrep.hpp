// Turns pictures into forms the vault can carry: HEIC and HEIF pictures
// become JPEG, pictures over the attachment limit are shrunk below it, and a
// person's photo becomes a small JPEG avatar. Anything that is not a picture
// passes through untouched. Nothing here throws: a picture that cannot be
// decoded or encoded keeps the form it came in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/IncomingAttachment.hpp"
#include "platform/image/ImageCodec.hpp"

namespace vevu::AttachmentPrep {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// JPEG quality of a full-size re-encoding.
inline constexpr double heicQuality = 0.92;
// Largest avatar, in bytes; an avatar of exactly this size is accepted.
inline constexpr std::int64_t avatarBytes = 98'304;

// Longest-side sizes tried when shrinking, largest first, and the qualities
// tried at each of them; then the avatar's (edge, quality) steps.
inline constexpr int shrinkEdges[] = {8192, 6144, 4096, 3072, 2048};
inline constexpr double shrinkQualities[] = {0.9, 0.8, 0.7};
struct AvatarStep {
    int maxEdge;
    double quality;
};
inline constexpr AvatarStep avatarSteps[] = {{512, 0.8}, {384, 0.7}, {256, 0.6}};

// The two encodings preparation is built from. `system()` encodes with the
// platform image layer; tests pass their own to steer the size ladders.
struct Encoder {
    // The whole picture as a JPEG at full size, its metadata kept.
    std::function<std::optional<Bytes>(ByteView bytes, double quality)> reencodeJPEG;
    // An upright JPEG whose longer side is at most maxEdge pixels.
    std::function<std::optional<Bytes>(ByteView bytes, int maxEdge, double quality)> thumbnailJPEG;

    [[nodiscard]] static const Encoder& system();
};

// HEIC/HEIF by MIME type or extension, or any file of ISO media boxes
// ("ftyp" at bytes 4 to 7), AVIF included.
[[nodiscard]] bool isHeic(const IncomingAttachment& file);

// The file ready to store: a HEIC picture as JPEG when that fits the limit, an
// oversize picture shrunk below the limit when some encoding fits; otherwise
// the file as it came.
[[nodiscard]] IncomingAttachment prepare(IncomingAttachment file, const Encoder& encoder = Encoder::system());
[[nodiscard]] std::vector<IncomingAttachment> prepare(std::vector<IncomingAttachment> files,
                                                      const Encoder& encoder = Encoder::system());

// A person's photo as a JPEG of at most avatarBytes; nullopt when the file is
// no picture or no step of the ladder gets small enough.
[[nodiscard]] std::optional<IncomingAttachment> avatar(const IncomingAttachment& file,
                                                       const Encoder& encoder = Encoder::system());

// A picture decoded for showing, its longer side at most maxEdge pixels and
// its orientation applied; nullopt when the bytes are no picture.
[[nodiscard]] std::optional<image::Bitmap> displayImage(ByteView bytes, int maxEdge);

// The steps behind the operations above.
[[nodiscard]] std::optional<Bytes> reencodeJPEG(ByteView bytes, double quality);
[[nodiscard]] std::optional<Bytes> thumbnailJPEG(ByteView bytes, int maxEdge, double quality);
// The name without its last extension, trimmed, "photo" when nothing is left,
// and ".jpg" ("IMG_0042.HEIC" -> "IMG_0042.jpg", ".heic" -> "photo.jpg").
[[nodiscard]] std::string jpegFilename(std::string_view filename);
// The picture re-encoded at full size, or else shrunk down the ladder, until
// it fits the attachment limit; nullopt when no encoding fits.
[[nodiscard]] std::optional<IncomingAttachment> fitToLimit(const IncomingAttachment& file,
                                                           const Encoder& encoder = Encoder::system());

}  // namespace vevu::AttachmentPrep
