/*
 * Keeps shared-brain scopes as JSON files and moves their attachment ciphertext into separate
 * files, in a folder per brain and key epoch. A save compares the new list with the previous one,
 * writes what changed, tidies that brain's folder, and removes departed brains only after the
 * whole list has been handled. Loading makes the same move for scope files that still carry
 * ciphertext. Scope files and brain folders are both named through pathSafeName, so a change to it
 * would cut existing files off from their brains.
 */
#include "shared/SharedBrainStore.hpp"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/JSONWriter.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/RegularFile.hpp"
#include "platform/log/Log.hpp"
#include "platform/text/CharacterProperties.hpp"
#include "platform/text/Utf.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/AttachmentFiles.hpp"

namespace vevu {

namespace {

constexpr log::Logger kLog("shared-brains");
constexpr std::string_view kScopeExtension = ".json";
constexpr std::string_view kFilesFolder = "Files";

// Epoch 3 gives "key-3". tidyFiles compares folder names with this exact text to find the current
// epoch.
std::string epochFolderName(std::int64_t keyEpoch) { return "key-" + std::to_string(keyEpoch); }

// Attachment rows come in two forms, typed and raw JSON; ciphertext in either one counts.
bool carriesAttachmentData(const VaultSnapshot& rows) {
    const bool typed = rows.attachments && std::ranges::any_of(*rows.attachments, [](const StoredAttachment& row) {
                           return AttachmentBlobs::hasCiphertext(row);
                       });
    return typed || std::ranges::any_of(rows.rawAttachments,
                                        [](const JSONValue& row) { return AttachmentBlobs::hasCiphertext(row); });
}

// Removes the entry and all it holds; a missing one or a failure is no
// matter here.
void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Each path-safe name to the canonical id of the first scope with it.
std::unordered_map<std::string, std::string> nameOwners(const std::vector<SharedBrainScope>& scopes) {
    std::unordered_map<std::string, std::string> owners;
    for (const SharedBrainScope& scope : scopes) {
        // try_emplace leaves an existing entry alone, so the first scope in the list owns a shared
        // name.
        owners.try_emplace(SharedBrainStore::pathSafeName(scope.id), std::string(IdKey(scope.id).view()));
    }
    return owners;
}

}  // namespace

std::string SharedBrainStore::pathSafeName(std::string_view id) {
    // Works on Unicode scalars rather than bytes, so a letter of several bytes is judged whole.
    // For example "a.b" and "a_b" both give "a_b", the kind of clash save has to settle, and ".."
    // gives "__".
    std::u32string scalars = text::toUtf32(id);
    for (char32_t& scalar : scalars) {
        const bool kept = text::isLetter(scalar) || text::isMark(scalar) || text::isNumber(scalar) || scalar == U'-';
        if (!kept) scalar = U'_';
    }
    return text::toUtf8(scalars);
}

std::filesystem::path SharedBrainStore::scopeFile(std::string_view name) const {
    return directory_ / (std::string(name) + std::string(kScopeExtension));
}

std::filesystem::path SharedBrainStore::brainFolder(std::string_view name) const {
    return directory_ / kFilesFolder / std::string(name);
}

AttachmentFileStore SharedBrainStore::files(std::string_view brainId, std::int64_t keyEpoch) const {
    return AttachmentFileStore(brainFolder(pathSafeName(brainId)) / epochFolderName(keyEpoch));
}

AttachmentFileStore SharedBrainStore::files(const SharedBrainScope& scope) const {
    return files(scope.id, scope.keyEpoch);
}

SharedBrainScope SharedBrainStore::movingAttachmentData(SharedBrainScope scope) const {
    // Nothing to move: no row holds ciphertext, and as many attachment ids lack data as are
    // listed. Returning the scope as it came lets load see that no rewrite is needed.
    if (!carriesAttachmentData(scope.rows) &&
        AttachmentBlobs::ids(scope.rows).size() == AttachmentBlobs::idsMissingData(scope.rows).size()) {
        return scope;
    }
    StringSet written;
    // Storing comes before stripping, because the ids collected in `written` tell
    // omittingCiphertext which rows to strip.
    AttachmentFiles::store(scope.rows, files(scope), written);
    scope.rows = AttachmentBlobs::omittingCiphertext(std::move(scope.rows), written);
    return scope;
}

void SharedBrainStore::write(const SharedBrainScope& scope) const {
    // The JSON text is complete before the file is touched, so a scope that cannot be encoded
    // leaves the earlier file in place.
    files::writeAtomically(scopeFile(pathSafeName(scope.id)), toJSONText(scope.toJSON()));
}

std::vector<SharedBrainScope> SharedBrainStore::load() const {
    std::vector<SharedBrainScope> scopes;
    std::error_code error;
    std::filesystem::directory_iterator entries(directory_, error);
    if (error) return scopes;
    for (const auto& entry : entries) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != kScopeExtension) continue;
        const auto text = files::readRegularFile(path);
        const auto json = text ? JSONValue::tryParse(*text) : std::nullopt;
        if (!json) continue;
        std::optional<SharedBrainScope> decoded;
        try {
            decoded = SharedBrainScope::fromJSON(*json);
        } catch (const std::exception&) {
            continue;  // not a scope file: left as it is
        }
        SharedBrainScope moved = movingAttachmentData(*decoded);
        // Rewrites only when the move changed the scope. An empty id is left out because its
        // path-safe name is empty too, and the file would be called just ".json".
        if (!(moved == *decoded) && !moved.id.empty()) {
            try {
                write(moved);
            } catch (const std::exception&) {
                // The old file stays; the data moves again at the next save.
            }
        }
        scopes.push_back(std::move(moved));
    }
    return scopes;
}

void SharedBrainStore::save(const std::vector<SharedBrainScope>& scopes,
                            const std::vector<SharedBrainScope>& previous) const {
    files::makePrivateFolder(directory_);
    const IdMap<const SharedBrainScope*> before = SharedBrainScope::firstById(previous);
    // Path-safe name to the canonical id of the scope whose file it names:
    // before this save (the first of `previous`), and after it.
    const std::unordered_map<std::string, std::string> ownersBefore = nameOwners(previous);
    std::unordered_map<std::string, std::string> owners;
    for (const SharedBrainScope& scope : scopes) {
        if (scope.id.empty()) {
            kLog.notice("A shared brain without an id was not saved.");
            continue;
        }
        std::string name = pathSafeName(scope.id);
        // The limit counts UTF-8 bytes, not characters: an id of 150 two-byte letters makes a name
        // of 300 bytes and is skipped.
        if (name.size() > maxNameBytes) {
            kLog.notice("A shared brain whose id is " + std::to_string(scope.id.size()) +
                        " bytes long was not saved: too long for a file name.");
            continue;
        }
        const std::string id(IdKey(scope.id).view());
        // For a taken name nothing is inserted and `owner` points at the entry that holds it. A
        // repeat of the same id passes the test below and goes on to the same file. `name` may be
        // moved from here, so later code uses owner->first.
        const auto [owner, added] = owners.try_emplace(std::move(name), id);
        if (!added && owner->second != id) {
            kLog.notice("Shared brain " + scope.id + " was not saved: its file name is taken by shared brain " +
                        owner->second + ".");
            continue;
        }
        // Unchanged, unless the file held another brain of the same name.
        const auto* earlier = findId(before, scope.id);
        const auto heldBefore = ownersBefore.find(owner->first);
        // Equality alone is not enough to skip. Say `previous` held "a.b" and then "a_b": the file
        // a_b.json belonged to "a.b". If only "a_b" is listed now, it equals its earlier scope,
        // yet the file holds the other brain, so it must be written.
        if (earlier && **earlier == scope && heldBefore != ownersBefore.end() && heldBefore->second == id) continue;
        const SharedBrainScope moved = movingAttachmentData(scope);
        write(moved);
        // Tidying waits for the write: if that throws, the files of the older epoch are still
        // there for the old scope file.
        tidyFiles(moved);
    }
    IdSet kept;
    // Scopes skipped above count as kept too, so a brain that could not be saved this time is not
    // treated as gone.
    for (const SharedBrainScope& scope : scopes) kept.add(scope.id);
    for (const SharedBrainScope& scope : previous) {
        if (scope.id.empty() || kept.contains(scope.id)) continue;
        const std::string name = pathSafeName(scope.id);
        if (owners.contains(name)) continue;  // a kept scope's file and folder
        removeQuietly(scopeFile(name));
        removeQuietly(brainFolder(name));
    }
}

void SharedBrainStore::tidyFiles(const SharedBrainScope& scope) const {
    const std::string current = epochFolderName(scope.keyEpoch);
    std::error_code error;
    std::filesystem::directory_iterator entries(brainFolder(pathSafeName(scope.id)), error);
    if (!error) {
        // Paths are collected first and removed after the walk, because it is unspecified whether
        // a directory iterator notices entries deleted while it runs.
        std::vector<std::filesystem::path> older;
        for (const auto& entry : entries) {
            // Everything not named for the current epoch goes, whatever its number, and stray
            // files as well.
            if (entry.path().filename() != current) older.push_back(entry.path());
        }
        for (const auto& path : older) removeQuietly(path);
    }
    const AttachmentFileStore store = files(scope);
    StringSet onDisk = store.ids();
    const std::vector<std::string> listed = AttachmentBlobs::ids(scope.rows);
    if (onDisk.empty() || listed.empty()) return;
    AttachmentFiles::prune(store, onDisk, StringSet(listed.begin(), listed.end()));
}

void SharedBrainStore::clear() const { removeQuietly(directory_); }

StringSet SharedBrainStore::fileIds(const std::vector<SharedBrainScope>& scopes) const {
    StringSet ids;
    // An attachment id found under several brains appears once in the result.
    for (const SharedBrainScope& scope : scopes) ids.merge(files(scope).ids());
    return ids;
}

IdMap<StringSet> SharedBrainStore::fileIdsByBrain(const std::vector<SharedBrainScope>& scopes) const {
    IdMap<StringSet> byBrain;
    for (const SharedBrainScope& scope : scopes) {
        StringSet ids = files(scope).ids();
        if (!ids.empty()) entryForId(byBrain, scope.id) = std::move(ids);
    }
    return byBrain;
}

std::optional<StoredAttachment> SharedBrainStore::filled(const std::optional<StoredAttachment>& row,
                                                         const SharedBrainScope& scope) const {
    if (!row || AttachmentBlobs::hasCiphertext(*row)) return row;
    auto withData = AttachmentFiles::filled(*row, files(scope));
    return withData ? withData : row;
}

}  // namespace vevu
