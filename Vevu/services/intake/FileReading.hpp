// Reads one picked, pasted or dropped file into an attachment, within the
// attachment limits: a folder or ".DS_Store" is skipped without a word, an
// empty file, one over the size limit or one that cannot be read gives its
// sentence. Blocking; safe from any thread.
//
// The size is checked on the opened descriptor before anything is read, and
// the read stops one byte past that size: a file that grows, shrinks or is
// swapped while it is read is refused, never read without bound. Special
// files (FIFOs, devices, sockets) are refused before they are opened, so
// reading one never blocks.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "Vevu/model/ports/FileIntake.hpp"

namespace vevu::intake {

[[nodiscard]] FileIntake::Loaded loadFile(const std::filesystem::path& file);

// The same, running `afterSizeCheck` between the size check on the opened
// descriptor and the read: the moment a test changes the file at.
[[nodiscard]] FileIntake::Loaded loadFile(const std::filesystem::path& file,
                                          const std::function<void()>& afterSizeCheck);

// The sentences of a refused file.
[[nodiscard]] std::string emptyFileText(const std::string& name);
[[nodiscard]] std::string overLimitText(const std::string& name);
[[nodiscard]] std::string unreadableText(const std::string& name);

// The name a file is shown and stored under: its last path component as
// UTF-8 (bytes that are no UTF-8 become U+FFFD).
[[nodiscard]] std::string displayName(const std::filesystem::path& file);

}  // namespace vevu::intake
