// One folder of sealed attachment files: the sealed contents of each
// attachment in a file of its own, so neither the saved vault nor the vault
// held in memory has to carry every attachment's ciphertext.
//
// File format:
//  - name: the attachment id percent-encoded over its UTF-8 bytes (letters,
//    marks and digits of every script, "-" and "_" stay; everything else,
//    "." and "/" included, becomes "%XX" per byte) followed by ".sealed". So
//    "att-" and a UUID keeps its form, and no id names a file outside the
//    folder. An empty id, or one that is not well-formed UTF-8, has no file.
//  - contents: the compact JSON of one valid envelope, {"v":1,"iv":...,
//    "data":...}. A reader takes any member order and white space and
//    ignores further members.
//
// Nothing invalid is ever written, and a file that does not read as a valid
// envelope counts as absent. Entries that are not sealed files (other names,
// links, folders) are ignored by every operation but clear(), and a link is
// never followed. The temporary files that killed writes of sealed files
// left (".<name>.sealed.<uuid>.tmp") are removed by ids(), which lists the
// folder anyway; a write under way on another thread then fails and is
// tried again at the caller's next save.
//
// No operation throws: writing reports success, reading gives nothing on any
// failure, deletions ignore their errors. Files are written atomically,
// 0600 in a 0700 folder, so a reader sees the old file or the whole new one.
// The store holds no state beyond its folder and takes no lock; it does its
// file work synchronously on the caller's thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/CipherEnvelope.hpp"
#include "model/IdLookup.hpp"

namespace vevu {

class AttachmentFileStore {
public:
    static constexpr std::string_view extension = ".sealed";

    // Touches no file; the folder need not exist yet.
    explicit AttachmentFileStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

    [[nodiscard]] const std::filesystem::path& directory() const noexcept { return directory_; }

    // The ids of the sealed files in the folder; empty when the folder is
    // missing or cannot be listed. A name counts when it ends in ".sealed"
    // (exactly that case), is a regular file and is the encoding of the id it
    // decodes to. Removes the leftovers of killed writes on the way.
    [[nodiscard]] StringSet ids() const;
    // True when the id's sealed file exists.
    [[nodiscard]] bool has(const std::string& id) const;
    // The file's envelope when it reads as a valid one.
    [[nodiscard]] std::optional<CipherEnvelope> read(const std::string& id) const;
    // Writes (or replaces) the id's file, making the folder when missing.
    // False, writing nothing, for an invalid envelope or an id without a
    // file, and on any failure.
    [[nodiscard]] bool write(const CipherEnvelope& envelope, const std::string& id) const;
    // Deletes the id's file.
    void remove(const std::string& id) const;
    // Deletes the folder and all it holds.
    void clear() const;
    // Deletes the folder when it can be listed and holds no entry at all.
    void removeFolderIfEmpty() const;

    // The file name of an id, nullopt when it has none.
    [[nodiscard]] static std::optional<std::string> fileName(std::string_view id);
    // The id a file name stands for: nullopt unless the name is exactly
    // fileName() of some id.
    [[nodiscard]] static std::optional<std::string> idFromFileName(std::string_view name);

private:
    [[nodiscard]] std::optional<std::filesystem::path> pathOf(std::string_view id) const;

    std::filesystem::path directory_;
};

}  // namespace vevu
