#include "storage/SnapshotRowFiles.hpp"

#include <utility>

#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

using Key = VaultSnapshot::CodingKeys;

std::string partName(std::string_view prefix, std::string_view key) {
    std::string name(prefix);
    name += key;
    return name;
}

// What the file of an empty collection may hold; anything else that reads as
// empty held rows that were lost on reading.
bool isEmptyCollectionText(std::string_view bytes) {
    const std::string text = text::trimSpacesAndLineEnds(bytes);
    return text == "null" || text == "[]";
}

// The collection of one part, read as the single key of a snapshot document;
// none when the bytes do not make one.
std::optional<VaultSnapshot> decodeCollection(std::string_view key, std::string_view bytes) {
    std::string document;
    document.reserve(bytes.size() + key.size() + 5);
    document += "{\"";
    document += key;
    document += "\":";
    document += bytes;
    document += '}';
    try {
        return VaultSnapshot::fromJSONText(document);
    } catch (const JSONParseError&) {
        return std::nullopt;
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<VaultFilePart> rowParts(std::shared_ptr<const VaultSnapshot> snapshot, std::string_view prefix) {
    std::vector<VaultFilePart> parts;
    parts.reserve(VaultSnapshot::rowKeys.size());
    for (std::size_t i = 0; i < VaultSnapshot::rowKeys.size(); ++i) {
        const Key key = VaultSnapshot::rowCodingKeys[i];
        parts.emplace_back(partName(prefix, VaultSnapshot::rowKeys[i]), SnapshotRows{key, snapshot},
                           [snapshot, key]() -> std::string {
                               const std::optional<JSONValue> rows = snapshot->encodableField(key);
                               return rows ? toJSONText(*rows) : std::string("null");
                           });
    }
    return parts;
}

VaultSnapshot withoutRows(const VaultSnapshot& snapshot) {
    // Built from the head fields rather than copied and emptied, so that no
    // row is copied only to be dropped.
    VaultSnapshot head;
    head.revision = snapshot.revision;
    head.updatedAt = snapshot.updatedAt;
    head.vault = snapshot.vault;
    head.settings = snapshot.settings;
    head.extras = snapshot.extras;
    return head;
}

std::vector<std::string> restoreRows(VaultSnapshot& snapshot, std::string_view prefix, const LoadedParts& loaded) {
    static const VaultSnapshot empty = VaultSnapshot::empty();
    std::vector<std::string> notRestored;
    for (std::size_t i = 0; i < VaultSnapshot::rowKeys.size(); ++i) {
        const std::string_view name = VaultSnapshot::rowKeys[i];
        const Key key = VaultSnapshot::rowCodingKeys[i];
        const auto part = loaded.find(partName(prefix, name));
        std::optional<VaultSnapshot> decoded;
        if (part != loaded.end()) decoded = decodeCollection(name, part->second);
        if (decoded && (!decoded->sameField(key, empty) || isEmptyCollectionText(part->second))) {
            snapshot.takeField(key, std::move(*decoded));
        } else {
            notRestored.emplace_back(name);
        }
    }
    return notRestored;
}

std::vector<std::string> unreadableRowParts(std::string_view prefix, const LoadedParts& loaded,
                                            const std::vector<std::string>& notRestored) {
    std::vector<std::string> names;
    for (const std::string& key : notRestored) {
        std::string name = partName(prefix, key);
        if (loaded.contains(name)) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace vevu
