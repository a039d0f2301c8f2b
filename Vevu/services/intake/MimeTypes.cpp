#include "Vevu/services/intake/MimeTypes.hpp"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include <optional>

#include "storage/AttachmentRules.hpp"

namespace vevu::intake {
namespace {

// The database's type for files with this extension; none for a type it
// does not know, or for one that is no data (a folder's).
std::optional<std::string> databaseType(const std::string& extension) {
    if (extension.empty()) return std::nullopt;
    const QMimeDatabase database;
    const QString probe = QStringLiteral("file.") + QString::fromStdString(extension);
    const QMimeType type = database.mimeTypeForFile(probe, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault() || type.name().startsWith(QStringLiteral("inode/"))) return std::nullopt;
    return type.name().toStdString();
}

}  // namespace

std::string mimeTypeOfKind(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::image: return "image/jpeg";
        case AttachmentKind::audio: return "audio/mp4";
        case AttachmentKind::file: break;
    }
    return "application/octet-stream";
}

std::string mimeTypeForFilename(std::string_view filename) {
    if (std::optional<std::string> known = databaseType(AttachmentRules::extensionOf(filename))) return *known;
    return mimeTypeOfKind(AttachmentRules::classify("", filename));
}

}  // namespace vevu::intake
