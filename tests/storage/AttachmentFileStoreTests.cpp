// The sealed attachment file format and the store over one folder of them.
// Nothing a folder holds may make the store read, write or delete anything
// outside it.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/TemporaryFiles.hpp"
#include "storage/AttachmentFileStore.hpp"
#include "storage/StorageTestSupport.hpp"

namespace vevu {
namespace {

namespace fs = std::filesystem;
using fixtures::modeOf;
using fixtures::readText;
using fixtures::writeText;
using fixtures::storage::sealed;

TEST(AttachmentFileName, EncodesEverythingButLettersMarksDigitsDashAndUnderscore) {
    struct Case {
        std::string id;
        std::string name;
    };
    // Other characters become % and two upper-case hex digits for each byte, so an id with slashes
    // or dots still gives a single name inside the folder. The percent sign is encoded too, which
    // keeps the way back unambiguous: the id "%41" becomes "%2541", while a plain "%41" would
    // decode to "A". Letters outside ASCII and combining marks stay as they are.
    for (const Case& c : std::vector<Case>{
             {"att-3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5c", "att-3f2b8c1e-9a4d-4e7f-b2c6-0d1e2f3a4b5c.sealed"},
             {"att-x", "att-x.sealed"},
             {"a/b", "a%2Fb.sealed"},
             {"a.b", "a%2Eb.sealed"},
             {"a b", "a%20b.sealed"},
             {"under_score", "under_score.sealed"},
             {"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.sealed"},
             {"..", "%2E%2E.sealed"},
             {"%41", "%2541.sealed"},
             {"日本語", "日本語.sealed"},
             {"cafe\xCC\x81", "cafe\xCC\x81.sealed"},
         }) {
        EXPECT_EQ(AttachmentFileStore::fileName(c.id), c.name) << c.id;
        EXPECT_EQ(AttachmentFileStore::idFromFileName(c.name), c.id) << c.name;
    }
    EXPECT_EQ(AttachmentFileStore::fileName(""), std::nullopt);
    EXPECT_EQ(AttachmentFileStore::fileName("a\xFF"), std::nullopt);  // no UTF-8, no file
}

TEST(AttachmentFileName, TakesOnlyNamesThatAreTheEncodingOfTheirId) {
    for (const std::string name :
         {"x", "x.SEALED", "x.Sealed", "x.sealed.tmp", ".x.sealed.1234.tmp", ".sealed", "%ZZ.sealed", "%4.sealed",
          "%FF.sealed", "%2e.sealed",  // lower-case escapes are not what the store writes
          "a.b.sealed",                // would stand for "a.b", whose file is a%2Eb.sealed
          "a b.sealed"}) {
        // Decoding the name is not enough: encoding the resulting id must give the same name
        // again. That leaves one file name for each id, so two files cannot claim the same
        // attachment.
        EXPECT_EQ(AttachmentFileStore::idFromFileName(name), std::nullopt) << name;
    }
}

// Both levels of the folder are missing at first, so a write has to create them. store() makes a
// new object on each call, which means that what one call writes and another reads has passed
// through the folder and not through the object.
class AttachmentFileStoreTest : public fixtures::storage::TemporaryFolder {
protected:
    fs::path folder() const { return root_ / "Vevu" / "Files"; }
    AttachmentFileStore store() const { return AttachmentFileStore(folder()); }
};

TEST_F(AttachmentFileStoreTest, WritesPrivateCompactEnvelopesAndReadsThemBack) {
    const AttachmentFileStore files = store();
    EXPECT_EQ(files.directory(), folder());
    EXPECT_FALSE(fs::exists(root_ / "Vevu")) << "making a store touches nothing";

    const CipherEnvelope envelope{1, "aXY/", "ZGF0YQ=="};
    ASSERT_TRUE(files.write(envelope, "a/b"));
    const fs::path path = folder() / "a%2Fb.sealed";
    // The text is compared exactly: no spaces, the keys in the order v, iv, data, and the slash of
    // the nonce escaped as \/.
    EXPECT_EQ(readText(path), R"({"v":1,"iv":"aXY\/","data":"ZGF0YQ=="})");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(folder()), 0700u);
    // The parent folder is created by the same write, so it has to be as private as the folder
    // itself.
    EXPECT_EQ(modeOf(root_ / "Vevu"), 0700u);
    EXPECT_TRUE(files.has("a/b"));
    EXPECT_EQ(files.read("a/b"), envelope);

    ASSERT_TRUE(files.write(sealed("new"), "a/b"));
    EXPECT_EQ(files.read("a/b"), sealed("new")) << "an existing file is replaced";
    EXPECT_EQ(files.ids(), (StringSet{"a/b"}));

    files.remove("a/b");
    EXPECT_FALSE(files.has("a/b"));
    EXPECT_EQ(files.read("a/b"), std::nullopt);
}

TEST_F(AttachmentFileStoreTest, NeverWritesAnInvalidEnvelopeOrAFileWithoutAName) {
    const AttachmentFileStore files = store();
    // Each envelope breaks one condition: a version above or below 1, an empty nonce, or empty
    // data.
    for (const CipherEnvelope& invalid : {CipherEnvelope{2, "aXY=", "ZA=="}, CipherEnvelope{1, "", "ZA=="},
                                          CipherEnvelope{1, "aXY=", ""}, CipherEnvelope{0, "aXY=", "ZA=="}}) {
        EXPECT_FALSE(files.write(invalid, "att-1"));
    }
    EXPECT_FALSE(files.write(sealed("a"), ""));
    EXPECT_FALSE(files.write(sealed("a"), "bad\xFF"));
    // The checks come before any work on disk. A refused write must not even leave an empty folder
    // behind.
    EXPECT_FALSE(fs::exists(root_ / "Vevu")) << "neither file nor folder";

    EXPECT_FALSE(files.has(""));
    EXPECT_EQ(files.read(""), std::nullopt);
    // Nothing can be compared after this call; it passes by not throwing.
    files.remove("");
}

TEST_F(AttachmentFileStoreTest, AFailedWriteReportsFalse) {
    fs::create_directories(root_ / "Vevu");
    // With a plain file in its place the folder cannot be created, and write has to answer false
    // instead of throwing.
    writeText(folder(), "a file where the folder should be");
    EXPECT_FALSE(store().write(sealed("a"), "att-1"));
}

TEST_F(AttachmentFileStoreTest, ReadsOnlyFilesHoldingAValidEnvelope) {
    const AttachmentFileStore files = store();
    fs::create_directories(folder());
    struct Case {
        std::string contents;
        std::optional<CipherEnvelope> read;
    };
    // Spaces, key order, an unknown member and 1.0 for the version are accepted, as in raw rows.
    // Text after the closing brace and text that breaks off are refused, so part of an envelope
    // never passes for a whole one.
    for (const Case& c : std::vector<Case>{
             {R"({"v":1,"iv":"aXY=","data":"ZA=="})", CipherEnvelope{1, "aXY=", "ZA=="}},
             {" {\n \"data\" : \"ZA==\", \"later\": [1], \"v\" : 1.0, \"iv\":\"aXY=\" }\n",
              CipherEnvelope{1, "aXY=", "ZA=="}},
             {R"({"v":1,"iv":"","data":"ZA=="})", std::nullopt},
             {R"({"v":2,"iv":"aXY=","data":"ZA=="})", std::nullopt},
             {R"({"v":1,"iv":"aXY="})", std::nullopt},
             {R"({"v":"1","iv":"aXY=","data":"ZA=="})", std::nullopt},
             {R"({"v":1,"iv":"aXY=","data":"ZA=="} trailing)", std::nullopt},
             {R"({"v":1,"iv":"aXY=","da)", std::nullopt},  // cut short
             {"", std::nullopt},
             {"[]", std::nullopt},
         }) {
        // Each round rewrites the same file behind the store's back, so read has to go to the disk
        // every time.
        writeText(folder() / "att-1.sealed", c.contents);
        EXPECT_EQ(files.read("att-1"), c.read) << c.contents;
    }
    EXPECT_EQ(files.read("att-missing"), std::nullopt);
}

TEST_F(AttachmentFileStoreTest, ListsNothingForAFolderThatIsMissing) {
    EXPECT_TRUE(store().ids().empty());
    writeText(root_ / "plain-file", "x");
    EXPECT_TRUE(AttachmentFileStore(root_ / "plain-file").ids().empty());
}

// A folder as a crash, an older build or a stray program may leave it.
class StrayEntriesTest : public AttachmentFileStoreTest {
protected:
    void SetUp() override {
        // The base comes first, before anything here uses root_.
        AttachmentFileStoreTest::SetUp();
        fs::create_directories(folder());
        // This folder lies beside the store's own and is what both links below point to. A change
        // in it means that a call followed a link.
        fs::create_directories(root_ / "outside" / "keep");
        writeText(root_ / "outside" / "secret", "secret");
        writeText(root_ / "outside" / "keep" / "x.sealed", "keep");

        ASSERT_TRUE(store().write(sealed("1"), "att-1"));
        ASSERT_TRUE(store().write(sealed("dot"), "a.b"));
        writeText(folder() / "junk.sealed", "not an envelope");
        writeText(folder() / "att-2.sealed.1f2e.tmp", R"({"v":1,"iv":"aXY=","da)");
        writeText(folder() / ".att-3.sealed.4c5d.tmp", R"({"v":1,"iv":"aXY=","data":"ZA=="})");
        // No id has this name: the file for "a.b" is a%2Eb.sealed, written by the store above with
        // other contents. Reading "a.b" therefore shows which of the two files was opened.
        writeText(folder() / "a.b.sealed", R"({"v":1,"iv":"aXY=","data":"ZA=="})");
        writeText(folder() / "%zz.sealed", R"({"v":1,"iv":"aXY=","data":"ZA=="})");
        writeText(folder() / "x.SEALED", R"({"v":1,"iv":"aXY=","data":"ZA=="})");
        writeText(folder() / "notes.txt", "notes");
        fs::create_symlink(root_ / "outside" / "secret", folder() / "link.sealed");
        fs::create_symlink(root_ / "outside" / "keep", folder() / "dir-link.sealed");
        fs::create_directory(folder() / "folder.sealed");
        // Opening a pipe for reading in the ordinary way blocks until a writer appears, so a store
        // that did not look at the kind of entry would hang here.
        ASSERT_EQ(::mkfifo((folder() / "pipe.sealed").c_str(), 0600), 0);
    }

    void expectOutsideUntouched() const {
        EXPECT_EQ(readText(root_ / "outside" / "secret"), "secret");
        EXPECT_EQ(readText(root_ / "outside" / "keep" / "x.sealed"), "keep");
    }
};

TEST_F(StrayEntriesTest, ListsOnlySealedFilesWhoseNamesDecode) {
    // junk is listed although its contents do not parse, because listing goes by the name and the
    // kind of entry. The links, the folder and the pipe have names that decode and are left out
    // for what they are.
    EXPECT_EQ(store().ids(), (StringSet{"att-1", "a.b", "junk"}));
}

TEST_F(StrayEntriesTest, ListingSweepsWhatKilledWritesOfSealedFilesLeftAndNothingElse) {
    // temporaryNameFor gives the form of name that the sweep recognises. notOurs has the same form
    // around a name that is not of a sealed file, so the form alone must not be enough.
    const std::string leftover = files::temporaryNameFor("att-1.sealed");
    const std::string notOurs = files::temporaryNameFor("notes.txt");
    writeText(folder() / leftover, R"({"v":1,"iv":"aXY=","data":"ZA=="})");
    writeText(folder() / notOurs, "another program's");
    // ids() also deletes leftovers, so the checks below depend on this call having been made.
    EXPECT_EQ(store().ids(), (StringSet{"att-1", "a.b", "junk"}));
    EXPECT_FALSE(fs::exists(folder() / leftover));
    for (const char* left : {"att-2.sealed.1f2e.tmp", ".att-3.sealed.4c5d.tmp"}) {
        EXPECT_TRUE(fs::exists(folder() / left)) << left << " is not of a write's making";
    }
    EXPECT_TRUE(fs::exists(folder() / notOurs));
}

TEST_F(StrayEntriesTest, ReadsNothingThroughLinksPipesOrFolders) {
    const AttachmentFileStore files = store();
    EXPECT_EQ(files.read("att-1"), sealed("1"));
    EXPECT_EQ(files.read("a.b"), sealed("dot"));
    for (const char* id : {"junk", "link", "dir-link", "folder", "pipe", "att-2", "att-3"}) {
        EXPECT_EQ(files.read(id), std::nullopt) << id;
    }
    EXPECT_TRUE(files.has("junk"));  // a file, even though it does not read
    // link leads to a regular file, so a check that followed it would answer true.
    for (const char* id : {"link", "dir-link", "folder", "pipe"}) EXPECT_FALSE(files.has(id)) << id;
    expectOutsideUntouched();
}

TEST_F(StrayEntriesTest, WritingOverALinkReplacesTheLinkNotItsTarget) {
    ASSERT_TRUE(store().write(sealed("over"), "link"));
    EXPECT_EQ(store().read("link"), sealed("over"));
    // The write must replace the directory entry. Opening the link and writing through it would
    // have changed outside/secret.
    EXPECT_FALSE(fs::is_symlink(folder() / "link.sealed"));
    expectOutsideUntouched();
}

TEST_F(StrayEntriesTest, RemovesOnlyWhatItNamesAndNeverFollowsALink) {
    const AttachmentFileStore files = store();
    // dir-link must go as a link: deleting through it would take outside/keep along. "missing" has
    // no entry, and removing it has to pass without an error.
    for (const char* id : {"att-1", "a.b", "junk", "link", "dir-link", "missing"}) files.remove(id);
    expectOutsideUntouched();
    // symlink_status looks at the entry itself, whereas exists on the plain path would follow a
    // link and answer for its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder() / "link.sealed")));
    EXPECT_TRUE(files.ids().empty());
    // a.b.sealed stays although "a.b" was removed, since that id stands for a%2Eb.sealed. The pipe
    // was not named in the loop.
    for (const char* left : {"att-2.sealed.1f2e.tmp", "a.b.sealed", "x.SEALED", "notes.txt", "pipe.sealed"}) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder() / left))) << left;
    }

    files.removeFolderIfEmpty();
    EXPECT_TRUE(fs::exists(folder())) << "entries other than sealed files keep the folder";
    // clear takes the folder with whatever is left in it, unlike removeFolderIfEmpty. dir-link and
    // link are gone by now, and the outside files must still be there.
    files.clear();
    EXPECT_FALSE(fs::exists(folder()));
    expectOutsideUntouched();
}

TEST_F(AttachmentFileStoreTest, RemovesTheFolderOnlyWhenItHoldsNothing) {
    const AttachmentFileStore files = store();
    files.removeFolderIfEmpty();  // missing: nothing happens
    fs::create_directories(folder());
    // A hidden file counts as an entry, so the folder is not empty.
    writeText(folder() / ".hidden", "x");
    files.removeFolderIfEmpty();
    EXPECT_TRUE(fs::exists(folder()));
    fs::remove(folder() / ".hidden");
    files.removeFolderIfEmpty();
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_TRUE(fs::exists(root_ / "Vevu"));
}

// Writers killed at random moments leave every sealed file whole: the old
// envelope or the new one, never a part. Leftover temporary files are never
// taken for sealed files.
TEST_F(AttachmentFileStoreTest, AKilledWriteLeavesNoPartialSealedFile) {
    constexpr int kIds = 3;
    // A mebibyte of data makes a write take longer, which gives the kill more chance to land in
    // the middle of one.
    constexpr std::size_t kDataBytes = 1 << 20;
    // The data is one letter repeated, chosen by generation: 0 gives A, 25 gives Z and 26 gives A
    // again. A file mixed from two writes would show two letters.
    const auto envelopeFor = [](int generation) {
        return CipherEnvelope{1, "aXY=", std::string(kDataBytes, static_cast<char>('A' + generation % 26))};
    };
    // Each id starts with a whole envelope, so there is an old version to fall back on if the
    // first write is killed.
    for (int id = 0; id < kIds; ++id) ASSERT_TRUE(store().write(envelopeFor(25), "att-" + std::to_string(id)));
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const AttachmentFileStore files(folder());
            // The loop has no end, so the child never returns into the test framework and stops
            // only when it is killed. Starting at round varies which id and letter come first.
            for (int generation = round;; ++generation) {
                (void)files.write(envelopeFor(generation), "att-" + std::to_string(generation % kIds));
            }
        }
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(5'000, 150'000)(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child means that no writer is still running when the next round starts
        // or when the folder is listed.
        int status = 0;
        ::waitpid(child, &status, 0);
    }

    const AttachmentFileStore files(folder());
    // This listing has to come before the loop, because it sweeps the leftover temporary files
    // that would fail the name check there.
    EXPECT_EQ(files.ids().size(), static_cast<std::size_t>(kIds));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(name.ends_with(".sealed")) << name << ": listing sweeps what the killed writes left";
        const std::optional<std::string> id = AttachmentFileStore::idFromFileName(name);
        ASSERT_TRUE(id) << name;
        const std::optional<CipherEnvelope> envelope = files.read(*id);
        ASSERT_TRUE(envelope) << name << " is not a whole envelope";
        // A full length and a single letter throughout show that the data comes from one write,
        // neither cut short nor mixed with another.
        EXPECT_EQ(envelope->data.size(), kDataBytes);
        EXPECT_EQ(envelope->data.str().find_first_not_of(envelope->data.str().front()), std::string::npos);
    }
    for (const std::string& id : files.ids()) EXPECT_TRUE(files.read(id)) << id;
}

}  // namespace
}  // namespace vevu
