// The read-only detail of a thought through real widgets: its title, dated
// line in two locales, chips, text and files, Play reaching the model's
// player, and a page kept in place while it changes.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RecentScreenFixture.hpp"
#include "Vevu/composer/AttachmentRow.hpp"
#include "Vevu/composer/ThoughtDetailText.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TokenChip.hpp"
#include "support/WidgetProbe.hpp"

namespace vevu {
namespace thought_detail_tests {

// Puts a thought into the model, selects it and reads the page that the recent screen shows for
// it. The screen is made on first use and reads the fixture's now and calendar through a callback,
// so a test can change either one and open the thought again to see the page follow.
class ThoughtDetailTest : public fixtures::RecentScreenTest {
protected:
    // Replaces all notes with this one. A failed check here leaves only this helper, and the test
    // that called it goes on.
    void open(const Note& note) {
        model->notes.set({note});
        model->selectNote(note.id);
        // Brings the screen up to date at once, without turning the event loop.
        screen().evaluate();
        ASSERT_EQ(screen().page(), RecentHomeScreen::Page::detail);
    }
    [[nodiscard]] ThoughtDetail& detail() { return screen().detail(); }
    [[nodiscard]] AttachmentRow& fileRow(const std::string& id) {
        auto* row = detail().files().rowAs<AttachmentRow>(id);
        // A missing row throws, which fails the test with the id in the message instead of going
        // through a null pointer.
        if (row == nullptr) throw std::runtime_error("no file row " + id);
        return *row;
    }
    // The accessible names rather than the drawn text, since they also say the kind of chip, as in
    // "Tag home".
    [[nodiscard]] std::vector<std::string> chipTexts() {
        std::vector<std::string> texts;
        for (const TokenChip* chip : detail().chips()) {
            // The probe takes a widget that is not const, while the page hands out const chips;
            // only the name is read.
            texts.push_back(fixtures::readAccessible(*const_cast<TokenChip*>(chip)).name.toStdString());
        }
        return texts;
    }
};

TEST_F(ThoughtDetailTest, TheTitleDatedLineChipsAndTextOfAThought) {
    model->brains.set({Brain::personal("brain-work", "Work", "#2A9D8F", std::nullopt, std::nullopt, 0)});
    model->tags.set({tag("t1", "plans"), tag("t2", "home")});
    model->mentionPeople.set({MentionPerson{"person-1", "Ana"}, MentionPerson{"person-2", "Bo"}});
    // 90 seconds show as 2m, so the age is rounded rather than cut down. The text opens with the
    // title as its own line, which the page leaves out below.
    Note note = thought("note-1", "Lease", nowAtStart - 90'000, "Lease\ncall Ana about the lease");
    note.brainId = "brain-work";
    // Tags and people are given in the reverse of the catalog's order, and person-9 is in no
    // catalog. The chips must come out in the catalog's order with the unknown person skipped.
    note.tagIds = {"t2", "t1"};
    note.personIds = {"person-2", "person-9", "person-1"};
    note.datedAt = fixtures::localMs(2026, 3, 5, 12, 0, -5);
    note.pinned = true;
    open(note);

    EXPECT_EQ(detail().title().text(), "Lease");
    EXPECT_TRUE(detail().title().textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_EQ(detail().datedLine().text(), "2m ago \u00B7 dated Mar 5 \u00B7 pinned");
    EXPECT_EQ(chipTexts(), (std::vector<std::string>{"Brain Work", "Tag plans", "Tag home", "Person Ana", "Person Bo"}))
        << "the brain, then tags and people in the catalog's order";
    for (const TokenChip* chip : detail().chips()) EXPECT_FALSE(chip->isSelected());
    EXPECT_EQ(detail().text().text(), "call Ana about the lease");
    EXPECT_FALSE(detail().text().isHidden());
    EXPECT_FALSE(detail().showsFiles());
    EXPECT_EQ(detail().backButton().label(), "Recent");
}

TEST_F(ThoughtDetailTest, AnUntitledUnpinnedThoughtWithAForeignBrainShowsNoBrainChipAndNoRepeatedText) {
    model->brains.set({Brain::personal("brain-work", "Work", "#2A9D8F", std::nullopt, std::nullopt, 0)});
    // A pin that was never set and one set to false must give the same line, with no word about
    // pinning.
    for (const std::optional<bool> pinned : {std::optional<bool>{}, std::optional<bool>{false}}) {
        Note note = thought("note-1", "", nowAtStart, "");
        // No brain in the model has this id, so there is nothing to name on a chip.
        note.brainId = "brain-elsewhere";
        note.pinned = pinned;
        open(note);
        EXPECT_EQ(detail().title().text(), "Untitled thought");
        EXPECT_EQ(detail().datedLine().text(), "just now");
        EXPECT_EQ(chipTexts(), std::vector<std::string>{});
        EXPECT_TRUE(detail().text().isHidden());
    }
    // Once the line that equals the title is dropped nothing is left, so the text is hidden rather
    // than shown empty.
    Note repeating = thought("note-1", "Buy milk", nowAtStart, "Buy milk");
    open(repeating);
    EXPECT_TRUE(detail().text().isHidden()) << "the text only repeats the title";
}

TEST_F(ThoughtDetailTest, TheDatedDayIsWrittenInTheUsersLocaleAndZone) {
    struct Case {
        std::string locale;
        std::string zone;
        double datedAt;
        std::string line;
    };
    // Noon in UTC is 07:00 in New York and 13:00 in Berlin, so the first two cases share a day and
    // differ only in how it is written.
    const std::vector<Case> cases{
        {"en_US", "America/New_York", fixtures::utcMs(2026, 3, 5, 12), "just now \u00B7 dated Mar 5"},
        {"de_DE", "Europe/Berlin", fixtures::utcMs(2026, 3, 5, 12), "just now \u00B7 dated 5. M\u00E4rz"},
        // 02:00 on the 6th in UTC is still the 5th in New York, already the 6th in Berlin.
        {"en_US", "America/New_York", fixtures::utcMs(2026, 3, 6, 2), "just now \u00B7 dated Mar 5"},
        {"de_DE", "Europe/Berlin", fixtures::utcMs(2026, 3, 6, 2), "just now \u00B7 dated 6. M\u00E4rz"},
    };
    for (const Case& c : cases) {
        // The first two cases open identical notes, so the second line can change only if the page
        // reads the calendar again.
        calendar = time::Calendar(c.zone, 2, c.locale);
        Note note = thought("note-1", "Lease", nowAtStart);
        note.datedAt = c.datedAt;
        open(note);
        EXPECT_EQ(detail().datedLine().text().toStdString(), c.line) << c.locale << " " << c.datedAt;
    }
    // A week on, the age itself is the locale's day.
    calendar = time::Calendar("Europe/Berlin", 2, "de_DE");
    // Eight days in milliseconds. The thought was made at 15:00 on 16 December in Berlin, and that
    // day stands in place of an age. It has no dated day, so nothing follows.
    now = nowAtStart + 8 * 86'400'000.0;
    open(thought("note-1", "Lease", nowAtStart));
    EXPECT_EQ(detail().datedLine().text().toStdString(), "16. Dez.");
}

TEST_F(ThoughtDetailTest, FilesAndRecordingsAreListedAndPlayGoesThroughTheModel) {
    // The last file belongs to another thought and must not appear. Only the memo has a transcript
    // and a length, 7000 milliseconds, shown as 0:07.
    unlockWith({
        file("att-photo", "note-1", "photo.png", "image/png"),
        file("att-doc", "note-1", "report.pdf", "application/pdf"),
        file("att-memo", "note-1", "memo.m4a", "audio/mp4", "call Ana back", 7000),
        file("att-other", "note-2", "elsewhere.pdf", "application/pdf"),
    });
    open(thought("note-1", "Lease", nowAtStart));
    ASSERT_TRUE(detail().showsFiles());
    const std::vector<std::string> ids = detail().files().keys();
    // Stops here on a wrong count, since the divider check below takes the last id.
    ASSERT_EQ(ids.size(), 3u);

    struct Expected {
        std::string id;
        std::string title;
        std::string icon;
        bool plays;
        std::optional<std::string> transcript;
    };
    // A recording of known length is titled by that length and gets a Play button; the other files
    // show their name and size, 4 B for the four bytes that file() seals.
    const std::vector<Expected> expected{
        {"att-photo", "photo.png \u00B7 4 B", "photo", false, std::nullopt},
        {"att-doc", "report.pdf \u00B7 4 B", "doc", false, std::nullopt},
        {"att-memo", "Recording \u00B7 0:07", "waveform", true, "call Ana back"},
    };
    for (const Expected& e : expected) {
        AttachmentRow& row = fileRow(e.id);
        EXPECT_EQ(row.titleText().toStdString(), e.title) << e.id;
        EXPECT_EQ(row.iconName().toStdString(), e.icon) << e.id;
        EXPECT_EQ(row.playButton() != nullptr, e.plays) << e.id;
        EXPECT_EQ(row.transcript().isHidden(), !e.transcript.has_value()) << e.id;
        if (e.transcript) {
            EXPECT_EQ(row.transcript().text().toStdString(), *e.transcript);
        }
        // Each row but the last has a divider below it.
        EXPECT_EQ(row.hasDividerBelow(), e.id != ids.back()) << e.id;
    }

    ASSERT_TRUE(fixtures::showAndWait(screen()));
    QTest::mouseClick(fileRow("att-memo").playButton(), Qt::LeftButton);
    // The click may return before the player is reached, so each round of the wait drains the
    // runtime's pending work, for at most 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            parts.rt.drain();
            return !player().played.empty();
        },
        5000));
    ASSERT_EQ(player().played.size(), 1u);
    EXPECT_EQ(player().played[0].filename, "memo.m4a");
    // The clear bytes that file() sealed, so the attachment was opened with the model's key on its
    // way to the player.
    EXPECT_EQ(player().played[0].data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(ThoughtDetailTest, AChangeOfTheThoughtUpdatesThePageInPlace) {
    unlockWith({file("att-doc", "note-1", "report.pdf", "application/pdf")});
    open(thought("note-1", "Lease", nowAtStart, "first text"));
    // The addresses are kept to show that the change reuses these widgets instead of building new
    // ones.
    AttachmentRow* kept = &fileRow("att-doc");
    const ThoughtDetailText* text = &detail().text();

    // The selection is not touched: the open page has to follow the changed note by itself once
    // the event loop turns.
    model->notes.set({thought("note-1", "Lease renewed", nowAtStart, "second text")});
    // The document is sealed afresh under the same id, and its row is still expected to be the
    // same one.
    unlockWith({file("att-doc", "note-1", "report.pdf", "application/pdf"),
                file("att-memo", "note-1", "memo.m4a", "audio/mp4", std::nullopt, std::nullopt)});
    settle();
    EXPECT_EQ(detail().title().text(), "Lease renewed");
    EXPECT_EQ(&detail().text(), text);
    EXPECT_EQ(detail().text().text(), "second text");
    EXPECT_EQ(&fileRow("att-doc"), kept) << "the same row";
    // Without a length the audio file falls back to its name and size.
    EXPECT_EQ(fileRow("att-memo").titleText().toStdString(), "memo.m4a \u00B7 4 B") << "a recording of unknown length";
    // The kept row was the last one and now has the memo after it, so it must gain a divider.
    EXPECT_TRUE(kept->hasDividerBelow());
    EXPECT_FALSE(fileRow("att-memo").hasDividerBelow());
}

}  // namespace thought_detail_tests
}  // namespace vevu
