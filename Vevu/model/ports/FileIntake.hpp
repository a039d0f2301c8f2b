// The composer's reading of files, a port: the open panel, one file read
// into an attachment, and what a clipboard or a drag carries. The pasteboard
// is opaque here: the bridge fills it from the drag's or clipboard's MIME
// data and reads it back. Tests use tests/support/FakeFileIntake.hpp.
//
// Main thread only.
#pragma once

#include <any>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/runtime/Task.hpp"
#include "model/IncomingAttachment.hpp"

namespace vevu {

class FileIntake {
public:
    // What a clipboard or a drag holds, as the bridge took it.
    using Pasteboard = std::any;

    // One item read: the attachment, or the sentence why not; neither for
    // an item skipped silently (a folder, ".DS_Store").
    struct Loaded {
        std::optional<IncomingAttachment> attachment;
        std::optional<std::string> error;
    };

    virtual ~FileIntake() = default;

    // The open panel; the chosen files, none when cancelled.
    virtual async::Task<std::vector<std::filesystem::path>> pickFiles() = 0;
    // Reads one file: empty files, files over the size limit (not read) and
    // unreadable ones give their sentence.
    virtual Loaded load(const std::filesystem::path& file) = 0;
    // The file addresses on a pasteboard; empty when there are none.
    [[nodiscard]] virtual std::vector<std::filesystem::path> fileURLs(const Pasteboard& pasteboard) const = 0;
    // The image on a pasteboard as a PNG attachment named "Pasted image.png"
    // or "Pasted image n.png", the first name not among `existing`.
    [[nodiscard]] virtual std::optional<IncomingAttachment> pastedImage(
        const Pasteboard& pasteboard, const std::vector<std::string>& existing) const = 0;
};

}  // namespace vevu
