/*
 * Passes clipboard or drag data through the model as an opaque value and reads local files and a
 * picture back out of it. pasteboardOf wraps a pointer to the data and mimeDataOf unwraps it;
 * localFiles and pastedImage then work on the data itself. A picture goes out as PNG bytes under a
 * name that pastedImageName picks to differ from the given ones.
 */
#include "Vevu/services/intake/Pasteboards.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstdint>

namespace vevu::intake {
namespace {

// Only this file can name the type, so the any_cast in mimeDataOf yields null for a pasteboard
// holding anything else. The pointer owns nothing.
struct MimePasteboard {
    const QMimeData* data;
};

const QString pngType = QStringLiteral("image/png");

std::vector<std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()),
            reinterpret_cast<const std::uint8_t*>(data.constData()) + data.size()};
}

// The picture Qt reads from the data (a bitmap or TIFF on the clipboard)
// as PNG; empty when there is none.
QByteArray imageAsPng(const QMimeData& data) {
    if (!data.hasImage()) return {};
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull()) return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return png;
}

}  // namespace

FileIntake::Pasteboard pasteboardOf(const QMimeData& data) { return MimePasteboard{&data}; }

const QMimeData* mimeDataOf(const FileIntake::Pasteboard& pasteboard) {
    const auto* held = std::any_cast<MimePasteboard>(&pasteboard);
    return held ? held->data : nullptr;
}

std::vector<std::filesystem::path> localFiles(const QMimeData& data) {
    std::vector<std::filesystem::path> files;
    if (!data.hasUrls()) return files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) files.emplace_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return files;
}

std::string pastedImageName(const std::vector<std::string>& existing) {
    const auto taken = [&](const std::string& name) { return std::ranges::find(existing, name) != existing.end(); };
    if (!taken("Pasted image.png")) return "Pasted image.png";
    // One of the first existing.size() + 2 numbers is free.
    for (std::size_t n = 2;; ++n) {
        // With "Pasted image.png" and "Pasted image 2.png" taken, n = 2 fails and n = 3 gives
        // "Pasted image 3.png".
        std::string name = "Pasted image " + std::to_string(n) + ".png";
        if (!taken(name)) return name;
    }
}

std::optional<IncomingAttachment> pastedImage(const QMimeData& data, const std::vector<std::string>& existing) {
    std::string name = pastedImageName(existing);
    QByteArray png = data.hasFormat(pngType) ? data.data(pngType) : QByteArray();
    // Also reached when the PNG format is offered but its data is empty.
    if (png.isEmpty()) png = imageAsPng(data);
    if (png.isEmpty()) return std::nullopt;
    return IncomingAttachment{std::move(name), "image/png", bytesOf(png), std::nullopt, std::nullopt};
}

}  // namespace vevu::intake
