// The files of a person's page through the real header: the rows, adding
// with the reader's sentences, removing, and opening a file into a folder of
// its own in "Opened files" (modes, the name's last component) for the
// preview, with the folder gone once nothing shows it: the preview closed or
// replaced, the write failed, the vault locked or the page closed; and
// nothing decrypted when "Opened files" is refused.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/screens/people/LinkButton.hpp"
#include "Vevu/screens/people/PersonFilesSection.hpp"
#include "forms/RemoveButton.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/people/PersonHeaderTest.hpp"

namespace vevu {
namespace {

namespace fs = std::filesystem;

// The first child widget of that class (most kit widgets have no meta-object
// of their own, so findChild cannot tell them apart).
template <class T>
T* childOf(QWidget* parent) {
    // Searches all descendants, not just direct children, and tells them apart by their C++ type.
    for (QWidget* child : parent->findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    // Callers in these tests use the result without checking it, so a widget missing from a row
    // crashes the test instead of failing an expectation.
    return nullptr;
}

// Drives a real header from the outside: a test seeds a person, opens the page in edit mode,
// clicks in the files section, and then compares three places, namely the header's own state, the
// model's person and the folders on disk. Opening is asynchronous, since a worker decrypts and
// writes the copy, so tests wait before they look.
class PersonFilesTest : public fixtures::PersonHeaderTest {
protected:
    // Shows the person's page and switches it to edit mode, where the tests reach the files
    // section. The reference lasts until the next open or closeHeader, as both destroy the header
    // it names.
    PersonHeader& editing(const std::string& id) {
        PersonHeader& shown = open(id);
        click(&shown.editButton());
        return shown;
    }
    // Dereferences without a check, so the header must exist and have its files section: call
    // editing() first.
    [[nodiscard]] PersonFilesSection& section() const { return *header().filesSection(); }
    // Each row as its symbol, name, size and remove button's name.
    [[nodiscard]] std::vector<QStringList> rows() const {
        std::vector<QStringList> shown;
        for (QWidget* row : section().rowWidgets()) {
            QStringList parts;
            parts << childOf<SymbolView>(row)->icon() << childOf<LinkButton>(row)->label();
            // Takes in every TextLabel of the row, which is the size alone in the expected rows. A
            // further label would lengthen the list and fail the comparison.
            for (TextLabel* label : row->findChildren<TextLabel*>()) parts << label->text();
            parts << childOf<RemoveButton>(row)->accessibleName();
            shown.push_back(parts);
        }
        return shown;
    }
    [[nodiscard]] std::vector<std::string> fileNames(const std::string& personId) const {
        // Reads the model's person, not the header's copy, so it tells what was written and not
        // just what the page shows.
        std::vector<std::string> names;
        for (const PersonFile& file : modelPerson(personId).files) names.push_back(file.filename);
        return names;
    }
    // The one copy in "Opened files": its folder holds exactly that file.
    [[nodiscard]] fs::path onlyCopy() const {
        const std::vector<fs::path> folders = copyFolders();
        // Throws because a gtest ASSERT works only in functions that return void; gtest reports
        // the exception as the test's failure. Callers thereby also check that no earlier copy is
        // left over.
        if (folders.size() != 1) throw std::runtime_error("not one copy folder");
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folders.front())) files.push_back(entry.path());
        if (files.size() != 1) throw std::runtime_error("not one file in the copy folder");
        return files.front();
    }
};

TEST_F(PersonFilesTest, RowsShowKindNameSizeAndARemoveButtonNamedForTheFile) {
    // The sizes step by 1024: 2048 bytes read "2 KB", 3 * 1024 * 1024 bytes read "3.0 MB" with one
    // decimal, and 10 bytes stay "10 B".
    const VaultPerson ada =
        seedWithFiles("person-ada", "Ada",
                      {keptFile("pfile-1", "portrait.png", "image/png", std::string(2048, 'x')),
                       keptFile("pfile-2", "memo.m4a", "audio/mp4", std::string(10, 'x')),
                       keptFile("pfile-3", "contract.pdf", "application/pdf", std::string(3 * 1024 * 1024, 'x'))});
    editing(ada.id);
    ASSERT_NE(header().filesSection(), nullptr);
    EXPECT_EQ(rows(), (std::vector<QStringList>{
                          {"photo", "portrait.png", "2 KB", "Remove portrait.png"},
                          {"waveform", "memo.m4a", "10 B", "Remove memo.m4a"},
                          {"doc", "contract.pdf", "3.0 MB", "Remove contract.pdf"},
                      }));
    EXPECT_EQ(section().header()->text(), QStringLiteral("Files"));
    EXPECT_EQ(section().footer()->text(), QStringLiteral("Files sync with this person."));
    EXPECT_EQ(section().addButton().label(), QStringLiteral("Add files…"));
}

TEST_F(PersonFilesTest, APersonWithoutFilesShowsOnlyAddFiles) {
    editing(seedPerson("Ada").id);
    EXPECT_TRUE(section().rowWidgets().empty());
    EXPECT_TRUE(section().addButton().isVisible());
}

TEST_F(PersonFilesTest, AddingWritesTheReadFilesInOrderAndTheWriteReplacesTheReadersSentence) {
    PersonHeader& shown = editing(seedPerson("Ada").id);
    // The fake intake answers by path, with either a file or a refusal whose sentence the page is
    // to show.
    intake().files["/in/a.pdf"] = fixtures::FakeFileIntake::file("a.pdf", 10);
    intake().files["/in/empty.txt"] = fixtures::FakeFileIntake::refusal("empty.txt is empty.");
    intake().files["/in/b.pdf"] = fixtures::FakeFileIntake::file("b.pdf", 20);
    // The last path has no entry in the fake intake. It must add neither a file nor a sentence of
    // its own, so two files are expected from four picks.
    recorded().picked = {"/in/a.pdf", "/in/empty.txt", "/in/b.pdf", "/in/.DS_Store"};
    click(&section().addButton());
    // Has to be caught before the write is answered, because that answer clears the sentence.
    // Waiting for the files first would miss it.
    ASSERT_TRUE(waitFor([&] { return shown.problem().has_value(); }));
    EXPECT_EQ(shown.problem(), "empty.txt is empty.");
    // The write's answer replaces the reader's sentence.
    ASSERT_TRUE(waitFor([&] { return shown.person().files.size() == 2 && !shown.problem(); }));
    settle();
    EXPECT_EQ(fileNames(shown.personId()), (std::vector<std::string>{"a.pdf", "b.pdf"}));
    EXPECT_EQ(section().rowWidgets().size(), 2u);

    // Cancel undoes nothing: the files were written at once.
    click(&shown.cancelButton());
    EXPECT_EQ(shown.fileCountLabel().text(), QStringLiteral("2 files"));
}

TEST_F(PersonFilesTest, OnlyUnreadableFilesShowTheFirstSentenceAndWriteNothing) {
    PersonHeader& shown = editing(seedPerson("Ada").id);
    // Taken before the pick: an unchanged updatedAt at the end shows that the person was not
    // written again, even with the same content.
    const double before = modelPerson(shown.personId()).updatedAt;
    intake().files["/in/one.bin"] = fixtures::FakeFileIntake::refusal("one.bin is too large.");
    intake().files["/in/two.bin"] = fixtures::FakeFileIntake::refusal("two.bin is empty.");
    // Both picks are refused, and the page has room for one sentence: the one for the first path
    // in this order wins.
    recorded().picked = {"/in/one.bin", "/in/two.bin"};
    click(&section().addButton());
    ASSERT_TRUE(waitFor([&] { return shown.problem().has_value(); }));
    settle();
    EXPECT_EQ(shown.problem(), "one.bin is too large.");
    EXPECT_EQ(modelPerson(shown.personId()).updatedAt, before);
}

TEST_F(PersonFilesTest, RemovingAFileHappensAtOnce) {
    const VaultPerson ada = seedWithFiles(
        "person-ada", "Ada",
        {keptFile("pfile-1", "a.txt", "text/plain", "a"), keptFile("pfile-2", "b.txt", "text/plain", "b")});
    PersonHeader& shown = editing(ada.id);
    // The rows follow the order of the person's files, so the front row is a.txt and b.txt must
    // remain.
    click(childOf<RemoveButton>(section().rowWidgets().front()));
    ASSERT_TRUE(waitFor([&] { return shown.person().files.size() == 1; }));
    EXPECT_EQ(fileNames(ada.id), (std::vector<std::string>{"b.txt"}));
    // Cancel leaves edit mode without bringing a.txt back, as the removal was already written to
    // the model.
    click(&shown.cancelButton());
    EXPECT_EQ(fileNames(ada.id), (std::vector<std::string>{"b.txt"}));
}

TEST_F(PersonFilesTest, OpeningWritesAPrivateCopyThePreviewShowsAndClosingRemovesIt) {
    const VaultPerson ada =
        seedWithFiles("person-ada", "Ada", {keptFile("pfile-1", "notes.txt", "text/plain", "Remember the engine.")});
    PersonHeader& shown = editing(ada.id);
    click(childOf<LinkButton>(section().rowWidgets().front()));
    // The click only starts the work. The dialog appears once the worker has written the copy, so
    // the folder is not looked at before then.
    ASSERT_TRUE(waitFor([&] { return shown.previewDialog() != nullptr; }));
    const fs::path copy = onlyCopy();
    EXPECT_EQ(shown.preview(), copy);
    EXPECT_EQ(copy.filename(), "notes.txt");
    EXPECT_EQ(fixtures::readText(copy), "Remember the engine.");
    // Owner only at each level: 0700 for "Opened files" and for the copy's own folder, 0600 for
    // the file with the decrypted content.
    EXPECT_EQ(fixtures::modeOf(openedFiles()), 0700u);
    EXPECT_EQ(fixtures::modeOf(copy.parent_path()), 0700u);
    EXPECT_EQ(fixtures::modeOf(copy), 0600u);
    EXPECT_EQ(shown.previewDialog()->shows(), FilePreview::Shows::text);
    EXPECT_TRUE(shown.previewDialog()->isVisible());

    // Escape closes the dialog as a user would. The header then lets go of it, so the pointer is
    // fetched anew below and not kept from before.
    press(shown.previewDialog(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return shown.previewDialog() == nullptr; }));
    EXPECT_FALSE(shown.preview());
    // The whole folder made for this opening goes, not just the file in it.
    EXPECT_FALSE(fs::exists(copy.parent_path()));
    EXPECT_TRUE(copyFolders().empty());
}

TEST_F(PersonFilesTest, AFileOpenedOverAPreviewReplacesItAndTheFirstFolderGoes) {
    const VaultPerson ada = seedWithFiles(
        "person-ada", "Ada",
        {keptFile("pfile-1", "a.txt", "text/plain", "first"), keptFile("pfile-2", "b.txt", "text/plain", "second")});
    PersonHeader& shown = editing(ada.id);
    openAndWait("pfile-1");
    const fs::path first = onlyCopy();
    // The same file a second time: the copy already on disk is not reused. onlyCopy() would throw
    // if the first folder were still there beside the new one.
    openAndWait("pfile-1");
    const fs::path again = onlyCopy();
    // Every opening has a folder of its own.
    EXPECT_NE(again.parent_path(), first.parent_path());
    EXPECT_FALSE(fs::exists(first.parent_path()));
    openAndWait("pfile-2");
    EXPECT_EQ(onlyCopy().filename(), "b.txt");
    EXPECT_EQ(shown.previewDialog()->file().name, "b.txt");
    // Qt lists only windows here, so a count of 1 says that the preview is a window of its own and
    // not a widget inside the page.
    EXPECT_EQ(QApplication::topLevelWidgets().count(shown.previewDialog()), 1);
    shown.closePreview();
    settle();
    EXPECT_TRUE(copyFolders().empty());
}

TEST_F(PersonFilesTest, ACopyIsNamedByTheLastPartOfTheFileName) {
    // A name may come from another device and hold a path. Only its last part is used:
    // "reports/2026/q4.csv" gives "q4.csv", and a slash at the end is ignored. Where no usable
    // part is left, as with "" or "..", the copy is called "file".
    const std::vector<std::pair<std::string, std::string>> table{
        {"../../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"reports/2026/q4.csv", "q4.csv"},
        {"trailing/", "trailing"},
        {"", "file"},
        {"..", "file"},
    };
    std::vector<PersonFile> files;
    for (std::size_t index = 0; index < table.size(); ++index) {
        files.push_back(
            keptFile("pfile-" + std::to_string(index), table[index].first, "application/octet-stream", "content"));
    }
    PersonHeader& shown = editing(seedWithFiles("person-ada", "Ada", files).id);
    for (std::size_t index = 0; index < table.size(); ++index) {
        openAndWait("pfile-" + std::to_string(index));
        ASSERT_TRUE(shown.preview()) << table[index].first;
        EXPECT_EQ(shown.preview()->filename(), table[index].second) << table[index].first;
        // Two levels up from the copy must be "Opened files" itself: one folder for the opening,
        // then the file. A name such as "../../../.bashrc" that climbed out would break this.
        EXPECT_EQ(shown.preview()->parent_path().parent_path(), openedFiles()) << table[index].first;
        // Every pass replaces the preview of the one before, so the folders do not pile up over
        // the six openings.
        EXPECT_EQ(copyFolders().size(), 1u) << table[index].first;
    }
}

TEST_F(PersonFilesTest, AFileThatDoesNotOpenOrCannotBeWrittenSaysSoAndLeavesNoFolder) {
    // Its entry names it, but its sealed data is not on this computer.
    PersonFile elsewhere = keptFile("pfile-away", "away.pdf", "application/pdf", "kept elsewhere");
    JSONValue entry = VaultPeople::fileEntry(elsewhere, *model().dek.get());
    // erase returns how many keys it removed, so the assertion fails if the entry had no "data" to
    // begin with and the case would test nothing.
    ASSERT_TRUE(entry.objectValue()->erase("data"));
    elsewhere.stored = std::move(entry);
    // Without the bytes in memory the entry is the only source left, and that now lacks its data.
    elsewhere.bytes.reset();
    // Three outcomes on one person: a file that opens, one that fails at decrypting and one that
    // fails at writing. The last name has 304 characters, above the 255 bytes that common file
    // systems allow for a name.
    const VaultPerson ada = seedWithFiles(
        "person-ada", "Ada",
        {keptFile("pfile-ok", "ok.txt", "text/plain", "fine"), elsewhere,
         keptFile("pfile-long", std::string(300, 'n') + ".txt", "text/plain", "a name the file system refuses")});
    PersonHeader& shown = editing(ada.id);
    openAndWait("pfile-ok");
    // Kept as the yardstick: after both failures below, this copy must still be the one shown and
    // its folder the only one.
    const fs::path shownCopy = onlyCopy();

    openAndWait("pfile-away");
    EXPECT_EQ(shown.problem(), "Could not open away.pdf.");
    // The preview shown before stays as it was.
    EXPECT_EQ(shown.preview(), shownCopy);
    EXPECT_EQ(copyFolders().size(), 1u);

    openAndWait("pfile-long");
    EXPECT_EQ(shown.problem(), "Could not open " + std::string(300, 'n') + ".txt.");
    EXPECT_EQ(shown.preview(), shownCopy);
    // Compares the folder itself and not just the number, so a folder made for the failed write
    // and left behind would show up here.
    EXPECT_EQ(copyFolders(), std::vector<fs::path>{shownCopy.parent_path()});
}

TEST_F(PersonFilesTest, OpeningWhileLockedSaysSo) {
    const VaultPerson ada = seedWithFiles("person-ada", "Ada", {keptFile("pfile-1", "a.txt", "text/plain", "a")});
    PersonHeader& shown = editing(ada.id);
    model().lockVault();
    settle();
    // Called directly instead of through a click, so the test does not depend on what the page
    // still offers once the vault is locked.
    shown.openFile("pfile-1");
    settle();
    EXPECT_EQ(shown.problem(), "Could not open a.txt.");
    // A refused opening must also end: were the header still opening, waits such as openAndWait
    // would run into their time limit.
    EXPECT_FALSE(shown.opening());
    EXPECT_TRUE(copyFolders().empty());
}

TEST_F(PersonFilesTest, AnOpenedFilesFolderThatIsRefusedSaysSoAndNothingIsDecryptedOrWritten) {
    const VaultPerson ada = seedWithFiles("person-ada", "Ada", {keptFile("pfile-1", "a.txt", "text/plain", "a")});
    const auto privateFolder = [](const fs::path& folder) {
        fs::create_directory(folder);
        // The mode given at creation passes through the umask, so it is set again outright:
        // replace makes it exactly 0700 whatever the umask is.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    };
    // Each case spoils one thing and keeps the rest private, so the refusal can only come from
    // that. The linked folders are themselves 0700: it is the link that is refused, not the mode
    // of its target.
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> table{
        {"vevu open to others",
         [&](const fs::path& runtime) {
             privateFolder(runtime / "vevu");
             // Added to 0700, these bits make 0755: others may look inside but not write, and even
             // that is refused.
             fs::permissions(
                 runtime / "vevu",
                 fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                 fs::perm_options::add);
         }},
        {"vevu a link to a private folder",
         [&](const fs::path& runtime) {
             privateFolder(runtime / "elsewhere");
             fs::create_directory_symlink(runtime / "elsewhere", runtime / "vevu");
         }},
        {"Opened files a link to a private folder",
         [&](const fs::path& runtime) {
             privateFolder(runtime / "vevu");
             privateFolder(runtime / "elsewhere");
             fs::create_directory_symlink(runtime / "elsewhere", runtime / "vevu" / "Opened files");
         }},
    };
    for (const auto& [what, spoil] : table) {
        // A fresh runtime folder for each case, spoiled before the header opens, so nothing
        // carries over from the case before.
        const fixtures::TempFolder runtime("vevu-refused");
        spoil(runtime.path());
        PersonHeaderParts parts = headerParts();
        // Only the folder is replaced. The other parts stay those of headerParts(), so the
        // counting writeCopy is still in place for decryptsStarted() below.
        parts.openedFiles = [folder = runtime.path()] { return openedfiles::prepare(folder); };
        PersonHeader& shown = open(modelPerson(ada.id), std::move(parts));
        click(&shown.editButton());
        shown.openFile("pfile-1");
        settle();
        EXPECT_EQ(shown.problem(), "Could not open a.txt.") << what;
        EXPECT_FALSE(shown.opening()) << what;
        EXPECT_EQ(shown.previewDialog(), nullptr) << what;
        // The counter runs on through all three cases, so 0 means that no worker had begun in this
        // case or in those before it.
        EXPECT_EQ(decryptsStarted(), 0) << what;
        EXPECT_TRUE(fixtures::entryNames(runtime / "elsewhere").empty()) << what;
        // Looks for a plain file anywhere under the runtime folder. The iterator does not follow
        // links to folders, but "elsewhere" lies inside the runtime folder and is visited
        // directly.
        for (const auto& entry : fs::recursive_directory_iterator(runtime.path())) {
            EXPECT_FALSE(entry.is_regular_file()) << what << ": " << entry.path();
        }
        // The header goes while its runtime folder still exists; the TempFolder ends with this
        // pass of the loop.
        closeHeader();
    }
}

TEST_F(PersonFilesTest, LockingClosesThePreviewAndRemovesTheCopy) {
    const VaultPerson ada = seedWithFiles("person-ada", "Ada", {keptFile("pfile-1", "a.txt", "text/plain", "a")});
    PersonHeader& shown = editing(ada.id);
    openAndWait("pfile-1");
    // Makes sure there is a preview to lose; without it the checks after the lock would hold even
    // if nothing had opened.
    ASSERT_NE(shown.previewDialog(), nullptr);
    model().lockVault();
    settle();
    EXPECT_EQ(shown.previewDialog(), nullptr);
    EXPECT_FALSE(shown.preview());
    EXPECT_TRUE(copyFolders().empty());
}

TEST_F(PersonFilesTest, ALockWhileAFileIsDecryptedLeavesNoCopy) {
    const VaultPerson ada = seedWithFiles("person-ada", "Ada", {keptFile("pfile-1", "a.txt", "text/plain", "a")});
    PersonHeader& shown = editing(ada.id);
    shown.openFile("pfile-1");
    // True as soon as openFile returns, before the event loop turns, so the lock below falls
    // between the start of the work and its result.
    ASSERT_TRUE(shown.opening());
    model().lockVault();
    ASSERT_TRUE(waitForWorkers(1));
    // The worker had the key already: its copy was written, and then went.
    EXPECT_EQ(copiesWritten(), 1);
    // Waits instead of checking once, because the worker counts itself as ended right after
    // writing and the folder is removed afterwards.
    EXPECT_TRUE(waitFor([&] { return copyFolders().empty(); }));
    EXPECT_FALSE(shown.opening());
    EXPECT_EQ(shown.previewDialog(), nullptr);
}

TEST_F(PersonFilesTest, ClosingThePageRemovesTheCopyItShowsOrIsStillWriting) {
    const VaultPerson ada = seedWithFiles("person-ada", "Ada", {keptFile("pfile-1", "a.txt", "text/plain", "a")});
    editing(ada.id);
    openAndWait("pfile-1");
    // The path is kept in a variable because the header that could name it is gone after the next
    // line.
    const fs::path copy = onlyCopy();
    closeHeader();
    EXPECT_FALSE(fs::exists(copy.parent_path()));

    // Closed while the copy is still being written: the copy goes when it
    // is done.
    editing(ada.id).openFile("pfile-1");
    closeHeader();
    // The counts cover the whole test: the opening above was the first worker, this one is the
    // second. They are shared with the workers, so they can still be read with the header gone.
    ASSERT_TRUE(waitForWorkers(2));
    EXPECT_EQ(copiesWritten(), 2);
    EXPECT_TRUE(waitFor([&] { return copyFolders().empty(); }));
}

TEST_F(PersonFilesTest, ThePreviewShowsPicturesTextAndOtherFilesWithAnOpenButton) {
    const crypto::Bytes png = pngBytes(Qt::red, 64);
    const VaultPerson ada =
        seedWithFiles("person-ada", "Ada",
                      {keptFile("pfile-png", "red.png", "image/png", std::string(png.begin(), png.end())),
                       keptFile("pfile-txt", "plan.md", "text/markdown", "# Plan"),
                       keptFile("pfile-bin", "engine.dat", "application/octet-stream", std::string(1500, '\1')),
                       keptFile("pfile-bad", "broken.png", "image/png", "not a picture")});
    PersonHeader& shown = editing(ada.id);
    // The content decides, not just the type: broken.png is declared as image/png but holds no
    // picture, so it falls back to details like the unknown engine.dat.
    const std::vector<std::pair<std::string, FilePreview::Shows>> table{{"pfile-png", FilePreview::Shows::picture},
                                                                        {"pfile-txt", FilePreview::Shows::text},
                                                                        {"pfile-bin", FilePreview::Shows::details},
                                                                        {"pfile-bad", FilePreview::Shows::details}};
    for (const auto& [id, shows] : table) {
        openAndWait(id);
        ASSERT_NE(shown.previewDialog(), nullptr) << id;
        EXPECT_EQ(shown.previewDialog()->shows(), shows) << id;
        // The open button exists only where the preview cannot show the content itself; for
        // pictures and text the pointer is null.
        EXPECT_EQ(shown.previewDialog()->openButton() != nullptr, shows == FilePreview::Shows::details) << id;
    }
    // The loop ended on pfile-bad, so this is the preview of broken.png, which has the open button
    // and whose name the sentence below carries.
    FilePreview& details = *shown.previewDialog();
    click(details.openButton());
    // What is handed to the other app is the decrypted copy on disk, the very path the header
    // shows.
    EXPECT_EQ(recorded().openedFiles, std::vector<fs::path>{*shown.preview()});
    EXPECT_TRUE(details.problemLabel().isHidden());
    // From here the recorded opener reports failure, and the same dialog must say so in its
    // problem label.
    recorded().opens = false;
    click(details.openButton());
    EXPECT_EQ(details.problemLabel().text(), QStringLiteral("No app here opens broken.png."));
}

TEST_F(PersonFilesTest, ALargeFileOpensWithoutHoldingTheEventLoop) {
    // Sealed with the vault's key and held in memory only: opening it
    // decrypts 100 MB.
    const std::string content(100 * 1024 * 1024, 'v');
    PersonFile big = keptFile("pfile-big", "archive.bin", "application/octet-stream", content);
    big.stored = VaultPeople::fileEntry(big, *model().dek.get());
    // With the plain bytes dropped, opening has to decrypt the sealed entry and cannot take a
    // shortcut through memory.
    big.bytes.reset();
    VaultPerson ada = VaultPerson::make({.id = "person-big", .name = "Ada"});
    ada.files = {std::move(big)};
    // Passes the person straight to the header instead of seeding it, so 100 MB do not go through
    // the model's storage first.
    PersonHeader& shown = open(ada);

    int turns = 0;
    QTimer ticker;
    // The timer fires only when this thread's event loop turns, so the count stays still for as
    // long as something blocks the loop.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start(1);
    shown.openFile("pfile-big");
    // Straight after the call the file is still opening and nothing is shown, so openFile itself
    // did not wait for the decryption.
    EXPECT_TRUE(shown.opening());
    EXPECT_FALSE(shown.preview());
    ASSERT_TRUE(waitFor([&] { return shown.previewDialog() != nullptr; }, std::chrono::seconds(60)));
    ticker.stop();
    // Two turns are a low bar on purpose of being independent of the machine's speed: they show
    // that the loop ran at all, not how smoothly.
    EXPECT_GE(turns, 2) << "the event loop turned while the file was decrypted";
    const fs::path copy = onlyCopy();
    EXPECT_EQ(fs::file_size(copy), content.size());
    EXPECT_EQ(fixtures::modeOf(copy.parent_path()), 0700u);
    EXPECT_EQ(fixtures::modeOf(copy), 0600u);
    shown.closePreview();
    settle();
    EXPECT_FALSE(fs::exists(copy.parent_path()));
}

TEST_F(PersonFilesTest, APageOfAPersonWithManyFilesOpensWithoutDecryptingAny) {
    // Sealed with another key: any decrypt would fail and say so.
    std::vector<PersonFile> files;
    for (int index = 0; index < 500; ++index) {
        PersonFile file = keptFile("pfile-" + std::to_string(index), "file " + std::to_string(index) + ".pdf",
                                   "application/pdf", "x");
        // The random key is kept nowhere, so none of these 500 entries can be opened, and each
        // still has the name and size the page lists.
        file.stored = VaultPeople::fileEntry(file, crypto::SymmetricKey::random());
        file.bytes.reset();
        files.push_back(std::move(file));
    }
    const VaultPerson many = seedWithFiles("person-many", "Many Files", std::move(files));
    PersonHeader& shown = open(many.id);
    EXPECT_EQ(shown.fileCountLabel().text(), QStringLiteral("500 files"));
    click(&shown.editButton());
    settle();
    EXPECT_EQ(section().rowWidgets().size(), 500u);
    EXPECT_FALSE(shown.problem());
    EXPECT_FALSE(shown.opening());
    // Not even the "Opened files" folder has been made: showing the page and its 500 rows prepares
    // nothing on disk, as that waits for an opening.
    EXPECT_FALSE(fs::exists(openedFiles()));
}

}  // namespace
}  // namespace vevu
