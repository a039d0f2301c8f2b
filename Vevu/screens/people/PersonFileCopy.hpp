// A person's file opened for the preview: its clear bytes written as a copy
// into a new folder of its own inside the app's "Opened files" folder
// (folders 0700, the file 0600, written atomically), under the last path
// component of its name, or "file". The name comes from a sealed row that
// another device may have written, so it never leads out of that folder.
// Safe on any thread.
#pragma once

#include <filesystem>
#include <optional>

#include "people/PersonFile.hpp"
#include "platform/crypto/SymmetricKey.hpp"

namespace vevu::person_file_copy {

// The copy's path; none when the file does not open with the key (its
// sealed data is not here, or another key sealed it) or the copy cannot be
// written, and then no folder is left behind. Never throws.
[[nodiscard]] std::optional<std::filesystem::path> write(const PersonFile& file, const crypto::SymmetricKey& key,
                                                         const std::filesystem::path& openedFiles) noexcept;

// Removes the copy's own folder (the copy's parent) with everything in it;
// failures are ignored.
void remove(const std::filesystem::path& copy) noexcept;

}  // namespace vevu::person_file_copy
