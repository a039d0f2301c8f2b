/*
 * Turns a sealed photo into a small square PNG held in memory. open() unseals the bytes with the
 * key and hands them to squarePicture(), which decodes them near the wanted size, cuts out the
 * middle and encodes the result. A standard exception while unsealing, an undecodable picture and
 * a failed encoding all end in an empty optional.
 */
#include "Vevu/screens/people/PhotoOpening.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <exception>

#include "people/VaultPeople.hpp"

namespace vevu::PhotoOpening {

namespace {

// The size to decode at so that the shorter side fills the square.
QSize coverSize(QSize full, int pixels) {
    // 4000 x 3000 at 100 pixels gives a scale of 1/30 and so 133 x 100. A picture whose shorter
    // side already fits keeps its full size.
    const int shorter = std::min(full.width(), full.height());
    if (shorter <= pixels) return full;
    const double scale = double(pixels) / double(shorter);
    return {std::max(pixels, static_cast<int>(std::lround(full.width() * scale))),
            std::max(pixels, static_cast<int>(std::lround(full.height() * scale)))};
}

}  // namespace

std::optional<QByteArray> squarePicture(const QByteArray& bytes, int pixels) {
    pixels = std::clamp(pixels, 1, maxPixels);
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // A reader that cannot tell the size beforehand decodes at full size, and the scaling after
    // the crop shrinks the result.
    if (full.isValid() && !full.isEmpty()) reader.setScaledSize(coverSize(full, pixels));
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    const int side = std::min(image.width(), image.height());
    // The halves round down: 133 x 100 is cut from x = 16, leaving 16 columns off the left and 17
    // off the right.
    image = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    // Only shrinks: a picture smaller than the square keeps its own size.
    if (side > pixels) image = image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG")) return std::nullopt;
    return png;
}

std::optional<QByteArray> open(const PersonFile& file, const crypto::SymmetricKey& key, int pixels) {
    try {
        const crypto::Bytes opened = VaultPeople::bytes(file, key);
        return squarePicture(
            QByteArray(reinterpret_cast<const char*>(opened.data()), static_cast<qsizetype>(opened.size())), pixels);
    } catch (const std::exception&) {
        // A photo that does not open shows the initial; nothing is told.
        return std::nullopt;
    }
}

}  // namespace vevu::PhotoOpening
