// The app's FileIntake: the open panel of a FilePicker, files read by
// loadFile, pasteboards made by pasteboardOf.
//
// The files picked in the panel are read off the main thread before the
// panel's answer reaches the model, so the panel and the composer stay
// responsive while a large file loads: the model's loads of the turn that
// follows take what was read, and what the model left is dropped after that
// turn. The read ahead stops where the model stops at the latest (one file
// past the per-thought limit); a file it did not reach is read when asked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/ports/FileIntake.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/services/intake/FilePicker.hpp"

namespace vevu::intake {

class DesktopFileIntake final : public FileIntake {
public:
    // Reads one file; loadFile in the app, a recording one in tests. Called
    // off the main thread for picked files.
    using Reader = std::function<Loaded(const std::filesystem::path&)>;

    DesktopFileIntake(async::Runtime& runtime, std::unique_ptr<FilePicker> picker, Reader reader = {});

    async::Task<std::vector<std::filesystem::path>> pickFiles() override;
    Loaded load(const std::filesystem::path& file) override;
    [[nodiscard]] std::vector<std::filesystem::path> fileURLs(const Pasteboard& pasteboard) const override;
    [[nodiscard]] std::optional<IncomingAttachment> pastedImage(
        const Pasteboard& pasteboard, const std::vector<std::string>& existing) const override;

private:
    struct ReadAhead {
        std::map<std::filesystem::path, Loaded> files;
        std::uint64_t panel = 0;  // counts the panels shown
        bool dropScheduled = false;
    };

    async::Runtime& runtime_;
    std::unique_ptr<FilePicker> picker_;
    Reader reader_;
    // What the last panel's files read to, until the turn after the first
    // load that uses it.
    std::shared_ptr<ReadAhead> readAhead_ = std::make_shared<ReadAhead>();
};

// The app's intake: the desktop's file dialog and loadFile.
[[nodiscard]] std::unique_ptr<FileIntake> makeDesktopFileIntake(async::Runtime& runtime);

}  // namespace vevu::intake
