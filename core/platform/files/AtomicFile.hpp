#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vevu::files {

// A file operation that failed; `what()` names the step and the path, never
// the contents.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& step, const std::filesystem::path& path, int errorNumber);
    [[nodiscard]] int errorNumber() const noexcept { return errorNumber_; }

private:
    int errorNumber_;
};

// Writes `contents` to `path` so that a reader sees either the old file or the
// whole new one, never a part: the bytes go to a temporary file beside the
// target, are flushed to disk, and the temporary file is renamed over the
// target; the folder is flushed too so the rename survives a crash. The file
// gets mode 0600; missing parent folders are made with mode 0700.
//
// The temporary name ends in ".tmp", never ".json" or ".sealed", so that a
// folder scan for vault files can never pick up a half-written one
// (platform/files/TemporaryFiles). Before writing, the temporary files that
// killed writes of this same file left are removed, so a copy of what the
// file once held does not outlive the next write; writers of one file must
// therefore take turns. A store of many files in one folder, which would list
// it at every write, sweeps the folder itself instead
// (`Leftovers::sweptByOwner`).
enum class Leftovers { removedFirst, sweptByOwner };
void writeAtomically(const std::filesystem::path& path, std::string_view contents,
                     Leftovers leftovers = Leftovers::removedFirst);

// The first half of an atomic write, for a caller that replaces several files
// as one change: `contents` in a new temporary file beside `path` (named as
// writeAtomically names its own), mode 0600, flushed to disk; its path. The
// folder must exist; `path` itself is not touched. Throws FileError, leaving
// no temporary file.
[[nodiscard]] std::filesystem::path writeTemporaryBeside(const std::filesystem::path& path, std::string_view contents);

// Renames `from` over `to` (the second half). Throws FileError.
void renameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes the folder's entries to disk, so that the renames and removals made
// in it survive a crash. Throws FileError.
void syncFolder(const std::filesystem::path& folder);

// The whole file; a missing or unreadable file throws FileError (whose
// errorNumber() is ENOENT when it does not exist).
[[nodiscard]] std::string readFile(const std::filesystem::path& path);
[[nodiscard]] bool fileExists(const std::filesystem::path& path);

// Makes `folder` and its missing parents with mode 0700 (existing folders keep
// their mode).
void makePrivateFolder(const std::filesystem::path& folder);

// Takes the group and other permissions off an existing folder of the app's
// own (one an older build made with the umask's bits); the owner's bits stay.
// Throws FileError when the folder cannot be looked at or changed.
void restrictFolderToOwner(const std::filesystem::path& folder);

}  // namespace vevu::files
