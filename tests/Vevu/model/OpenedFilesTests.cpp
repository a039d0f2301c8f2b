// The folder of clear copies handed to other apps: made private below the
// runtime folder, refused when someone else's folder or a link stands in
// its place, and removed whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "Vevu/model/vault/OpenedFiles.hpp"
#include "support/TempFolder.hpp"

namespace vevu::openedfiles {
namespace {

// Reads the mode without following a link, so a link standing where the folder should be would
// report its own permissions and not those of its target.
std::filesystem::perms modeOf(const std::filesystem::path& path) {
    return std::filesystem::symlink_status(path).permissions();
}

TEST(OpenedFiles, TheFolderIsMadePrivateOnTheWay) {
    fixtures::TempFolder runtime("vevu-opened");
    const std::optional<std::filesystem::path> made = prepare(runtime.path());
    // An assert and not an expect, because the lines below dereference the result.
    ASSERT_EQ(made, folderIn(runtime.path()));
    EXPECT_EQ(modeOf(*made), std::filesystem::perms::owner_all);
    // Both levels below the runtime folder have to be closed to others, the inner folder and the
    // one around it.
    EXPECT_EQ(modeOf(made->parent_path()), std::filesystem::perms::owner_all);
    EXPECT_EQ(prepare(runtime.path()), made) << "a second opening finds the folder as it left it";
}

TEST(OpenedFiles, AFolderThatIsNotPrivatelyOursIsRefusedAndLeftAlone) {
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path& runtime)> plant;
    };
    const std::vector<Case> cases{
        {"vevu is a link",
         [](const std::filesystem::path& runtime) {
             // The target is a real directory, so a check that followed the link would accept it.
             std::filesystem::create_directory(runtime / "elsewhere");
             std::filesystem::create_directory_symlink(runtime / "elsewhere", runtime / "vevu");
         }},
        {"Opened files is a link",
         [](const std::filesystem::path& runtime) {
             // The outer folder is made with mode 0700, which leaves the inner link as the one
             // ground for refusal.
             std::filesystem::create_directory(runtime / "elsewhere");
             ::mkdir((runtime / "vevu").c_str(), 0700);
             std::filesystem::create_directory_symlink(runtime / "elsewhere", runtime / "vevu" / "Opened files");
         }},
        {"vevu is open to others",
         [](const std::filesystem::path& runtime) {
             // The mode is set by a separate chmod because the umask does not apply to it. Read
             // access for others is already enough to be refused.
             std::filesystem::create_directory(runtime / "vevu");
             ::chmod((runtime / "vevu").c_str(), 0755);
         }},
        {"Opened files is open to others",
         [](const std::filesystem::path& runtime) {
             ::mkdir((runtime / "vevu").c_str(), 0700);
             std::filesystem::create_directory(runtime / "vevu" / "Opened files");
             ::chmod((runtime / "vevu" / "Opened files").c_str(), 0777);
         }},
        {"vevu is a file", [](const std::filesystem::path& runtime) { std::ofstream(runtime / "vevu") << "x"; }},
    };
    for (const Case& c : cases) {
        // A fresh runtime folder for each case, so nothing planted earlier is found later.
        fixtures::TempFolder runtime("vevu-opened");
        c.plant(runtime.path());
        EXPECT_EQ(prepare(runtime.path()), std::nullopt) << c.name;
        // With "vevu" linked to "elsewhere", following the link would create the inner folder
        // there.
        EXPECT_FALSE(std::filesystem::exists(runtime.path() / "elsewhere" / "Opened files")) << c.name;
    }
}

TEST(OpenedFiles, RemovingTakesEverythingAndAMissingFolderIsNoError) {
    fixtures::TempFolder runtime("vevu-opened");
    const auto folder = *prepare(runtime.path());
    // A copy in its own subfolder makes the removal go through a tree that is not empty.
    std::filesystem::create_directory(folder / "copy-1");
    std::ofstream(folder / "copy-1" / "report.pdf") << "clear";
    openedfiles::remove(folder);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::exists(folder.parent_path()));
    // The folder is gone by now, and an exception here would fail the test.
    openedfiles::remove(folder);
}

}  // namespace
}  // namespace vevu::openedfiles
