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
// folder scan for vault files can never pick up a half-written one.
void writeAtomically(const std::filesystem::path& path, std::string_view contents);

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
