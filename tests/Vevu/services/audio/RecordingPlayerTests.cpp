// The recording player's copies: private, named after the attachment's
// extension, one at a time, gone at stop, at a refusal and at the next
// launch; checked with a player that logs instead of sounding.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/vault/PrivateRuntimeFolder.hpp"
#include "Vevu/services/audio/RecordingPlayer.hpp"
#include "platform/files/AtomicFile.hpp"
#include "support/TempFolder.hpp"

namespace vevu::fixtures::sound {
namespace {

namespace fs = std::filesystem;

// Logs each call with the copies that lie in the folder at that moment.
class LoggingFilePlayer final : public audio::AudioFilePlayer {
public:
    // One logged call. The folder listing is taken during the call, which lets a test tell whether
    // a copy was deleted before or after it.
    struct Call {
        std::string what;  // "play" or "stop"
        fs::path file;
        std::vector<fs::path> copiesThen;
    };

    explicit LoggingFilePlayer(fs::path folder, std::vector<Call>& log) : folder_(std::move(folder)), log_(log) {}

    bool refuses = false;

    void play(const fs::path& file) override {
        // Logged before the throw, so a refused play also leaves its entry.
        log_.push_back({"play", file, copies()});
        if (refuses) throw audio::AudioPlaybackError("not a recording");
    }
    void stop() noexcept override { log_.push_back({"stop", {}, copies()}); }

private:
    [[nodiscard]] std::vector<fs::path> copies() const {
        std::vector<fs::path> found;
        std::error_code missing;
        // The error_code form yields an empty range when the folder does not exist, so a call made
        // before the first copy logs an empty list instead of throwing.
        for (const auto& entry : fs::directory_iterator(folder_, missing)) found.push_back(entry.path());
        return found;
    }

    fs::path folder_;
    std::vector<Call>& log_;
};

class RecordingPlayerTest : public ::testing::Test {
protected:
    TempFolder runtime{"vevu-play"};
    std::vector<LoggingFilePlayer::Call> log;
    LoggingFilePlayer* sound = nullptr;
    // Declared last, since makePlayer() uses the folder and the log and sets sound. A null
    // initialiser running later would undo that.
    std::unique_ptr<audio::RecordingPlayer> player = makePlayer();

    std::unique_ptr<audio::RecordingPlayer> makePlayer() {
        auto logging = std::make_unique<LoggingFilePlayer>(folder(), log);
        // Points at the sound player of the newest recording player. Each call of makePlayer()
        // redirects it, so a test that replaces the player still steers the right one.
        sound = logging.get();
        return std::make_unique<audio::RecordingPlayer>(std::move(logging), [this] { return runtime.path(); });
    }
    [[nodiscard]] fs::path folder() const {
        return privatefolder::in(runtime.path(), audio::RecordingPlayer::folderName);
    }
    [[nodiscard]] fs::path lastPlayed() const {
        // Walks back from the newest entry and skips stops. The result is an empty path if nothing
        // was played.
        for (auto call = log.rbegin(); call != log.rend(); ++call) {
            if (call->what == "play") return call->file;
        }
        return {};
    }
};

const std::vector<std::uint8_t> kFirst{'f', 'i', 'r', 's', 't'};
const std::vector<std::uint8_t> kSecond{'s', 'e', 'c', 'o', 'n', 'd'};

TEST_F(RecordingPlayerTest, TheCopyIsPrivateAndNamedAfterTheAttachmentsExtension) {
    struct Case {
        std::string filename;
        std::string extension;
    };
    // An extension is kept in lower case, as .MP3 becomes .mp3, and only what follows the last dot
    // counts. The fallback .m4a serves names with no extension, nothing after the dot, a slash
    // after it, a letter outside ASCII, or 17 letters.
    const std::vector<Case> cases{
        {"memo", ".m4a"},
        {"Voice.MP3", ".mp3"},
        {"recording-2026-03-14T09-05-33.m4a", ".m4a"},
        {"call.with.dots.Ogg", ".ogg"},
        {"ends with a dot.", ".m4a"},
        {"up./../../outside", ".m4a"},
        {"odd.m\xC3\xA4", ".m4a"},
        {"long.abcdefghijklmnopq", ".m4a"},
    };
    for (const Case& c : cases) {
        player->play(kFirst, c.filename);
        const fs::path copy = lastPlayed();
        EXPECT_EQ(copy.parent_path(), folder()) << c.filename;
        EXPECT_TRUE(copy.filename().string().starts_with("vevu-play-")) << c.filename;
        EXPECT_EQ(copy.extension(), c.extension) << c.filename;
        // The prefix has 10 characters, so each stem has 46 whatever the attachment is called.
        // Nothing but the extension is taken from its name.
        EXPECT_EQ(copy.stem().string().size(), std::string("vevu-play-").size() + 36) << c.filename;
        EXPECT_EQ(files::readFile(copy), "first") << c.filename;
        EXPECT_EQ(fs::status(copy).permissions(), fs::perms::owner_read | fs::perms::owner_write) << c.filename;
        // symlink_status looks at the entry itself, so a link to a private folder would not pass
        // for one.
        EXPECT_EQ(fs::symlink_status(folder()).permissions(), fs::perms::owner_all) << c.filename;
        EXPECT_EQ(fs::symlink_status(folder().parent_path()).permissions(), fs::perms::owner_all) << c.filename;
    }
    EXPECT_FALSE(fs::exists(runtime / "outside"));
}

TEST_F(RecordingPlayerTest, ASecondRecordingStopsTheFirstAndDeletesItsCopyBeforeWritingItsOwn) {
    player->play(kFirst, "one.m4a");
    const fs::path first = lastPlayed();
    // Cleared so that the entries below belong to the second play alone.
    log.clear();
    player->play(kSecond, "two.m4a");

    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log[0].what, "stop");
    EXPECT_EQ(log[0].copiesThen, std::vector<fs::path>{first}) << "stopped while its copy was still there";
    EXPECT_EQ(log[1].what, "play");
    EXPECT_EQ(log[1].copiesThen, std::vector<fs::path>{log[1].file}) << "the first copy went before the second came";
    EXPECT_EQ(files::readFile(log[1].file), "second");
}

TEST_F(RecordingPlayerTest, StoppingDeletesTheCopyAndStoppingIdleDoesNothing) {
    player->stop();
    EXPECT_FALSE(fs::exists(folder())) << "an idle stop makes nothing";
    player->play(kFirst, "memo");
    const fs::path copy = lastPlayed();
    log.clear();
    player->stop();
    // A stop during playback reaches the sound player exactly once.
    ASSERT_EQ(log.size(), 1U);
    EXPECT_EQ(log[0].what, "stop");
    EXPECT_EQ(log[0].copiesThen, std::vector<fs::path>{copy}) << "the sound stops before its file goes";
    EXPECT_FALSE(fs::exists(copy));
    player->stop();
    // is_empty throws for a missing path, so this also requires that the folder itself outlives
    // the stop.
    EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(RecordingPlayerTest, ARefusedPlayStopsTheEarlierOneAndLeavesNoCopy) {
    struct Case {
        std::string name;
        std::function<void()> breakIt;
    };
    const std::vector<Case> cases{
        {"the sound player refuses the file", [&] { sound->refuses = true; }},
        {"the playback folder is open to others",
         [&] { fs::permissions(folder(), fs::perms::owner_all | fs::perms::others_read); }},
        {"the playback folder is a link",
         [&] {
             // The real folder has to go first, because a link cannot be created where it stands.
             fs::remove_all(folder());
             fs::create_directory(runtime / "elsewhere");
             fs::create_directory_symlink(runtime / "elsewhere", folder());
         }},
    };
    for (const Case& c : cases) {
        // A fresh player for each case, so a refusal set on one sound player does not carry over
        // to the next case.
        player = makePlayer();
        player->play(kFirst, "one.m4a");
        const fs::path first = lastPlayed();
        c.breakIt();
        log.clear();
        // The caller sees one error type for all three causes, even where the sound player itself
        // threw AudioPlaybackError.
        EXPECT_THROW(player->play(kSecond, "two.m4a"), AttachmentPlayerError) << c.name;
        ASSERT_FALSE(log.empty()) << c.name;
        // The earlier playback is stopped first, even though the new one then fails.
        EXPECT_EQ(log.front().what, "stop") << c.name;
        EXPECT_FALSE(fs::exists(first)) << c.name;
        std::error_code missing;
        // is_empty returns false on an error, so the second half accepts a folder that is gone.
        EXPECT_TRUE(fs::is_empty(folder(), missing) || missing) << c.name;
        // Only the link case makes this folder. It must stay empty, or the clear audio was written
        // through the link.
        if (fs::exists(runtime / "elsewhere")) {
            EXPECT_TRUE(fs::is_empty(runtime / "elsewhere")) << c.name;
        }
        fs::remove_all(runtime / "elsewhere");
        // On a link this removes the link alone. Either way the next case starts without a
        // playback folder.
        fs::remove_all(folder());
    }
}

TEST_F(RecordingPlayerTest, CopiesLeftByAnEarlierRunAreSweptWhenThePlayerIsMade) {
    fs::create_directories(folder());
    std::ofstream(folder() / "vevu-play-CRASHED.m4a") << "clear audio of a crashed run";
    // The fixture's own player was made before the leftover was planted, so a second one is needed
    // to show the sweep. Only the playback folder goes, and its parent stays.
    player = makePlayer();
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_TRUE(fs::exists(folder().parent_path()));
}

}  // namespace
}  // namespace vevu::fixtures::sound
