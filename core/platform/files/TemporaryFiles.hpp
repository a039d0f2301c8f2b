// The temporary files an atomic write makes beside its target, and the
// clean-up of those a killed write left behind.
//
// A temporary file of "<name>" is ".<name>.<random UUID>.tmp" in the same
// folder: hidden, never ending in the target's own extension, and told apart
// from every other name by its exact shape, so that a clean-up removes what
// this code wrote and nothing else.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vevu::files {

// A new name (a fresh UUID each call) for a temporary file of `fileName`.
[[nodiscard]] std::string temporaryNameFor(std::string_view fileName);

// The file name a temporary file of that shape stands for; none for any
// other name (a UUID in upper case or cut short, a missing dot, ...).
[[nodiscard]] std::optional<std::string> temporaryFileTarget(std::string_view entryName);

// Removes the temporary files that killed writes left in `folder` for the
// targets `owns` accepts (given the target's file name). Only entries of the
// temporary shape are looked at, and only files go: a link is removed, never
// followed, and a folder stays. Errors are ignored: a leftover that cannot be
// removed now is tried again later.
//
// Writers of one file must take turns (a lock, a single owner): a write under
// way elsewhere would lose its temporary file and fail.
void removeTemporaryFiles(const std::filesystem::path& folder,
                          const std::function<bool(std::string_view target)>& owns);

// The same for the one file at `path`.
void removeTemporaryFilesOf(const std::filesystem::path& path);

}  // namespace vevu::files
