// The main window's read side: the note list of each section with the own
// and the shared brains, the feed sort and its write, and the search.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "support/AppModelFixture.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace feed_and_search_tests {

using Kind = WindowSection::Kind;

// Checks what the main window reads: which notes a section lists and in what order, what a search
// finds, and how a changed sort is stored. The feed tests share a small vault of two own and three
// shared notes, whose creation times decide the expected orders; a test changes the section, sort,
// pins or query and compares the ids of the new list. Shared notes are held apart from the own
// ones and join them only in some sections. The write of the sort is checked first as a plain step
// from one snapshot to the next, then through the queue of a synced model.
Note feedNote(std::string id, std::string brainId, double createdAt, std::string text = "") {
    Note note = fixtures::blankNote(std::move(id));
    note.brainId = std::move(brainId);
    // Copied here and moved on the next line; the other way round the title would be taken from a
    // moved-from string.
    note.title = text;
    note.plainText = std::move(text);
    note.createdAt = createdAt;
    note.updatedAt = createdAt;
    return note;
}

StoredAttachment fileOf(std::string noteId, std::int64_t size) {
    StoredAttachment attachment;
    // Has to be built before noteId is moved away below. The size is part of the id, so two files
    // of one note, such as 60 and 30 for note-a, stay apart.
    attachment.id = "att-" + noteId + "-" + std::to_string(size);
    attachment.noteId = std::move(noteId);
    attachment.size = size;
    return attachment;
}

std::vector<std::string> idsOf(const std::vector<Note>& list) {
    std::vector<std::string> ids;
    for (const Note& note : list) ids.push_back(note.id);
    return ids;
}

std::vector<std::string> hitIds(const std::vector<NoteSearchHit>& hits) {
    std::vector<std::string> ids;
    for (const NoteSearchHit& hit : hits) ids.push_back(hit.id());
    return ids;
}

// One own brain "b1" with notes a (oldest) and b, and an opened shared brain
// "s1" whose notes x and y are newer than both; y is archived.
class FeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        Brain own;
        own.id = "b1";
        own.name = "Work";
        model->brains.set({own});
        model->notes.set(
            {feedNote("note-a", "b1", 1000, "plan the trip"), feedNote("note-b", "b1", 2000, "groceries")});
        SharedBrainContents shared;
        shared.id = "s1";
        shared.name = "Family";
        Note archived = feedNote("note-y", "s1", 4000, "old plan");
        archived.archivedAt = 5000;
        // A pin set in the shared brain itself. The shared section must not pass it on: the flags
        // expected there say false for this note.
        archived.pinned = true;
        // The brain's order x, y, z differs from the order of creation (z 500, x 3000, y 4000) in
        // both directions, so a list left as it is can be told from a sorted one.
        shared.notes = {feedNote("note-x", "s1", 3000, "plan the party"), archived, feedNote("note-z", "s1", 500)};
        shared.attachments = {fileOf("note-x", 100)};
        model->sharedBrains.set({shared});
    }

    // Changes the loaded snapshot directly, without the write that setFeedSort queues. An empty
    // value stands for no stored sort, which lists the newest first.
    void setSort(std::optional<FeedSort> sort) {
        model->remoteSnapshot.modify([&](VaultSnapshot& snapshot) { snapshot.settings.feedSort = sort; });
    }
    void setPins(std::vector<std::string> pins) {
        model->remoteSnapshot.modify([&](VaultSnapshot& snapshot) { snapshot.settings.pinnedNoteIds = pins; });
    }

    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
};

TEST_F(FeedTest, ASharedSectionShowsItsBrainWithThePersonalPinsFirstAndNoSortOrArchiveFilter) {
    // By title "old plan" (y) would come before "plan the party" (x). The list below has x first,
    // so the sort had no effect.
    setSort(FeedSort::title);
    setPins({"note-z", "note-y"});
    model->setWindowSection(WindowSection::of(Kind::shared, "s1"));

    const std::vector<Note> shown = model->feedNotes();
    // z is pinned and live; y is in the pin list but archived: unpinned, in
    // the brain's order among the rest.
    EXPECT_EQ(idsOf(shown), (std::vector<std::string>{"note-z", "note-x", "note-y"}));
    // Compared as optionals: a note that is not pinned must carry false, not an empty value.
    std::vector<std::optional<bool>> pins;
    for (const Note& note : shown) pins.push_back(note.pinned);
    EXPECT_EQ(pins, (std::vector<std::optional<bool>>{true, false, false}));

    // A section whose brain is not open gives an empty list and does not fall back to the own
    // notes.
    model->setWindowSection(WindowSection::of(Kind::shared, "s-unknown"));
    EXPECT_EQ(model->feedNotes(), std::vector<Note>{});
}

TEST_F(FeedTest, SharedLiveNotesJoinTheStreamOnlyUnderItsSort) {
    struct Case {
        WindowSection section;
        std::optional<FeedSort> sort;
        std::vector<std::string> expected;
    };
    // Without a stored sort the stream runs from the newest: x 3000, b 2000, a 1000, z 500. The
    // brain, today and archived rows hold no shared note, so the archived y is missing even from
    // the archive.
    const std::vector<Case> cases = {
        {WindowSection::of(Kind::stream), std::nullopt, {"note-x", "note-b", "note-a", "note-z"}},
        {WindowSection::of(Kind::stream), FeedSort::oldest, {"note-z", "note-a", "note-b", "note-x"}},
        {WindowSection::of(Kind::brain, "b1"), std::nullopt, {"note-b", "note-a"}},
        {WindowSection::of(Kind::today), FeedSort::oldest, {"note-a", "note-b"}},
        {WindowSection::of(Kind::archived), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.section.kind));
        setSort(c.sort);
        model->setWindowSection(c.section);
        EXPECT_EQ(idsOf(model->feedNotes()), c.expected);
    }
    // Without a section or a sort the live shared notes keep their brain's order, with y left out.
    EXPECT_EQ(idsOf(model->sharedLiveNotes()), (std::vector<std::string>{"note-x", "note-z"}));
}

TEST_F(FeedTest, TheLargestSortCountsSharedFilesInTheStream) {
    model->remoteSnapshot.modify([](VaultSnapshot& snapshot) {
        snapshot.attachments =
            RowList<StoredAttachment>({fileOf("note-a", 60), fileOf("note-a", 30), fileOf("note-b", 50)});
    });
    setSort(FeedSort::largest);
    // x can stand first only if its file of 100 from the shared brain is counted: note-a has files
    // of 60 and 30, note-b one of 50 and note-z none.
    EXPECT_EQ(idsOf(model->feedNotes()), (std::vector<std::string>{"note-x", "note-a", "note-b", "note-z"}));
    model->setWindowSection(WindowSection::of(Kind::brain, "b1"));
    EXPECT_EQ(idsOf(model->feedNotes()), (std::vector<std::string>{"note-a", "note-b"}));
}

TEST_F(FeedTest, TheKeptListFollowsEveryInputAndPointsIntoTheOwnNotes) {
    // Used only before the first change below, as it refers to the list the model keeps for its
    // present inputs.
    const AppModel::FeedList& first = model->feedList();
    ASSERT_EQ(first.size(), 4U);
    EXPECT_EQ(first.ownCount, 2U);
    // Position 1 is note-b, the second newest after x. The addresses are compared because at()
    // hands out the element of the vector passed in, so what it returns is good only until that
    // vector changes.
    EXPECT_EQ(&first.at(1, model->notes.get()), &model->notes->at(1));  // note-b, not a copy

    setSort(FeedSort::oldest);
    EXPECT_EQ(idsOf(model->feedNotes()).front(), "note-z");
    // Created at 100, before z's 500, so oldest first puts it in front.
    model->notes.modify([](std::vector<Note>& notes) { notes.push_back(feedNote("note-c", "b1", 100)); });
    EXPECT_EQ(idsOf(model->feedNotes()).front(), "note-c");
    model->sharedBrains.set({});
    // With the shared brain gone the own notes remain, by age: c 100, a 1000, b 2000.
    EXPECT_EQ(idsOf(model->feedNotes()), (std::vector<std::string>{"note-c", "note-a", "note-b"}));
    Brain other;
    other.id = "b2";
    model->brains.modify([&](std::vector<Brain>& brains) { brains.push_back(other); });
    model->setWindowSection(WindowSection::of(Kind::brain, "b2"));
    EXPECT_EQ(model->feedNotes(), std::vector<Note>{});
    // The front is still note-a, since note-c was appended. Moving it to the selected brain must
    // refresh the list although the section stays the same.
    model->notes.modify([](std::vector<Note>& notes) { notes.front().brainId = "b2"; });
    EXPECT_EQ(idsOf(model->feedNotes()), std::vector<std::string>{"note-a"});
}

TEST_F(FeedTest, SearchingNeedsAQueryOutsideTheTodos) {
    struct Case {
        Kind section;
        std::string query;
        bool searching;
    };
    const Case cases[] = {
        {Kind::stream, "", false},    {Kind::stream, "  \n\t ", false}, {Kind::stream, " plan ", true},
        {Kind::todos, "plan", false}, {Kind::awaits, "plan", true},     {Kind::shared, "\u00A0x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        model->setWindowSection(WindowSection::of(c.section));
        model->setSearchQuery(c.query);
        EXPECT_EQ(model->isSearching(), c.searching);
    }
}

TEST_F(FeedTest, TheSearchTakesSharedNotesOnlyAmongTheLiveOnesOutsideABrain) {
    Note archivedOwn = feedNote("note-old", "b1", 10, "plan from last year");
    archivedOwn.archivedAt = 20;
    model->notes.modify([&](std::vector<Note>& notes) { notes.push_back(archivedOwn); });
    Brain other;
    other.id = "b2";
    model->brains.modify([&](std::vector<Brain>& brains) { brains.push_back(other); });
    model->notes.modify(
        [](std::vector<Note>& notes) { notes.push_back(feedNote("note-elsewhere", "b2", 30, "plan b")); });
    // The blanks around the word must be dropped for matching: "plan the trip" does not contain "
    // plan ".
    model->setSearchQuery("  plan ");

    struct Case {
        WindowSection section;
        bool archived;
        std::vector<std::string> expected;
    };
    // note-y ("old plan") is in no row: it is archived, so the live search passes over it, and the
    // archive search takes own notes only. A selected own brain narrows the live search to its
    // notes; a shared section does not narrow it and finds the same as the stream.
    const std::vector<Case> cases = {
        {WindowSection::of(Kind::stream), false, {"note-a", "note-elsewhere", "note-x"}},
        {WindowSection::of(Kind::stream), true, {"note-old"}},
        {WindowSection::of(Kind::brain, "b1"), false, {"note-a"}},
        // The archive ignores the selected brain.
        {WindowSection::of(Kind::brain, "b2"), true, {"note-old"}},
        {WindowSection::of(Kind::shared, "s1"), false, {"note-a", "note-elsewhere", "note-x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.section.kind) * 10 + (c.archived ? 1 : 0));
        model->setWindowSection(c.section);
        EXPECT_EQ(hitIds(model->searchHits(c.archived)), c.expected);
    }
}

TEST_F(FeedTest, ASharedNoteIsFoundByItsBrainsTagAndFile) {
    Tag sharedTag;
    sharedTag.id = "tag-s";
    sharedTag.name = "Holidays";
    model->sharedBrains.modify([&](std::vector<SharedBrainContents>& brains) {
        brains.front().tags = {sharedTag};
        // Position 2 is note-z, which has no text of its own, so only the tag can lead to it.
        brains.front().notes.at(2).tagIds = {"tag-s"};
        // The word is in the file's name and not in the text of note-x, "plan the party".
        brains.front().searchFiles = {SearchFile{"att-1", "note-x", "invitations.pdf"}};
    });
    model->setSearchQuery("holidays");
    EXPECT_EQ(hitIds(model->searchHits(false)), std::vector<std::string>{"note-z"});
    model->setSearchQuery("invitations");
    EXPECT_EQ(hitIds(model->searchHits(false)), std::vector<std::string>{"note-x"});
    // The file still matches, but note-x is live and so has no place among the archived hits.
    EXPECT_EQ(hitIds(model->searchHits(true)), std::vector<std::string>{});
}

TEST_F(FeedTest, TodosAreFilteredByTheQueryAndTheirChecklists) {
    const Todo milk = fixtures::openTodo("todo-1", "Buy milk");
    const Todo call = fixtures::openTodo("todo-2", "Call Ana");
    TodoItem item;
    item.id = "item-1";
    item.title = "oat milk";
    model->todoItems.set({{"todo-2", {item}}});
    model->setSearchQuery("MILK");
    std::vector<std::string> found;
    for (const Todo& todo : model->todoSearchResults({milk, call})) found.push_back(todo.id);
    EXPECT_EQ(found, (std::vector<std::string>{"todo-1", "todo-2"}));
    model->setSearchQuery("ana");
    EXPECT_EQ(model->todoSearchResults({milk, call}).size(), 1U);
}

TEST(FeedSortEditTest, TheSortIsStampedOnlyWhenItChanges) {
    // The fraction shows that the stamp is cut to whole milliseconds: 1'750'000'000'123, not
    // ...124.
    constexpr double now = 1'750'000'000'123.9;
    struct Case {
        const char* name;
        std::optional<std::string> stored;  // the setting as read from JSON
        FeedSort sort;
        bool writes;
    };
    // An absent sort and an unknown text both count as newest. Choosing newest then writes
    // nothing, while largest and edited do.
    const Case cases[] = {
        {"absent, newest", std::nullopt, FeedSort::newest, false},
        {"absent, largest", std::nullopt, FeedSort::largest, true},
        {"title, title", "\"title\"", FeedSort::title, false},
        {"title, oldest", "\"title\"", FeedSort::oldest, true},
        {"unknown text, newest", "\"popular\"", FeedSort::newest, false},
        {"unknown text, edited", "\"popular\"", FeedSort::edited, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaultSnapshot snapshot;
        std::string settings = R"({"prefsUpdatedAt":{"feedView":5,"feedSort":9}})";
        // Two stamps are given, so that the edit can be seen to replace the 9 of feedSort and
        // leave the 5 of feedView alone.
        if (c.stored) settings = R"({"feedSort":)" + *c.stored + R"(,"prefsUpdatedAt":{"feedView":5,"feedSort":9}})";
        snapshot.settings = SnapshotSettings::fromJSON(JSONValue::parse(settings));
        const std::optional<VaultSnapshot> edited = AppModel::feedSortChange(snapshot, now, c.sort);
        ASSERT_EQ(edited.has_value(), c.writes);
        if (!edited) continue;
        EXPECT_EQ(edited->settings.feedSort.value(), std::optional(c.sort));
        // The unknown text, such as "popular", must not live on beside the newly chosen value.
        EXPECT_EQ(edited->settings.feedSort.keptText(), std::nullopt);
        EXPECT_EQ(edited->settings.prefsUpdatedAt,
                  (std::map<std::string, double>{{"feedView", 5}, {"feedSort", 1'750'000'000'123}}));
    }
}

class FeedSortSetterTest : public fixtures::SyncedModelTest {};

TEST_F(FeedSortSetterTest, AChangedSortIsWrittenOnceAndTheSameSortWritesNothing) {
    seedVault();
    fixtures::SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // Queued back to back: the second is judged on the first's result.
    const auto first = async::spawn(device.parts->rt.runtime, model.setFeedSort(FeedSort::title));
    const auto again = async::spawn(device.parts->rt.runtime, model.setFeedSort(FeedSort::title));
    ASSERT_TRUE(device.parts->rt.runUntilDone(again));
    ASSERT_TRUE(first.done());
    EXPECT_EQ(model.remoteSnapshot->settings.feedSort.value(), std::optional(FeedSort::title));
    // A copy, so that the comparison at the end is with the stamps as they were before the third
    // call.
    const std::map<std::string, double> stamps = model.remoteSnapshot->settings.prefsUpdatedAt.value();
    EXPECT_TRUE(stamps.contains("feedSort"));

    // A second device started on the same vault reads the sort too, so the write has left the
    // first one.
    fixtures::SyncedDevice other = startDevice();
    EXPECT_EQ(other.model->remoteSnapshot->settings.feedSort.value(), std::optional(FeedSort::title));

    // Both marks are taken before the repeated call, which must neither save locally nor send a
    // request.
    const std::size_t saves = device.local().saved.size();
    const std::uint64_t marker = lastRequest();
    device.parts->rt.run(model.setFeedSort(FeedSort::title));
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(requestLines(marker), std::vector<std::string>{});
    EXPECT_EQ(model.remoteSnapshot->settings.prefsUpdatedAt, std::optional(stamps));
}

}  // namespace feed_and_search_tests
}  // namespace vevu
