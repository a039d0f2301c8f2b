/*
 * Checks reading that accepts only a regular file and answers with nothing for everything else,
 * such as links, pipes, folders and missing names. The fixture plants one of each kind, and the
 * tests read them by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "platform/files/RegularFile.hpp"
#include "support/TempFolder.hpp"

namespace {
namespace fs = std::filesystem;
using vevu::files::isRegularFile;
using vevu::files::readRegularFile;

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(root_ / "inside");
        // The stream is a temporary, closed at the end of the statement, so the contents are on
        // file before a test reads them.
        std::ofstream(root_ / "inside" / "file") << "contents";
        std::ofstream(root_ / "secret") << "outside";
        fs::create_symlink(root_ / "secret", root_ / "inside" / "link");
        fs::create_symlink(root_ / "missing", root_ / "inside" / "dangling");
        ASSERT_EQ(::mkfifo((root_ / "inside" / "pipe").c_str(), 0600), 0);
    }
    const vevu::fixtures::TempFolder temp_{"vevu-regular"};
    // Taken from temp_, which must stay declared above it because members are initialised in that
    // order.
    const fs::path& root_ = temp_.path();
};

TEST_F(RegularFileTest, ReadsOnlyRegularFilesAndNeverFollowsLinks) {
    const fs::path inside = root_ / "inside";
    EXPECT_EQ(readRegularFile(inside / "file"), "contents");
    EXPECT_TRUE(isRegularFile(inside / "file"));
    // A pipe without a writer would block a plain open; it is refused at once.
    for (const char* name : {"link", "dangling", "pipe", "missing", ""}) {
        // Joining the empty name leaves the path of the folder itself with a slash at its end, so
        // that entry tries a folder.
        EXPECT_EQ(readRegularFile(inside / name), std::nullopt) << name;
        EXPECT_FALSE(isRegularFile(inside / name)) << name;
    }
    EXPECT_EQ(readRegularFile(inside), std::nullopt);
}

TEST_F(RegularFileTest, ReadsAnEmptyFileAsEmpty) {
    std::ofstream(root_ / "empty").flush();
    // An empty file gives an empty string, which is distinct from the empty optional that stands
    // for a refusal.
    EXPECT_EQ(readRegularFile(root_ / "empty"), "");
}

}  // namespace
