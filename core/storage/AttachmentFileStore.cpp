#include "storage/AttachmentFileStore.hpp"

#include <exception>
#include <system_error>

#include "model/JSONWriter.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/RegularFile.hpp"
#include "platform/files/TemporaryFiles.hpp"
#include "platform/text/PercentEncoding.hpp"

namespace vevu {
namespace fs = std::filesystem;

std::optional<std::string> AttachmentFileStore::fileName(std::string_view id) {
    if (id.empty()) return std::nullopt;
    // Letters, marks and digits of every script stay, and so do "-" and "_".
    std::optional<std::string> encoded = text::percentEncodeKeepingAlphanumerics(id, "-_");
    if (!encoded) return std::nullopt;
    return *encoded + std::string(extension);
}

std::optional<std::string> AttachmentFileStore::idFromFileName(std::string_view name) {
    if (!name.ends_with(extension) || name.size() == extension.size()) return std::nullopt;
    const std::string_view stem = name.substr(0, name.size() - extension.size());
    std::optional<std::string> id = text::percentDecoded(stem);
    // A name that is not the encoding of its id ("a.b.sealed", "%2e.sealed")
    // would put an id into the caller's record whose file is elsewhere.
    if (!id || fileName(*id) != name) return std::nullopt;
    return id;
}

std::optional<fs::path> AttachmentFileStore::pathOf(std::string_view id) const {
    std::optional<std::string> name = fileName(id);
    if (!name) return std::nullopt;
    return directory_ / *name;
}

StringSet AttachmentFileStore::ids() const {
    files::removeTemporaryFiles(directory_, [](std::string_view target) { return idFromFileName(target).has_value(); });
    StringSet ids;
    std::error_code error;
    fs::directory_iterator entries(directory_, error);
    const fs::directory_iterator end;
    while (!error && entries != end) {
        const fs::directory_entry& entry = *entries;
        const std::string& path = entry.path().native();
        std::optional<std::string> id = idFromFileName(std::string_view(path).substr(path.rfind('/') + 1));
        // The entry's own type, as the listing gave it (no look-up per file):
        // a link to a file is not a sealed file.
        std::error_code typeError;
        if (id && !entry.is_symlink(typeError) && entry.is_regular_file(typeError)) ids.insert(std::move(*id));
        entries.increment(error);
    }
    return ids;
}

bool AttachmentFileStore::has(const std::string& id) const {
    const std::optional<fs::path> path = pathOf(id);
    return path && files::isRegularFile(*path);
}

std::optional<CipherEnvelope> AttachmentFileStore::read(const std::string& id) const {
    const std::optional<fs::path> path = pathOf(id);
    if (!path) return std::nullopt;
    const std::optional<std::string> contents = files::readRegularFile(*path);
    if (!contents) return std::nullopt;
    try {
        CipherEnvelope envelope = CipherEnvelope::fromJSON(JSONValue::parse(*contents));
        if (envelope.isValid()) return envelope;
    } catch (const JSONParseError&) {
    } catch (const JSONDecodeError&) {}
    return std::nullopt;
}

bool AttachmentFileStore::write(const CipherEnvelope& envelope, const std::string& id) const {
    if (!envelope.isValid()) return false;
    const std::optional<fs::path> path = pathOf(id);
    if (!path) return false;
    try {
        // ids() sweeps what killed writes left: a folder of many files is
        // not listed at every write.
        files::writeAtomically(*path, toJSONText(envelope.toJSON()), files::Leftovers::sweptByOwner);
        return true;
    } catch (const std::exception&) {
        // A full disk, a folder that cannot be made, ...: the caller keeps
        // the id out of its record and tries again at the next save.
        return false;
    }
}

void AttachmentFileStore::remove(const std::string& id) const {
    if (const std::optional<fs::path> path = pathOf(id)) {
        std::error_code ignored;
        fs::remove(*path, ignored);
    }
}

void AttachmentFileStore::clear() const {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
}

void AttachmentFileStore::removeFolderIfEmpty() const {
    std::error_code error;
    const fs::directory_iterator entries(directory_, error);
    if (error || entries != fs::directory_iterator()) return;
    fs::remove(directory_, error);
}

}  // namespace vevu
