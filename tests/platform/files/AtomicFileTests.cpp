#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "platform/files/AtomicFile.hpp"
#include "platform/files/Folders.hpp"

namespace {
namespace fs = std::filesystem;
using vevu::files::FileError;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vevu-files-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }

    static unsigned modeOf(const fs::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    }
    std::size_t entriesIn(const fs::path& folder) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path root_;
};

TEST_F(AtomicFileTest, WritesPrivateFileInPrivateNewFolders) {
    const fs::path file = root_ / "Vevu" / "Vault" / "head.json";
    vevu::files::writeAtomically(file, "{\"revision\":1}");

    EXPECT_EQ(vevu::files::readFile(file), "{\"revision\":1}");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(root_ / "Vevu"), 0700u);
    EXPECT_EQ(modeOf(root_ / "Vevu" / "Vault"), 0700u);
    EXPECT_EQ(entriesIn(root_ / "Vevu" / "Vault"), 1u) << "no temporary file is left behind";
}

TEST_F(AtomicFileTest, ReplacesWholeFileAndKeepsOldOneWhenTheWriteFails) {
    const fs::path file = root_ / "notes.json";
    vevu::files::writeAtomically(file, "old");
    vevu::files::writeAtomically(file, std::string(100000, 'n'));
    EXPECT_EQ(vevu::files::readFile(file).size(), 100000u);

    // A folder in the way of the rename makes the write fail after the
    // temporary file was written: the old contents must stay and no
    // temporary file may remain.
    const fs::path blocked = root_ / "blocked.json";
    fs::create_directory(blocked);
    fs::path inside = blocked / "x";
    vevu::files::writeAtomically(inside, "keep");
    EXPECT_THROW(vevu::files::writeAtomically(blocked, "new"), FileError);
    EXPECT_EQ(vevu::files::readFile(inside), "keep");
    EXPECT_EQ(entriesIn(root_), 2u);
    EXPECT_EQ(vevu::files::readFile(file).size(), 100000u);
}

TEST_F(AtomicFileTest, MissingFileReportsNotFound) {
    try {
        vevu::files::readFile(root_ / "absent.json");
        FAIL() << "expected FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.errorNumber(), ENOENT);
    }
    EXPECT_FALSE(vevu::files::fileExists(root_ / "absent.json"));
}

TEST_F(AtomicFileTest, RestrictsAFolderToItsOwner) {
    for (const unsigned mode : {0755u, 0711u, 0770u, 0700u}) {
        const fs::path folder = root_ / ("folder-" + std::to_string(mode));
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        vevu::files::restrictFolderToOwner(folder);
        EXPECT_EQ(modeOf(folder), 0700u) << std::oct << mode;
    }
    try {
        vevu::files::restrictFolderToOwner(root_ / "absent");
        FAIL() << "expected FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.errorNumber(), ENOENT);
    }
}

TEST(Folders, FollowTheXdgRules) {
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(vevu::files::dataHome(), fs::path("/srv/data"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/ada", 1);
    EXPECT_EQ(vevu::files::dataHome(), fs::path("/home/ada/.local/share"));
    unsetenv("XDG_DATA_HOME");

    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(vevu::files::runtimeFolder(), fs::path("/run/user/1000"));
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(vevu::files::runtimeFolder().is_absolute());
}

}  // namespace
