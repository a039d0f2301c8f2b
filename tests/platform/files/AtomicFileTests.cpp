/*
 * Checks that file writes replace the whole file or leave the old one, that new files and folders
 * are private to their owner, and that the data and runtime folders are picked from the
 * environment. The file tests work in a fresh folder under /tmp, removed afterwards. The runtime
 * folder tests build on the same fixture and point TMPDIR at that folder, then plant various
 * things where the runtime folder would go and look at which refusal comes back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/files/AtomicFile.hpp"
#include "platform/files/Folders.hpp"

namespace {
namespace fs = std::filesystem;
using vevu::files::FileError;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vevu-files-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }

    static unsigned modeOf(const fs::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // The mask keeps the permission bits alone and drops the file type and the sticky bit: a
        // folder of mode 01777 reads as 0777.
        return info.st_mode & 0777;
    }
    std::size_t entriesIn(const fs::path& folder) const {
        // Counts hidden entries too, so a leftover temporary file shows even when its name begins
        // with a dot.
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
    // A file cannot be renamed over a directory, which makes the last step of the write fail and
    // not an earlier one.
    fs::create_directory(blocked);
    fs::path inside = blocked / "x";
    vevu::files::writeAtomically(inside, "keep");
    EXPECT_THROW(vevu::files::writeAtomically(blocked, "new"), FileError);
    EXPECT_EQ(vevu::files::readFile(inside), "keep");
    // The two are notes.json and blocked.json; a third entry would be a temporary file left by the
    // failed write.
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
    // The last mode is already right and must stay so. The folder names carry the mode in decimal,
    // so 0755 gives folder-493.
    for (const unsigned mode : {0755u, 0711u, 0770u, 0700u}) {
        const fs::path folder = root_ / ("folder-" + std::to_string(mode));
        fs::create_directory(folder);
        // The mode given at creation passes through the umask, so chmod sets the exact one.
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
    // The XDG rules call for absolute paths, so a relative value counts as unset and the default
    // below HOME applies.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/ada", 1);
    EXPECT_EQ(vevu::files::dataHome(), fs::path("/home/ada/.local/share"));
    unsetenv("XDG_DATA_HOME");

    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(vevu::files::runtimeFolder(), fs::path("/run/user/1000"));
}

// Without XDG_RUNTIME_DIR the runtime folder is a predictable name in a
// folder every user may write to: whoever made it first decides what it is.
class RuntimeFolderFallbackTest : public AtomicFileTest {
protected:
    using Kind = vevu::files::RuntimeFolderError::Kind;

    void SetUp() override {
        // The base set-up comes first because it makes root_, which TMPDIR then points to. The
        // environment belongs to the whole process, so a runtime folder set by an earlier test has
        // to be cleared.
        AtomicFileTest::SetUp();
        unsetenv("XDG_RUNTIME_DIR");
        setenv("TMPDIR", root_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TMPDIR");
        AtomicFileTest::TearDown();
    }
    // The user id keeps the folders of different users apart within a shared temporary folder.
    fs::path expected() const { return root_ / ("vevu-" + std::to_string(::getuid())); }

    // Turns the exception into a value to compare: nothing when the folder was accepted, otherwise
    // the kind of refusal. Other exceptions pass through.
    std::optional<Kind> refusal() {
        try {
            (void)vevu::files::runtimeFolder();
            return std::nullopt;
        } catch (const vevu::files::RuntimeFolderError& error) {
            return error.kind();
        }
    }
};

TEST_F(RuntimeFolderFallbackTest, IsMadePrivateAndUsedWhileItStaysSo) {
    // With this umask a folder asked for as 0700 comes out as 0500, so the 0700 expected below
    // shows that the mode is set again after creation.
    const mode_t umask = ::umask(0277);  // would take the owner's write bit off
    const fs::path made = vevu::files::runtimeFolder();
    ::umask(umask);
    EXPECT_EQ(made, expected());
    EXPECT_EQ(modeOf(made), 0700u);
    EXPECT_EQ(vevu::files::runtimeFolder(), expected()) << "the folder made before is taken";
}

TEST_F(RuntimeFolderFallbackTest, RefusesAFolderItCannotTrust) {
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directory(elsewhere);
    // The link's target would pass as a runtime folder by itself, so the first case can be refused
    // only for being a link.
    ASSERT_EQ(::chmod(elsewhere.c_str(), 0700), 0);

    struct Case {
        const char* planted;
        std::function<void(const fs::path&)> plant;
        Kind kind;
    };
    const std::vector<Case> cases{
        {"a link to a private folder", [&](const fs::path& at) { fs::create_directory_symlink(elsewhere, at); },
         Kind::notAFolder},
        {"a dangling link", [&](const fs::path& at) { fs::create_symlink(root_ / "nowhere", at); }, Kind::notAFolder},
        {"a file", [](const fs::path& at) { vevu::files::writeAtomically(at, "x"); }, Kind::notAFolder},
        {"a folder open to the group",
         [](const fs::path& at) {
             fs::create_directory(at);
             ::chmod(at.c_str(), 0750);
         },
         Kind::wrongMode},
        {"a folder open to all",
         [](const fs::path& at) {
             fs::create_directory(at);
             ::chmod(at.c_str(), 01777);
         },
         Kind::wrongMode},
    };
    for (const Case& c : cases) {
        // Clears what the case before planted. For a link this removes the link and not its
        // target, so the folder elsewhere survives for the check at the end.
        fs::remove_all(expected());
        c.plant(expected());
        EXPECT_EQ(refusal(), std::optional(c.kind)) << c.planted;
    }
    // This looks at what the last case planted, 01777 read through the mask as 0777, so a case
    // added after that one would change the expected mode.
    EXPECT_EQ(modeOf(expected()), 0777u) << "a refused folder is left as it was";
    EXPECT_FALSE(fs::exists(root_ / "nowhere")) << "nothing is made through a link";
    EXPECT_EQ(modeOf(elsewhere), 0700u);
}

}  // namespace
