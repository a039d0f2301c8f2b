// The composer's reading of files as the app model's tests script it: a
// file is a name mapped to what reading it gives, the open panel answers the
// scripted choice, and a pasteboard is a FakePasteboard of file names and
// perhaps an image. Every read is recorded, so a test sees what was never
// looked at.
//
//     auto& intake = static_cast<fixtures::FakeFileIntake&>(*model->fileIntake);
//     intake.files["a.png"] = fixtures::FakeFileIntake::file("a.png", 10);
//     intake.chosen = {"a.png"};
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/model/ports/FileIntake.hpp"

namespace vevu::fixtures {

struct FakePasteboard {
    std::vector<std::filesystem::path> files;
    std::optional<IncomingAttachment> image;
};

class FakeFileIntake final : public FileIntake {
public:
    std::map<std::filesystem::path, Loaded> files;                // a path not here reads as a folder
    std::vector<std::filesystem::path> chosen;                    // the open panel's answer
    std::function<void()> whilePicking;                           // runs while the open panel is up
    std::vector<std::filesystem::path> reads;                     // every load, in order
    std::vector<std::thread::id> readers;                         // the thread of each load
    mutable std::vector<std::vector<std::string>> existingNames;  // what each image paste was told

    // A readable file of `size` bytes.
    [[nodiscard]] static Loaded file(const std::string& name, std::int64_t size) {
        return Loaded{
            IncomingAttachment{name, "image/png", std::vector<std::uint8_t>(static_cast<std::size_t>(size), 1),
                               std::nullopt, std::nullopt},
            std::nullopt};
    }
    [[nodiscard]] static Loaded refusal(std::string sentence) { return Loaded{std::nullopt, std::move(sentence)}; }

    async::Task<std::vector<std::filesystem::path>> pickFiles() override {
        if (whilePicking) whilePicking();
        co_return chosen;
    }
    Loaded load(const std::filesystem::path& file) override {
        reads.push_back(file);
        readers.push_back(std::this_thread::get_id());
        const auto found = files.find(file);
        return found == files.end() ? Loaded{} : found->second;
    }
    [[nodiscard]] std::vector<std::filesystem::path> fileURLs(const Pasteboard& pasteboard) const override {
        return std::any_cast<const FakePasteboard&>(pasteboard).files;
    }
    [[nodiscard]] std::optional<IncomingAttachment> pastedImage(
        const Pasteboard& pasteboard, const std::vector<std::string>& existing) const override {
        existingNames.push_back(existing);
        std::optional<IncomingAttachment> image = std::any_cast<const FakePasteboard&>(pasteboard).image;
        if (image && std::ranges::find(existing, image->filename) != existing.end()) {
            image->filename = "Pasted image 2.png";
        }
        return image;
    }
};

}  // namespace vevu::fixtures
