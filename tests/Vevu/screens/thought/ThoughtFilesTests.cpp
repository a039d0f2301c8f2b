// A thought's files through real chips: what each chip shows for each state
// of its file, what a click and Play do through the model (a file here, one
// on its way, one only the service holds while the service is down), long
// and right-to-left names, and a list that changes under a pressed chip.
#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/thought/DownloadingMark.hpp"
#include "Vevu/screens/thought/ThoughtFileChip.hpp"
#include "Vevu/screens/thought/ThoughtFiles.hpp"
#include "crypto/Seal.hpp"
#include "kit/PlainText.hpp"
#include "kit/ReduceMotion.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "support/FakeMediaPorts.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu {
namespace thought_files_tests {

// The zero and 0xFE, a byte that never occurs in UTF-8, keep the content from passing as plain
// text or as a zero-terminated string.
const std::vector<std::uint8_t> clearBytes{'m', 'e', 'm', 'o', 0, 0xFE};

// Builds a list entry by hand, with no row in the model behind it, for tests that only look at the
// chips. `canPlay` follows from the kind, so only an audio entry asks for a Play button.
AttachmentSummary summary(std::string id, std::string filename, AttachmentKind kind, bool here, bool downloading) {
    AttachmentSummary file;
    file.id = std::move(id);
    file.filename = std::move(filename);
    file.kind = kind;
    file.canPlay = kind == AttachmentKind::audio;
    file.onThisMac = here;
    file.downloading = downloading;
    return file;
}

// Holds the widget under test and the helpers that put files into the model or read back what the
// shell and the player were asked to do.
class ThoughtFilesTest : public fixtures::ScreenTest {
protected:
    // A file of the thought: sealed in its row when `here`, else only on
    // the service.
    std::string attach(const std::string& noteId, const std::string& filename, const std::string& mimeType, bool here) {
        // Sealed with the model's own key, so the model can open the row again when a chip is
        // clicked.
        StoredAttachment row = Seal::attachment(IncomingAttachment{filename, mimeType, clearBytes, {}, {}}, noteId,
                                                *model().dek.get(), now());
        // The envelope must reach the fake service before the row's copy is emptied below; in the
        // other order the service would hold an empty envelope. The path ends in the row's id, so
        // the blob and the row belong together.
        if (!here) {
            (void)fake().control("PUT", "/_fake/blobs/" + account().accountId + "/" + row.id,
                                 JSONValue(JSONObject{{"noteId", JSONValue(noteId)}, {"envelope", row.data.toJSON()}}));
            row.data = CipherEnvelope{};
        }
        // The snapshot is copied, extended and set as a whole. A vault without an attachment list
        // gets an empty one first, and later calls append to it, so files keep the order in which
        // they were attached.
        VaultSnapshot snapshot = model().remoteSnapshot.get();
        if (!snapshot.attachments) snapshot.attachments.emplace();
        snapshot.attachments->push_back(row);
        model().remoteSnapshot.set(std::move(snapshot));
        return row.id;
    }
    // Each call replaces the widget of the call before, so references to the earlier list and its
    // chips end here. The height is taken from the width of 600, as a layout would do, and
    // `settle` runs before a test looks at the chips.
    ThoughtFiles& filesOf(std::vector<AttachmentSummary> files) {
        files_ = std::make_unique<ThoughtFiles>(model(), std::move(files));
        files_->resize(600, files_->heightForWidth(600));
        files_->show();
        settle();
        return *files_;
    }
    // Reduces each recorded opening to its file name, in call order: a call ending in
    // "/report.pdf" gives "report.pdf". Other shell calls are passed over. The folder is dropped
    // because tests care about the name, not where the clear copy was put.
    [[nodiscard]] std::vector<std::string> openedFiles() const {
        std::vector<std::string> opened;
        for (const std::string& call : shell().calls) {
            if (call.starts_with("open file ")) opened.push_back(call.substr(call.find_last_of('/') + 1));
        }
        return opened;
    }
    // The cast is to a reference, so a model with some other player throws here instead of handing
    // back null.
    [[nodiscard]] fixtures::FakeAttachmentPlayer& player() const {
        return dynamic_cast<fixtures::FakeAttachmentPlayer&>(*model().player);
    }

    // The order of these members matters: the variable takes its value from the folder's path, so
    // the folder is built first. Destruction runs backwards, so the widget goes first and the
    // folder last, after the variable that names it.
    fixtures::TempFolder runtimeFolder_{"vevu-runtime"};
    fixtures::ScopedVariable runtimeVariable_{"XDG_RUNTIME_DIR", runtimeFolder_.path().string()};
    std::unique_ptr<ThoughtFiles> files_;
};

TEST_F(ThoughtFilesTest, EachChipShowsItsKindItsNameWhereTheFileIsAndPlayForRecordings) {
    struct Case {
        AttachmentSummary file;
        QString icon;
        const char* mark;  // "none", "downloading" or "absent"
    };
    // The last case is both here and downloading, and shows that the downloading mark wins over
    // having the file. The third is neither, which gives the absent mark, and as the only
    // recording it is also the only one with Play.
    const std::vector<Case> cases{
        {summary("a1", "beach.jpg", AttachmentKind::image, true, false), "photo", "none"},
        {summary("a2", "lease.pdf", AttachmentKind::file, false, true), "doc", "downloading"},
        {summary("a3", "memo.m4a", AttachmentKind::audio, false, false), "waveform", "absent"},
        {summary("a4", "plan.pdf", AttachmentKind::file, true, true), "doc", "downloading"},
    };
    std::vector<AttachmentSummary> all;
    for (const Case& c : cases) all.push_back(c.file);
    ThoughtFiles& files = filesOf(all);
    ASSERT_EQ(files.chips().size(), cases.size());
    // Chips are matched to cases by position, so this also checks that the chips keep the order of
    // the list.
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.file.filename);
        ThoughtFileChip& chip = *files.chips()[index];
        const QString name = QString::fromStdString(c.file.filename);
        EXPECT_EQ(chip.kindView().icon(), c.icon);
        EXPECT_EQ(chip.nameLabel().text(), name);
        EXPECT_EQ(readingOf(chip).name, QStringLiteral("Open ") + name);
        EXPECT_EQ(readingOf(chip).role, QAccessible::Button);
        EXPECT_EQ(chip.toolTip(), plainToolTip(QStringLiteral("Open ") + name));
        const std::string mark = c.mark;
        // Null when the file is simply here. The two comparisons below then tell the other marks
        // apart by their type.
        QWidget* shown = chip.availabilityMark();
        EXPECT_EQ(shown == nullptr, mark == "none");
        EXPECT_EQ(dynamic_cast<DownloadingMark*>(shown) != nullptr, mark == "downloading");
        if (mark == "downloading") {
            EXPECT_EQ(shown->toolTip(), plainToolTip(QStringLiteral("Downloading")));
            EXPECT_EQ(readingOf(*shown).role, QAccessible::ProgressBar);
            auto& downloading = dynamic_cast<DownloadingMark&>(*shown);
            EXPECT_TRUE(downloading.isTurning());
            // The setting is shared by the whole process, so it is put back before the next case.
            // The mark has to follow it while on screen, in both directions, without being built
            // again.
            ReduceMotion::setOn(true);
            EXPECT_FALSE(downloading.isTurning()) << "it stands still with reduce motion on";
            ReduceMotion::setOn(false);
            EXPECT_TRUE(downloading.isTurning());
        }
        if (mark == "absent") {
            ASSERT_NE(dynamic_cast<SymbolView*>(shown), nullptr);
            // The static cast relies on the assertion just above, which has already shown the mark
            // to be a SymbolView.
            EXPECT_EQ(static_cast<SymbolView*>(shown)->icon(), QStringLiteral("arrow.down.circle"));
            EXPECT_EQ(shown->toolTip(), plainToolTip(QStringLiteral("Not on this computer yet. Click to download.")));
            EXPECT_EQ(readingOf(*shown).name, QStringLiteral("Not on this computer yet"));
        }
        EXPECT_EQ(chip.playButton() != nullptr, c.file.canPlay);
        if (SymbolButton* play = chip.playButton()) {
            EXPECT_EQ(readingOf(*play).name, QStringLiteral("Play"));
            EXPECT_EQ(play->toolTip(), plainToolTip(QStringLiteral("Play the recording")));
        }
    }
    // This call destroys the list that `files` refers to, which is why the next line goes through
    // `files_`.
    EXPECT_EQ(filesOf({}).chips().size(), 0u);
    EXPECT_EQ(files_->heightForWidth(600), 0) << "no files, nothing shown";
}

TEST_F(ThoughtFilesTest, AClickOpensTheFileHereAndPlayPlaysTheRecordingWithoutOpeningIt) {
    const Note thought = seedNote("Trip notes");
    const std::string report = attach(thought.id, "report.pdf", "application/pdf", true);
    const std::string memo = attach(thought.id, "memo.m4a", "audio/mp4", true);
    // The entries come from the model here, not from `summary`, so their ids lead back to the
    // sealed rows that a click has to open.
    ThoughtFiles& files = filesOf(model().attachmentSummaries(thought.id));
    ASSERT_EQ(files.chips().size(), 2u);

    // The Play button sits inside the chip, and a click on the chip opens the file. The click must
    // therefore stop at the button, which the empty list of opened files confirms.
    click(files.chip(memo)->playButton());
    ASSERT_TRUE(waitFor([&] { return !player().played.empty(); }));
    EXPECT_EQ(player().played.front().filename, "memo.m4a");
    EXPECT_TRUE(openedFiles().empty()) << "Play opens nothing";

    // On the name, well away from the middle, and by the accessible action.
    ThoughtFileChip& chip = *files.chip(report);
    // The click goes to the label, a child of the chip, so it shows that the name passes the click
    // on to its chip.
    QTest::mouseClick(&chip.nameLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(waitFor([&] { return openedFiles() == std::vector<std::string>{"report.pdf"}; }));
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(&chip)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(ThoughtFileChip::openAction));
    actions->doAction(ThoughtFileChip::openAction);
    // Two, because the opening from the mouse click is still in the recorded calls.
    EXPECT_TRUE(waitFor([&] { return openedFiles().size() == 2; }));
    EXPECT_EQ(model().errorMessage.get(), std::nullopt);
}

TEST_F(ThoughtFilesTest, AFileOnItsWayOrOnlyOnADownServiceGetsTheModelsWordAndNothingHangs) {
    const Note thought = seedNote("Trip notes");
    const std::string lease = attach(thought.id, "lease.pdf", "application/pdf", false);
    // Added once `attach` has stored the blob and before the first click, so the row and the blob
    // exist and what fails is the fetch.
    fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync/blobs").count(1000).dropBefore());

    // The id is put among the loading files by hand. No download is running, so the state cannot
    // end by itself while the test looks at it.
    model().filesLoading.modify([&](auto& ids) { ids.insert(lease); });
    ThoughtFiles& files = filesOf(model().attachmentSummaries(thought.id));
    ASSERT_NE(dynamic_cast<DownloadingMark*>(files.chip(lease)->availabilityMark()), nullptr);
    click(files.chip(lease));
    // Checked without waiting: the refusal has to come from the click itself, with nothing fetched
    // first.
    EXPECT_EQ(model().errorMessage.get(), AppModel::fileStillDownloadingText);

    // The old message is cleared so that the one awaited below can only come from the second
    // click. The list works from the entries it was given, so it also needs fresh ones once the
    // file is no longer loading.
    model().errorMessage.set(std::nullopt);
    model().filesLoading.modify([&](auto& ids) { ids.erase(lease); });
    files.setFiles(model().attachmentSummaries(thought.id));
    ASSERT_NE(dynamic_cast<SymbolView*>(files.chip(lease)->availabilityMark()), nullptr);
    click(files.chip(lease));
    // This answer comes after a failed attempt at the service, so it is waited for, unlike the
    // first.
    EXPECT_TRUE(waitFor([&] { return model().errorMessage.get() == AppModel::fileNotHereText; }));
    EXPECT_TRUE(model().filesLoading->empty()) << "the failed download is over";
    EXPECT_TRUE(openedFiles().empty());
}

TEST_F(ThoughtFilesTest, ALongOrRightToLeftNameStaysOnOneLineWithinItsWidth) {
    // One name is 10,004 characters with no space to break at. The other mixes directions,
    // right-to-left words with a left-to-right ".pdf" at the end.
    const std::vector<std::string> names{std::string(10'000, 'x') + ".pdf",
                                         "\u05D3\u05D5\u05D7 \u05E9\u05E0\u05EA\u05D9 \u05DC\u05E9\u05E0\u05EA "
                                         "\u05D4\u05DB\u05E1\u05E4\u05D9\u05DD \u05D4\u05D0\u05D7\u05E8\u05D5\u05E0"
                                         "\u05D4 \u05E9\u05DC \u05D4\u05DE\u05E9\u05E4\u05D7\u05D4.pdf"};
    for (const std::string& name : names) {
        // Only the start of the name goes into the trace, or a failure would print thousands of
        // letters.
        SCOPED_TRACE(name.substr(0, 20));
        ThoughtFiles& files = filesOf({summary("a1", name, AttachmentKind::file, true, false)});
        ThoughtFileChip& chip = *files.chips().front();
        EXPECT_LE(chip.nameLabel().width(), ThoughtFileChip::nameWidth);
        EXPECT_EQ(chip.nameLabel().visibleLines().size(), 1);
        // Shows that the name really was too long for its room. Without this, a short name would
        // meet the width limits above and prove nothing.
        EXPECT_TRUE(chip.nameLabel().isTruncated());
        // The 100 beyond the name's width leaves room for the rest of the chip, such as its icon
        // and margins.
        EXPECT_LE(chip.width(), ThoughtFileChip::nameWidth + 100) << "the chip does not grow with the name";
        // A screen reader still gets the full name, although the label shows part of it.
        EXPECT_EQ(readingOf(chip).name, QStringLiteral("Open ") + QString::fromStdString(name));
    }
}

TEST_F(ThoughtFilesTest, AListThatChangesUnderAPressedChip) {
    const Note thought = seedNote("Trip notes");
    const std::string report = attach(thought.id, "report.pdf", "application/pdf", true);
    const std::string other = attach(thought.id, "other.pdf", "application/pdf", true);
    // In the order of attaching: `both[0]` is the report and `both[1]` the other file. The swaps
    // below depend on that.
    const std::vector<AttachmentSummary> both = model().attachmentSummaries(thought.id);

    SCOPED_TRACE("the pressed chip stays: updated in place, its click opens it");
    ThoughtFiles& files = filesOf(both);
    ThoughtFileChip* pressed = files.chip(report);
    // Press and release are sent apart, so that the list can change between them as it would
    // during a slow click.
    QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
    // The order is swapped and the report renamed, so its chip must move to the end and change its
    // text while it is held down.
    std::vector<AttachmentSummary> changed{both[1], both[0]};
    changed[1].filename = "report (final).pdf";
    files.setFiles(changed);
    // The same pointer, not just an equal chip: a replacement would never have seen the press, and
    // the release would open nothing.
    EXPECT_EQ(files.chip(report), pressed);
    EXPECT_EQ(files.chips().back(), pressed);
    QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
    // Still "report.pdf", because only the entry given to the list was renamed. The model finds
    // the file by its id and takes the name from its own row.
    EXPECT_TRUE(waitFor([&] { return openedFiles() == std::vector<std::string>{"report.pdf"}; }));

    // The first trace is still in scope, so a failure from here on prints both.
    SCOPED_TRACE("the pressed chip goes: nothing opens");
    pressed = files.chip(other);
    QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
    files.setFiles({both[0]});
    EXPECT_EQ(files.chip(other), nullptr);
    // The chip has left the list, but the pointer is used here and for the release below. It must
    // therefore live on, hidden, until the event loop runs again.
    EXPECT_FALSE(pressed->isVisible());
    QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
    settle();
    // Gives an opening that was only delayed the time to show up before the count. The one opening
    // counted is that of the first half.
    advance(std::chrono::seconds(1));
    EXPECT_EQ(openedFiles().size(), 1u);
}

TEST_F(ThoughtFilesTest, FiveHundredFilesKeepTheirChipsAcrossAChange) {
    std::vector<AttachmentSummary> many;
    for (int index = 0; index < 500; ++index) {
        // The remainder by three spreads the states: file 0 is here, file 1 is downloading, file 2
        // is neither, file 3 is here again. The change below thus has each kind of mark to remove.
        many.push_back(summary("att-" + std::to_string(index), "scan " + std::to_string(index) + ".jpg",
                               AttachmentKind::image, index % 3 == 0, index % 3 == 1));
    }
    ThoughtFiles& files = filesOf(many);
    ASSERT_EQ(files.chips().size(), 500u);
    // A copy of the pointers, since the list's own vector may change in `setFiles`.
    const std::vector<ThoughtFileChip*> before = files.chips();
    for (AttachmentSummary& file : many) {
        file.onThisMac = true;
        file.downloading = false;
    }
    files.setFiles(many);
    // Equal pointers in equal order: entries with known ids update their chips, and none of the
    // 500 is built again.
    EXPECT_EQ(files.chips(), before);
    for (ThoughtFileChip* chip : files.chips()) EXPECT_EQ(chip->availabilityMark(), nullptr);
    // More than ten chip heights at a width of 600 cannot be a single line.
    EXPECT_GT(files.heightForWidth(600), files.chips().front()->height() * 10) << "the chips wrap onto lines";
}

}  // namespace thought_files_tests
}  // namespace vevu
