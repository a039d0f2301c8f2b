// The private file store: its modes, its refusals, and entries of the
// wrong kind or owner in its folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Vevu/services/secrets/PrivateFileBackend.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu::secrets {
namespace {

namespace fs = std::filesystem;
using crypto::SecretString;
using fixtures::modeOf;
using fixtures::readText;
using fixtures::TempFolder;
using fixtures::writeText;

// Tests drive the backend through add, read and remove, then look at the folder directly with
// modeOf, readText and entryNames, so a status is checked against what is on disk. The members are
// built in declaration order: home must come before folder, and folder before backend. Nothing
// here makes the keystore folder; tests that plant an entry create it first, and the others leave
// that to add. A refusal is expected as status::notAvailable, kept apart from status::noSuchItem
// for an acceptable name without a file.
struct FileStoreInTemp {
    TempFolder home{"vevu-keystore"};
    fs::path folder = home / "keystore" / "app.vevu.macos.vault";
    PrivateFileBackend backend{folder};
};

TEST(PrivateFileBackend, KeepsEachItemInAPrivateFileOfAPrivateFolder) {
    FileStoreInTemp files;
    // The explicit length keeps the zero byte inside the value: four letters, the zero, then the
    // five characters of -7f3a make 10. Without it the string would end at "sess" and say nothing
    // about binary values.
    const std::string value("sess\0-7f3a", 10);

    ASSERT_EQ(files.backend.add("session", SecretString(value)), status::found);

    // The add above had to make both levels, so the parent is checked as well as the service's own
    // folder.
    EXPECT_EQ(modeOf(files.home / "keystore"), 0700U);
    EXPECT_EQ(modeOf(files.folder), 0700U);
    EXPECT_EQ(modeOf(files.folder / "session"), 0600U);
    EXPECT_EQ(readText(files.folder / "session"), value);
    const SecretRead read = files.backend.read("session");
    ASSERT_EQ(read.status, status::found);
    EXPECT_EQ(read.value->view(), value);
    // Exactly one name may be present, so a temporary file left over from the write would fail
    // here.
    EXPECT_EQ(fixtures::entryNames(files.folder), std::vector<std::string>{"session"});
}

TEST(PrivateFileBackend, ReplacesRemovesAndReportsMissingItems) {
    FileStoreInTemp files;
    ASSERT_EQ(files.backend.add("security-policy", SecretString("{\"a\":1}")), status::found);
    ASSERT_EQ(files.backend.add("security-policy", SecretString("{}")), status::found);
    EXPECT_EQ(files.backend.read("security-policy").value->view(), "{}");

    EXPECT_EQ(files.backend.remove("security-policy"), status::found);
    EXPECT_EQ(files.backend.remove("security-policy"), status::noSuchItem);
    EXPECT_EQ(files.backend.read("security-policy").status, status::noSuchItem);
}

TEST(PrivateFileBackend, RefusesKeysAndNamesThatAreNotPlainFileNames) {
    FileStoreInTemp files;
    // The first three are plain file names and are refused for what they name. Others are refused
    // for their shape: "../session" would lead out of the folder and "a/b" into a subfolder.
    for (const char* account : {"wrapped-dek", "wrap-kek", "device-key-0a1b", "../session", ".session", "a/b", ""}) {
        SCOPED_TRACE(account);
        EXPECT_EQ(files.backend.add(account, SecretString("secret")), status::notAvailable);
        EXPECT_EQ(files.backend.read(account).status, status::notAvailable);
    }
    EXPECT_TRUE(fixtures::entryNames(files.folder).empty());
    // The refusal has to come before any folder is made, so not even "keystore" may exist in home.
    EXPECT_TRUE(fixtures::entryNames(files.home.path()).empty());
}

TEST(PrivateFileBackend, AKeyPlantedInTheFolderIsNeverRead) {
    FileStoreInTemp files;
    fs::create_directories(files.folder);
    // Written straight to disk, because add refuses this name and could not put the file there.
    writeText(files.folder / "wrap-kek", "0123456789abcdef0123456789abcdef");

    EXPECT_EQ(files.backend.read("wrap-kek").status, status::notAvailable);
}

TEST(PrivateFileBackend, RefusesLinksAndEntriesOfAnotherKind) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& folder, const fs::path& elsewhere);
    };
    const Case cases[] = {
        {"the item is a link",
         [](const fs::path& folder, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere / "target", folder / "session");
         }},
        {"the item is a folder",
         [](const fs::path& folder, const fs::path&) { fs::create_directory(folder / "session"); }},
        {"the store's folder is a link",
         [](const fs::path& folder, const fs::path& elsewhere) {
             // The folder is still empty at this point, so fs::remove can delete it and the link
             // can take its exact path.
             fs::remove(folder);
             fs::create_symlink(elsewhere, folder);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileStoreInTemp files;
        const TempFolder elsewhere("vevu-elsewhere");
        writeText(elsewhere / "target", "planted");
        fs::create_directories(files.folder);
        c.plant(files.folder, elsewhere.path());

        EXPECT_EQ(files.backend.read("session").status, status::notAvailable);
        EXPECT_EQ(files.backend.add("session", SecretString("sess-7f3a")), status::notAvailable);
        // Nothing may be written through a link: target keeps its text, and when the folder itself
        // is the link, no session file appears beside it.
        EXPECT_EQ(readText(elsewhere / "target"), "planted");
        EXPECT_EQ(fixtures::entryNames(elsewhere.path()), std::vector<std::string>{"target"});
    }
}

TEST(PrivateFileBackend, RefusesAnItemOwnedByAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing a file to another user needs root";
    FileStoreInTemp files;
    ASSERT_EQ(files.backend.add("session", SecretString("sess-7f3a")), status::found);
    // Root can open the file whoever owns it, so the refusals below have to come from the
    // backend's own look at the owner.
    ASSERT_EQ(::chown((files.folder / "session").c_str(), 65534, 65534), 0);

    EXPECT_EQ(files.backend.read("session").status, status::notAvailable);
    EXPECT_EQ(files.backend.add("session", SecretString("sess-8b21")), status::notAvailable);
}

TEST(PrivateFileBackend, AFolderOpenToOthersIsClosedBeforeUse) {
    FileStoreInTemp files;
    fs::create_directories(files.folder);
    // This gives mode 0774, and add is expected to narrow it to 0700 rather than refuse the
    // folder.
    fs::permissions(files.folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read);

    ASSERT_EQ(files.backend.add("session", SecretString("sess-7f3a")), status::found);
    EXPECT_EQ(modeOf(files.folder), 0700U);
}

TEST(PrivateFileBackend, TheDefaultFolderLiesInTheUsersDataHome) {
    const TempFolder home("vevu-home");
    {
        const fixtures::ScopedVariable data("XDG_DATA_HOME", (home / "data").string());
        EXPECT_EQ(PrivateFileBackend::defaultFolder("app.vevu.macos.vault"),
                  home / "data" / "Vevu" / "keystore" / "app.vevu.macos.vault");
    }
    const fixtures::ScopedVariable noData("XDG_DATA_HOME", std::nullopt);
    const fixtures::ScopedVariable homeVariable("HOME", home.path().string());
    EXPECT_EQ(PrivateFileBackend::defaultFolder("s"), home / ".local" / "share" / "Vevu" / "keystore" / "s");
}

TEST(PrivateFileBackend, WithoutAFolderEveryItemIsRefused) {
    // An empty path joined with "session" would be a relative path, a file in the working
    // directory, so the backend has to refuse instead of joining.
    PrivateFileBackend nowhere{fs::path()};
    EXPECT_EQ(nowhere.add("session", SecretString("sess-7f3a")), status::notAvailable);
    EXPECT_EQ(nowhere.read("session").status, status::notAvailable);
}

}  // namespace
}  // namespace vevu::secrets
