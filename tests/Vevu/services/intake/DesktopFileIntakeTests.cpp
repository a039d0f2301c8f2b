// The app's intake behind the model: the panel's files are read off the main
// thread before the model takes them, no further than the model would read,
// and the model files what was read with the sentences of what was refused.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/intake/DesktopFileIntake.hpp"
#include "Vevu/services/intake/FileReading.hpp"
#include "support/AppModelFixture.hpp"
#include "support/ModelRuntime.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace desktop_file_intake_tests {

using Paths = std::vector<std::filesystem::path>;

// Answers the panel when the test says, or at once with `answer`.
class ScriptedPicker final : public intake::FilePicker {
public:
    explicit ScriptedPicker(std::optional<Paths> answerAtOnce) : answer_(std::move(answerAtOnce)) {}
    void pick(Chosen chosen) override {
        ++shown;
        if (answer_) {
            chosen(*answer_);
        } else {
            pending = std::move(chosen);
        }
    }
    int shown = 0;
    Chosen pending;

private:
    std::optional<Paths> answer_;
};

// Reads with loadFile and notes which file was read on which thread; holds
// each read while `held` is set.
struct ReadLog {
    std::mutex mutex;
    std::vector<std::pair<std::filesystem::path, std::thread::id>> reads;
    std::atomic<bool> held{false};
    std::atomic<bool> reading{false};

    intake::DesktopFileIntake::Reader reader() {
        return [this](const std::filesystem::path& file) {
            reading = true;
            while (held) std::this_thread::yield();
            {
                const std::lock_guard lock(mutex);
                reads.emplace_back(file, std::this_thread::get_id());
            }
            return intake::loadFile(file);
        };
    }
    Paths files() {
        const std::lock_guard lock(mutex);
        Paths files;
        for (const auto& read : reads) files.push_back(read.first);
        return files;
    }
    bool allOffThread(std::thread::id main) {
        const std::lock_guard lock(mutex);
        for (const auto& read : reads) {
            if (read.second == main) return false;
        }
        return true;
    }
};

void writeFile(const std::filesystem::path& path, std::size_t size) {
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

struct Intake : ::testing::Test {
    fixtures::ModelRuntime rt;
    fixtures::TempFolder dir{"vevu-intake"};
    ReadLog log;

    std::unique_ptr<intake::DesktopFileIntake> make(std::optional<Paths> answer, ScriptedPicker** picker = nullptr) {
        auto scripted = std::make_unique<ScriptedPicker>(std::move(answer));
        if (picker) *picker = scripted.get();
        return std::make_unique<intake::DesktopFileIntake>(rt.runtime, std::move(scripted), log.reader());
    }
    Paths files(int count, const std::string& stem = "f") {
        Paths made;
        for (int i = 0; i < count; ++i) {
            made.push_back(dir / (stem + std::to_string(i) + ".txt"));
            writeFile(made.back(), 3);
        }
        return made;
    }
};

TEST_F(Intake, PickedFilesAreReadOffTheMainThreadBeforeTheModelTakesThem) {
    const Paths chosen = files(2);
    auto intake = make(chosen);
    EXPECT_EQ(rt.run(intake->pickFiles()), chosen);
    EXPECT_EQ(log.files(), chosen);
    EXPECT_TRUE(log.allOffThread(std::this_thread::get_id()));

    // The model's loads in the next turn take what was read: no second read.
    const FileIntake::Loaded first = intake->load(chosen[0]);
    ASSERT_TRUE(first.attachment);
    EXPECT_EQ(first.attachment->filename, "f0.txt");
    EXPECT_TRUE(intake->load(chosen[1]).attachment);
    EXPECT_EQ(log.files().size(), 2u);
}

TEST_F(Intake, TheMainThreadRunsOnWhileAFileIsRead) {
    const Paths chosen = files(1);
    auto intake = make(chosen);
    log.held = true;
    const auto picking = async::spawn(rt.runtime, intake->pickFiles());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!log.reading && std::chrono::steady_clock::now() < deadline) {
        rt.main.runPending();
        std::this_thread::yield();
    }
    ASSERT_TRUE(log.reading);
    bool otherTurnRan = false;
    rt.main.port()([&] { otherTurnRan = true; });
    rt.drain();
    EXPECT_TRUE(otherTurnRan);
    EXPECT_FALSE(picking.done());
    log.held = false;
    ASSERT_TRUE(rt.runUntilDone(picking));
    EXPECT_EQ(picking.get(), chosen);
}

TEST_F(Intake, APanelGoneWithoutAnAnswerPicksNothing) {
    ScriptedPicker* picker = nullptr;
    auto intake = make(std::nullopt, &picker);
    const auto picking = async::spawn(rt.runtime, intake->pickFiles());
    rt.drain();
    ASSERT_EQ(picker->shown, 1);
    picker->pending = nullptr;
    ASSERT_TRUE(rt.runUntilDone(picking));
    EXPECT_TRUE(picking.get().empty());
}

TEST_F(Intake, ACancelledPanelReadsNothing) {
    auto intake = make(Paths{});
    EXPECT_TRUE(rt.run(intake->pickFiles()).empty());
    EXPECT_TRUE(log.files().empty());
}

// Folders and refusals take no room; reading stops one file past what a
// thought can carry, where the model stops too.
TEST_F(Intake, ReadingAheadStopsWhereTheModelStops) {
    std::filesystem::create_directory(dir / "folder");
    writeFile(dir / "blank.txt", 0);
    Paths chosen = {dir / "folder", dir / "blank.txt"};
    for (const auto& file : files(15)) chosen.push_back(file);
    auto intake = make(chosen);
    rt.run(intake->pickFiles());
    const Paths read = log.files();
    ASSERT_EQ(read.size(), 2u + 13u);
    EXPECT_EQ(read.back(), chosen[14]);
}

// What the model did not take is dropped after its turn, and read afresh
// when asked for later.
TEST_F(Intake, WhatTheModelLeftIsDroppedAfterItsTurn) {
    const Paths chosen = files(2);
    auto intake = make(chosen);
    rt.run(intake->pickFiles());
    EXPECT_TRUE(intake->load(chosen[0]).attachment);
    rt.drain();
    EXPECT_TRUE(intake->load(chosen[1]).attachment);
    const Paths read = log.files();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read.back(), chosen[1]);
}

TEST_F(Intake, AFileNotPickedIsReadWhenAsked) {
    const Paths other = files(1, "dropped");
    auto intake = make(Paths{});
    EXPECT_EQ(intake->load(other[0]).attachment->filename, "dropped0.txt");
    EXPECT_EQ(log.files(), other);
}

// The model over the app's intake: the panel is held while it is up, and
// the pending list gets the files in order with every refusal's sentence.
TEST_F(Intake, TheModelFilesWhatThePanelGave) {
    fixtures::AppModelParts parts;
    std::filesystem::create_directory(dir / "folder");
    writeFile(dir / ".DS_Store", 4);
    writeFile(dir / "blank.txt", 0);
    Paths chosen = {dir / "folder", dir / ".DS_Store", dir / "blank.txt", dir / "missing.pdf"};
    for (const auto& file : files(14)) chosen.push_back(file);

    AppServices services = parts.services();
    ScriptedPicker* picker = nullptr;
    auto scripted = std::make_unique<ScriptedPicker>(std::nullopt);
    picker = scripted.get();
    services.fileIntake =
        std::make_unique<intake::DesktopFileIntake>(parts.rt.runtime, std::move(scripted), log.reader());
    const auto model = std::make_unique<AppModel>(std::move(services));

    const auto picking = async::spawn(parts.rt.runtime, model->pickFiles());
    parts.rt.drain();
    ASSERT_EQ(picker->shown, 1);
    EXPECT_TRUE(model->holdsPanel.get());
    picker->pending(chosen);
    ASSERT_TRUE(parts.rt.runUntilDone(picking));
    EXPECT_FALSE(model->holdsPanel.get());

    const auto& pending = model->pendingFiles.get();
    ASSERT_EQ(pending.size(), 12u);
    EXPECT_EQ(pending.front().filename, "f0.txt");
    EXPECT_EQ(pending.front().mimeType, "text/plain");
    EXPECT_EQ(pending.back().filename, "f11.txt");
    EXPECT_EQ(model->errorMessage.get(),
              "blank.txt is empty. Could not read missing.pdf. Only 12 attachments per vevu.");
    // The fourteenth file was never looked at.
    const Paths read = log.files();
    EXPECT_EQ(std::ranges::count(read, chosen.back()), 0);
}

}  // namespace desktop_file_intake_tests
}  // namespace vevu
