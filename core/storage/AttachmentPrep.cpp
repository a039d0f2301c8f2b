/*
 * Picks the form in which a picture is kept by trying encodings in a fixed order and taking the
 * first that is small enough. Encodings go through an Encoder, and a missing function, a failure
 * and an empty result all become nullopt, which moves the search to its next step. When no step
 * succeeds, prepare() hands back the file it was given, while fitToLimit() and avatar() give
 * nullopt.
 */
#include "storage/AttachmentPrep.hpp"

#include <algorithm>
#include <exception>

#include "platform/text/Case.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu::AttachmentPrep {
namespace {

// A file of exactly maxBytes fits. The cast keeps the comparison unsigned, so maxBytes must not be
// negative.
bool fits(const Bytes& bytes) { return bytes.size() <= static_cast<std::uint64_t>(AttachmentRules::maxBytes); }

// Goes by MIME type and name, not by content, so a file counted as a picture may still fail to
// decode.
bool isPicture(const IncomingAttachment& file) {
    return AttachmentRules::classify(file.mimeType, file.filename) == AttachmentKind::image;
}

// An encoder result that is usable at all: present and not empty.
std::optional<Bytes> usable(std::optional<Bytes> bytes) {
    // Without this an empty result would pass fits() with its 0 bytes and replace the picture.
    if (bytes && bytes->empty()) return std::nullopt;
    return bytes;
}

std::optional<Bytes> reencodeWith(const Encoder& encoder, ByteView bytes, double quality) {
    // Calling an unset std::function throws, so an encoder without this function counts as one
    // that failed.
    return encoder.reencodeJPEG ? usable(encoder.reencodeJPEG(bytes, quality)) : std::nullopt;
}

std::optional<Bytes> thumbnailWith(const Encoder& encoder, ByteView bytes, int maxEdge, double quality) {
    return encoder.thumbnailJPEG ? usable(encoder.thumbnailJPEG(bytes, maxEdge, quality)) : std::nullopt;
}

IncomingAttachment asJpeg(const IncomingAttachment& original, Bytes jpeg) {
    return IncomingAttachment{jpegFilename(original.filename), "image/jpeg", std::move(jpeg), original.transcript,
                              original.durationMs};
}

std::optional<IncomingAttachment> shrinkToLimit(const IncomingAttachment& file, const Encoder& encoder) {
    // Quality gives way before size: 8192 is tried at 0.9, 0.8 and 0.7 before 6144 at 0.9, up to
    // 15 encodings in all. Each starts from the original bytes, so losses do not add up.
    for (const int edge : shrinkEdges) {
        for (const double quality : shrinkQualities) {
            auto jpeg = thumbnailWith(encoder, file.bytes, edge, quality);
            if (jpeg && fits(*jpeg)) return asJpeg(file, std::move(*jpeg));
        }
    }
    return std::nullopt;
}

}  // namespace

const Encoder& Encoder::system() {
    // The names are qualified because inside Encoder the plain ones mean its own members. The
    // object lives until the program ends, so the default arguments can refer to it.
    static const Encoder encoder{&vevu::AttachmentPrep::reencodeJPEG, &vevu::AttachmentPrep::thumbnailJPEG};
    return encoder;
}

bool isHeic(const IncomingAttachment& file) {
    const std::string type = text::nfc(text::lowercased(file.mimeType));
    if (type.find("heic") != std::string::npos || type.find("heif") != std::string::npos) return true;
    const std::string extension = AttachmentRules::extensionOf(file.filename);
    if (extension == "heic" || extension == "heif") return true;
    // The comparison below reads bytes 4 to 7, so a length check has to come before it.
    if (file.bytes.size() < 13) return false;
    return std::equal(file.bytes.begin() + 4, file.bytes.begin() + 8, "ftyp");
}

IncomingAttachment prepare(IncomingAttachment file, const Encoder& encoder) {
    if (!isPicture(file)) return file;
    const bool heic = isHeic(file);
    if (heic) {
        auto jpeg = reencodeWith(encoder, file.bytes, heicQuality);
        if (jpeg && fits(*jpeg)) return asJpeg(file, std::move(*jpeg));
    }
    // A HEIC picture whose re-encoding failed or came out too large stays
    // HEIC when it fits as it is.
    if (fits(file.bytes)) return file;
    // For a HEIC picture the full-size re-encoding was just tried and did not
    // fit; the ladder goes straight to shrinking rather than repeat it.
    auto fitted = heic ? shrinkToLimit(file, encoder) : fitToLimit(file, encoder);
    // `file` is still whole here, since the encoders were given only read-only views of its bytes.
    return fitted ? std::move(*fitted) : std::move(file);
}

std::vector<IncomingAttachment> prepare(std::vector<IncomingAttachment> files, const Encoder& encoder) {
    for (auto& file : files) file = prepare(std::move(file), encoder);
    return files;
}

std::optional<IncomingAttachment> fitToLimit(const IncomingAttachment& file, const Encoder& encoder) {
    // Full size comes first: a large PNG, say, may fit as a JPEG without losing any pixels.
    auto jpeg = reencodeWith(encoder, file.bytes, heicQuality);
    if (jpeg && fits(*jpeg)) return asJpeg(file, std::move(*jpeg));
    return shrinkToLimit(file, encoder);
}

std::optional<IncomingAttachment> avatar(const IncomingAttachment& file, const Encoder& encoder) {
    if (!isPicture(file)) return std::nullopt;
    // If 512 gives 120,000 bytes and 384 gives 90,000, the second is returned and 256 is not
    // tried. Even a small photo is encoded anew.
    for (const auto& step : avatarSteps) {
        auto jpeg = thumbnailWith(encoder, file.bytes, step.maxEdge, step.quality);
        if (jpeg && jpeg->size() <= static_cast<std::uint64_t>(avatarBytes)) return asJpeg(file, std::move(*jpeg));
    }
    return std::nullopt;
}

std::optional<Bytes> reencodeJPEG(ByteView bytes, double quality) {
    try {
        return image::encodeJpegFullSize(bytes, quality);
    } catch (const std::exception&) {
        // Undecodable or unencodable pictures (and running out of memory on a
        // huge one) all mean the picture stays as it came.
        return std::nullopt;
    }
}

std::optional<Bytes> thumbnailJPEG(ByteView bytes, int maxEdge, double quality) {
    try {
        return image::encodeJpegThumbnail(bytes, maxEdge, quality);
    } catch (const std::exception&) {
        // To the size ladders this is a step that did not fit, and they go on to the next one.
        return std::nullopt;
    }
}

std::optional<image::Bitmap> displayImage(ByteView bytes, int maxEdge) {
    try {
        return image::decodeThumbnail(bytes, maxEdge);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Only the last extension goes: "trip.v2.heic" becomes "trip.v2.jpg".
std::string jpegFilename(std::string_view filename) {
    // The extension goes first, so " .heic" is as empty as ".heic".
    std::string base = text::trimSpacesAndLineEnds(AttachmentRules::withoutLastExtension(filename));
    if (base.empty()) base = "photo";
    return base + ".jpg";
}

}  // namespace vevu::AttachmentPrep
