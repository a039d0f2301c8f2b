// Opening a person's photo for display, on a worker thread: the sealed
// avatar opened with the vault key, decoded and cut down to a square of the
// pixels it will fill, and handed back as a small PNG in memory. The opened
// bytes never reach the disk, and the main thread only draws the small
// picture.
#pragma once

#include <QByteArray>

#include <optional>

#include "people/PersonFile.hpp"
#include "platform/crypto/SymmetricKey.hpp"

namespace vevu::PhotoOpening {

// The largest side a photo is decoded at, whatever the avatar's size.
inline constexpr int maxPixels = 1024;

// The photo as a PNG of `pixels` square (held within [1, maxPixels]),
// cropped to its middle; none when the file does not open with the key or
// does not decode as a picture. Never throws.
[[nodiscard]] std::optional<QByteArray> open(const PersonFile& file, const crypto::SymmetricKey& key, int pixels);

// The same for bytes already opened.
[[nodiscard]] std::optional<QByteArray> squarePicture(const QByteArray& bytes, int pixels);

}  // namespace vevu::PhotoOpening
