// The shared brains this account belongs to, kept on this computer between
// launches: one JSON file per scope in the store folder, and beside them
// each brain's sealed attachment files, one folder per brain and key epoch:
//
//   <folder>/<name>.json                     one SharedBrainScope
//   <folder>/Files/<name>/key-<epoch>/...    an AttachmentFileStore
//
// <name> is the brain id's path-safe name: every letter, mark, number and
// "-" stays, every other Unicode scalar becomes "_". So no id names a path
// outside the folder; ids that differ only in such scalars share a name,
// and the first scope of a save keeps it (see save). Stored files rely on
// this naming.
//
// Attachment ciphertext that arrives inside a scope's rows is moved out to
// the brain's files folder when the scope is saved or loaded; scope files
// hold rows without it. Every file is written atomically, 0600, in 0700
// folders. The store keeps no state but its folder and takes no lock: two
// saves racing on one folder are the caller's to avoid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/StoredAttachment.hpp"
#include "shared/SharedBrainScope.hpp"
#include "storage/AttachmentFileStore.hpp"

namespace vevu {

class SharedBrainStore {
public:
    // The longest path-safe name a scope is saved under: a file name of 255
    // bytes holds it with ".json" and the temporary name of an atomic write.
    static constexpr std::size_t maxNameBytes = 200;

    // Touches nothing.
    explicit SharedBrainStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

    [[nodiscard]] const std::filesystem::path& directory() const noexcept { return directory_; }

    // Every scope file of the folder (names ending exactly in ".json") that
    // reads as a scope, in no particular order. A scope whose rows still
    // carry attachment data has it moved out and its file rewritten; a
    // failed rewrite still gives the scope. Never fails: a missing folder
    // gives none, files that do not read are passed over and left as they
    // are.
    [[nodiscard]] std::vector<SharedBrainScope> load() const;

    // Writes each scope that differs from the scope of its id in `previous`
    // (the first of an id there), moving its attachment data out, then
    // deletes the attachment files of older key epochs and of attachments
    // the rows no longer list (none when the rows list no attachment). A
    // scope whose path-safe name another id took earlier in the list is
    // skipped (logged by id), and so is one with an empty id. Finally the
    // scope file and files folder of each scope of `previous` whose id is
    // gone are deleted, unless a kept scope has the same name.
    //
    // A scope whose name is longer than maxNameBytes is skipped too (logged
    // by its length), so that one id no file system takes cannot keep the
    // scopes after it from being saved.
    //
    // Throws files::FileError (the folder, a write) or JSONEncodeError (a
    // scope JSON cannot hold) at the first failure: scopes written before
    // stay written, later ones are not, and nothing is deleted.
    void save(const std::vector<SharedBrainScope>& scopes, const std::vector<SharedBrainScope>& previous) const;

    // Deletes the folder and all it holds; never fails.
    void clear() const;

    // The sealed files of the brain for the key epoch. Makes no folder.
    [[nodiscard]] AttachmentFileStore files(std::string_view brainId, std::int64_t keyEpoch) const;
    [[nodiscard]] AttachmentFileStore files(const SharedBrainScope& scope) const;

    // The attachment ids with a file on disk, over all the scopes.
    [[nodiscard]] StringSet fileIds(const std::vector<SharedBrainScope>& scopes) const;
    // Scope id (canonical form) to its attachment ids on disk; scopes
    // without files are left out, and a later scope of an id with files
    // replaces an earlier one.
    [[nodiscard]] IdMap<StringSet> fileIdsByBrain(const std::vector<SharedBrainScope>& scopes) const;

    // The row with its ciphertext read from the scope's files when it has
    // none and the file reads; otherwise the row as it is.
    [[nodiscard]] std::optional<StoredAttachment> filled(const std::optional<StoredAttachment>& row,
                                                         const SharedBrainScope& scope) const;

    // The path-safe name of an id.
    [[nodiscard]] static std::string pathSafeName(std::string_view id);

private:
    [[nodiscard]] std::filesystem::path scopeFile(std::string_view name) const;
    [[nodiscard]] std::filesystem::path brainFolder(std::string_view name) const;
    [[nodiscard]] SharedBrainScope movingAttachmentData(SharedBrainScope scope) const;
    void write(const SharedBrainScope& scope) const;
    void tidyFiles(const SharedBrainScope& scope) const;

    std::filesystem::path directory_;
};

}  // namespace vevu
