// Naming and typing the files a share brings.
#include <algorithm>

#include "intake/ShareIngest.hpp"
#include "platform/text/Trim.hpp"
#include "storage/AttachmentRules.hpp"
#include "storage/FileTypes.hpp"

namespace vevu::ShareIngest {
namespace {

// What the name alone suggests, when no type is known for it.
std::string mimeTypeByKind(std::string_view filename) {
    // The type is passed as empty so that the extension alone decides. The image and audio answers
    // are general defaults for a kind, not the exact format.
    switch (AttachmentRules::classify("", filename)) {
        case AttachmentKind::image: return "image/jpeg";
        case AttachmentKind::audio: return "audio/mp4";
        case AttachmentKind::file: break;
    }
    return AttachmentRules::extensionOf(filename) == "pdf" ? "application/pdf" : "application/octet-stream";
}

// The name of an SVG drawing: its last extension replaced by ".svg".
std::string svgFilename(const std::string& name) {
    std::string base = AttachmentRules::withoutLastExtension(name);
    // Keeps the result from being a bare ".svg".
    if (base.empty()) base = "image";
    return base + ".svg";
}

}  // namespace

std::string mimeType(std::string_view filename, std::optional<std::string_view> typeIdentifier,
                     std::optional<Bytes> bytes) {
    // Goes from the strongest evidence to the weakest: the contents, the declared type identifier,
    // the extension, then a guess by kind. A picture recognised by its bytes therefore keeps its
    // real type even when its name says otherwise.
    if (bytes) {
        if (std::optional<std::string> picture = magicImageMime(*bytes)) return *picture;
        if (looksLikeSVG(*bytes)) return std::string(svgMime);
    }
    if (typeIdentifier) {
        if (const auto known = filetypes::mimeTypeForIdentifier(*typeIdentifier)) return std::string(*known);
    }
    if (const auto known = filetypes::mimeTypeForExtension(AttachmentRules::extensionOf(filename))) {
        return std::string(*known);
    }
    return mimeTypeByKind(filename);
}

std::optional<IncomingAttachment> imageAttachment(std::string_view filename, std::optional<Bytes> bytes,
                                                  std::optional<std::string_view> typeIdentifier) {
    // Missing and empty contents both give none, so an attachment made here has at least one byte.
    if (!bytes || bytes->empty()) return std::nullopt;
    std::string name = text::trimSpacesAndLineEnds(filename);
    // Must be settled before the type is worked out, because mimeType() may fall back on the
    // extension.
    if (name.empty()) name = "photo.jpg";
    std::string type = mimeType(name, typeIdentifier, bytes);
    // Only SVG drawings are renamed: one that arrives as "photo.jpg" becomes "photo.svg", while
    // other pictures keep their name even if the extension disagrees with the type.
    if (type == svgMime && AttachmentRules::extensionOf(name) != "svg") name = svgFilename(name);
    return IncomingAttachment{std::move(name), std::move(type), std::vector<std::uint8_t>(bytes->begin(), bytes->end()),
                              std::nullopt, std::nullopt};
}

// Never returns an empty name: a blank one becomes "file". "a/b.txt" becomes "a-b.txt"; apart from
// the trimming, no other character is changed.
std::string sanitize(std::string_view filename) {
    std::string name = text::trimSpacesAndLineEnds(filename);
    if (name.empty()) return "file";
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

}  // namespace vevu::ShareIngest
