/*
 * Checks how listener state is written to and read from a list of candidate files: the modes of
 * file and folder, what counts as no state, the move to the next location and the log after a
 * failure. The fixture gives each test a temporary folder and sends log lines into one shared
 * string. A failed write does not throw, so tests judge it by reading the files back and by
 * searching that string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "CaptureFixtures.hpp"
#include "inlets/ListenerFileStore.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/TemporaryFiles.hpp"
#include "platform/log/Log.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {
namespace fs = std::filesystem;

using fixtures::inlets::filedCapture;
using fixtures::inlets::pendingCapture;

constexpr const char* kStoredToken = "tKn-Zm9vYmFyLWJhei1xdXV4LXNlY3JldA";
constexpr const char* kCaptureText = "ring the dentist about the crown";

// Gives the permission bits without the file type, so a result compares directly with 0600. A path
// that cannot be examined gives 0, which matches none of the expected modes.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

// One capture has an account and the other a noteId, so reading back covers both optional members.
ListenerState sampleState() {
    return {kStoredToken, {pendingCapture("cap-1", kCaptureText, "acct"), filedCapture("cap-2", "note-2")}};
}

// Log lines written while a test runs.
std::string& capturedLog() {
    // A function-local static can be reached from the sink, a lambda that captures nothing, and is
    // built on first use.
    static std::string lines;
    return lines;
}

class ListenerFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The string outlives each test, so lines of an earlier one would otherwise be found by
        // the log checks.
        capturedLog().clear();
        log::setSink([](std::string_view line) { capturedLog().append(line); });
    }
    void TearDown() override { log::setSink(nullptr); }

    // Must stay above file_, which is built from it: members are initialised in the order they are
    // declared.
    fixtures::TempFolder root_{"vevu-listener"};
    fs::path file_ = root_ / "data" / "Vevu" / "listener.json";
};

TEST_F(ListenerFileStoreTest, WritesAPrivateFileInANewPrivateFolderAndReadsItBack) {
    ListenerFileStore::write(sampleState(), {file_});

    EXPECT_EQ(modeOf(file_), 0600u);
    EXPECT_EQ(modeOf(file_.parent_path()), 0700u);
    EXPECT_EQ(modeOf(file_.parent_path().parent_path()), 0700u) << "intermediate folders are made too";
    EXPECT_TRUE(ListenerFileStore::read({file_}) == sampleState());
}

TEST_F(ListenerFileStoreTest, MakesAFileAndFolderLeftReadableByOthersPrivate) {
    fs::create_directories(file_.parent_path());
    files::writeAtomically(file_, "{}");
    // chmod sets the exact mode whatever the umask, so the write really starts from a file and
    // folder that others can read.
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(file_.parent_path().c_str(), 0755), 0);

    ListenerFileStore::write(sampleState(), {file_});
    EXPECT_EQ(modeOf(file_), 0600u);
    EXPECT_EQ(modeOf(file_.parent_path()), 0700u);
    EXPECT_TRUE(ListenerFileStore::read({file_}) == sampleState());
}

TEST_F(ListenerFileStoreTest, AWriteRemovesWhatKilledWritesOfTheFileLeft) {
    fs::create_directories(file_.parent_path());
    const fs::path folder = file_.parent_path();
    // Named as an interrupted write would name its temporary file. The second name belongs to
    // another file, whose leftover must survive.
    const std::string leftover = files::temporaryNameFor("listener.json");
    const std::string neighbour = files::temporaryNameFor("settings.json");
    files::writeAtomically(folder / leftover, std::string("{\"token\":\"") + kStoredToken);
    files::writeAtomically(folder / neighbour, "another file's");

    ListenerFileStore::write(sampleState(), {file_});
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory iteration has no fixed order. The expected list relies on the temporary name
    // sorting before "listener.json".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{neighbour, "listener.json"})) << "no copy of the token is left";
}

TEST_F(ListenerFileStoreTest, ReadsAsNothingWhatIsNoState) {
    struct Case {
        const char* what;
        std::optional<std::string> contents;  // none: no file
    };
    // An empty token is valid JSON and decodes as a ListenerState, yet the store reads it as
    // nothing.
    const Case cases[] = {
        {"no file", std::nullopt},
        {"empty file", ""},
        {"not JSON", "{\"token\":"},
        {"empty token", R"({"token":"","queue":[]})"},
        {"no queue", R"({"token":"t"})"},
        {"no token", R"({"queue":[]})"},
        {"a capture that does not decode", R"({"token":"t","queue":[{"id":"a"}]})"},
        {"not UTF-8", "{\"token\":\"\xff\",\"queue\":[]}"},
    };
    for (const Case& c : cases) {
        // Clears the file of the previous case; removing one that does not exist is no error, so
        // the first case passes through too.
        fs::remove(file_);
        if (c.contents) files::writeAtomically(file_, *c.contents);
        EXPECT_FALSE(ListenerFileStore::read({file_})) << c.what;
    }
}

TEST_F(ListenerFileStoreTest, ReadsTheFirstLocationThatHoldsAState) {
    const fs::path broken = root_ / "broken.json";
    const fs::path folder = root_ / "folder.json";
    const fs::path good = root_ / "good.json";
    files::writeAtomically(broken, R"({"token":"","queue":[]})");
    fs::create_directories(folder);
    ListenerFileStore::write(sampleState(), {good});

    // The three locations before the good one fail in different ways: no file, a folder in its
    // place and an empty token. None of them may end the search.
    EXPECT_TRUE(ListenerFileStore::read({root_ / "missing.json", folder, broken, good}) == sampleState());
    EXPECT_FALSE(ListenerFileStore::read({}));
}

TEST_F(ListenerFileStoreTest, SkipsALocationThatFailsAndLogsNoSecret) {
    const fs::path blocked = root_ / "blocked";
    fs::create_directories(blocked / "listener.json");  // a folder in the way of the rename
    const fs::path other = root_ / "other" / "listener.json";

    // The first location fails at the rename and the second must still be written.
    ListenerFileStore::write(sampleState(), {blocked / "listener.json", other});

    EXPECT_TRUE(ListenerFileStore::read({other}) == sampleState());
    // The log has to mention the failure, but the token, the capture text and the folder's path
    // must stay out of it.
    EXPECT_NE(capturedLog().find("could not be written"), std::string::npos);
    EXPECT_EQ(capturedLog().find(kStoredToken), std::string::npos);
    EXPECT_EQ(capturedLog().find(kCaptureText), std::string::npos);
    EXPECT_EQ(capturedLog().find(blocked.string()), std::string::npos);
}

TEST_F(ListenerFileStoreTest, LeavesTheFileAsItWasWhenTheStateCannotBeWritten) {
    ListenerFileStore::write(sampleState(), {file_});
    ListenerState unwritable = sampleState();
    // JSON has no form for infinity, so the state cannot be encoded. The earlier file must
    // survive, which rules out emptying it before encoding has succeeded.
    unwritable.queue[0].createdAt = std::numeric_limits<double>::infinity();

    ListenerFileStore::write(unwritable, {file_});
    EXPECT_TRUE(ListenerFileStore::read({file_}) == sampleState());
    EXPECT_EQ(capturedLog().find(kCaptureText), std::string::npos);
}

TEST_F(ListenerFileStoreTest, LivesInTheAppFolderOfTheDataHome) {
    // Redirects the default location into the temporary folder while this object lives, so the
    // calls without a path below stay off the user's own data.
    const fixtures::ScopedVariable dataHome("XDG_DATA_HOME", (root_ / "data").string());

    EXPECT_EQ(ListenerFileStore::fileURLs(), std::vector<fs::path>{file_});
    EXPECT_EQ(ListenerFileStore::fileURLs(ListenerFileStore::kLocalServicesFolder),
              std::vector<fs::path>{root_ / "data" / "Vevu Local Services" / "listener.json"});
    EXPECT_FALSE(ListenerFileStore::read());
    ListenerFileStore::write(sampleState());
    EXPECT_TRUE(fs::is_regular_file(file_)) << "writing makes the Vevu folder";
    EXPECT_TRUE(ListenerFileStore::read() == sampleState());
}

}  // namespace
}  // namespace vevu
