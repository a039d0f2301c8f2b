// Turning what another app shares (text, a link, files, pictures) into a
// pending capture that the app files later: which representation of a
// shared picture to load, how loaded bytes are named and typed, recognising
// pictures and SVG drawings by their first bytes, adding the user's comment
// and composing the capture. Pure functions; nothing here touches the disk
// or the network. A share extension writes the files next to the capture
// (PendingFile::relativePath) and hands it over through the pending folder.
//
// Type identifiers are the uniform names senders give shared data
// ("public.png"); their MIME types come from storage/FileTypes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capture/PendingCapture.hpp"
#include "intake/SharedItem.hpp"
#include "model/IncomingAttachment.hpp"

namespace vevu::ShareIngest {

using Bytes = std::span<const std::uint8_t>;

// The identifiers a share offers, by what it holds. Which list a share
// extension asks first is its own choice.
inline constexpr std::array<std::string_view, 3> textTypes = {"public.plain-text", "public.utf8-plain-text",
                                                              "public.text"};
inline constexpr std::array<std::string_view, 2> urlTypes = {"public.url", "public.file-url"};
inline constexpr std::array<std::string_view, 1> imageTypes = {"public.image"};
inline constexpr std::array<std::string_view, 5> fileTypes = {"public.item", "public.data", "public.file-url",
                                                              "com.adobe.pdf", "public.audio"};
// Concrete picture formats, in the order they are tried.
inline constexpr std::array<std::string_view, 9> concreteImageTypes = {
    "public.heic", "public.heif",        "public.jpeg",          "public.jpg", "public.png",
    "public.tiff", "com.compuserve.gif", "org.webmproject.webp", "public.webp"};

inline constexpr std::string_view svgMime = "image/svg+xml";

// The representations to try for a shared picture: the picture types it
// offers (specific ones, in its order, unchanged and each once), then the
// concrete types it did not name, then "public.image".
[[nodiscard]] std::vector<std::string> preferredImageTypeIdentifiers(const std::vector<std::string>& offered);

// "public.image", a "public.image." subtype, a concrete picture type, or any
// identifier holding "heic", "heif" or "jpeg" (letter case ignored).
[[nodiscard]] bool isImageTypeIdentifier(std::string_view identifier);

// A name that says nothing about the file ("Photo", "image", "Live Photo",
// ...): trimmed and lower-cased, one of photo, image, video, gif, live photo.
[[nodiscard]] bool isGenericShareLabel(std::string_view name);

// The picture's MIME type by its first bytes (PNG, GIF, JPEG, WebP, HEIC);
// nullopt when none matches.
[[nodiscard]] std::optional<std::string> magicImageMime(Bytes bytes);

// True when the first 4096 bytes (as UTF-8, else Latin-1) open an SVG
// drawing: after an optional byte-order mark and any white space, XML
// declarations, comments and document type declarations, an "<svg" tag
// (letter case ignored) followed by white space, ">" or "/". Linear in the
// bytes looked at.
[[nodiscard]] bool looksLikeSVG(Bytes bytes);

// The MIME type of shared bytes: their first bytes decide, then the sender's
// type identifier, then the name's extension, then the kind the name
// suggests ("image/jpeg", "audio/mp4", "application/pdf" or
// "application/octet-stream").
[[nodiscard]] std::string mimeType(std::string_view filename, std::optional<std::string_view> typeIdentifier,
                                   std::optional<Bytes> bytes);

// A loaded picture as a file to attach: the suggested name trimmed ("photo.jpg"
// when blank), typed by mimeType(); an SVG drawing gets the ".svg" extension.
// Nothing for missing or empty bytes. The bytes are not checked to be a
// picture.
[[nodiscard]] std::optional<IncomingAttachment> imageAttachment(std::string_view filename, std::optional<Bytes> bytes,
                                                                std::optional<std::string_view> typeIdentifier);

// A file name safe as one path component: trimmed, "file" when blank, every
// "/" made "-".
[[nodiscard]] std::string sanitize(std::string_view filename);

// True when the URL's scheme is http or https (letter case ignored).
[[nodiscard]] bool isWebURL(std::string_view url);

// The item with the user's comment (trimmed) on a line after its trimmed
// text; unchanged when the comment is blank.
[[nodiscard]] SharedItem applying(std::string_view context, SharedItem item);

// The pending capture of a share, made at `now` (ms since 1970, cut to whole
// milliseconds): its text is the shared text without the lines that repeat
// the link, the user's note and the link; each file gets a fresh path under
// "files/"; the source is `share`. Draws fresh random ids.
[[nodiscard]] PendingCapture compose(const SharedItem& item, std::string_view note, double now);

}  // namespace vevu::ShareIngest
