/*
 * Tells whether mime data can become an attachment by asking two questions in turn: does its URL
 * list name a local file, and does it offer one of four picture formats. Only the format names are
 * compared; no image data is decoded.
 */
#include "Vevu/composer/CaptureFieldAttachables.hpp"

#include <QMimeData>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <array>

namespace vevu {
namespace {

bool holdsLocalFile(const QMimeData& data) {
    if (!data.hasUrls()) return false;
    const QList<QUrl> urls = data.urls();
    // One local file is enough: a web link next to a file URL still passes.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

bool holdsPicture(const QMimeData& data) {
    static const std::array<QString, 4> pictureTypes{QStringLiteral("image/png"), QStringLiteral("image/tiff"),
                                                     QStringLiteral("image/jpeg"), QStringLiteral("image/webp")};
    return std::any_of(pictureTypes.begin(), pictureTypes.end(),
                       [&](const QString& type) { return data.hasFormat(type); });
}

}  // namespace

bool hasAttachableContent(const QMimeData& data) { return holdsLocalFile(data) || holdsPicture(data); }

}  // namespace vevu
