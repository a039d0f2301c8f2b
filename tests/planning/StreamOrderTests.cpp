// The stream's notes: which notes each scope shows, pinned notes first, and
// the five feed sorts with their ties; the archive by archive time.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "StreamTestSupport.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "planning/StreamFeed.hpp"
#include "support/BrainFixtures.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::brainNamed;
using fixtures::ids;
using fixtures::kWednesday10;
using fixtures::stream::note;

// Feeds small hand-built note lists to StreamFeed and compares the resulting order of ids. The
// scope, archive, pin and sort tests share one helper, which asks for the notes and for their
// positions with the same arguments, so each of their cases checks both forms. The expected orders
// follow from layered rules: the scope picks the notes, pinned ones lead outside the archive, the
// sort key decides next, and creation date and id settle ties. Attachment sizes are plain input to
// the sorts, and their summing has a test of its own.
constexpr double kDay = 86'400'000.0;

// The chain work, work-q3, q3-launch is three deep, and the scope test puts no note in the middle
// brain. The scope "work" therefore finds n-launch only by walking the whole way down. The team
// brain carries a share id, which the pin test needs.
const std::vector<Brain>& brains() {
    static const std::vector<Brain> list{
        brainNamed("brain-inbox", "Inbox"), brainNamed("work", "Work"), brainNamed("work-q3", "Q3", "work"),
        brainNamed("q3-launch", "Launch", "work-q3"), brainNamed("team", "Team", std::nullopt, "share-1")};
    return list;
}

// t-garden names t-home as its parent, so the scope t-home must also pick up a note tagged with
// t-garden alone.
const std::vector<Tag>& tags() {
    static const std::vector<Tag> list{Tag{"t-home", "home", std::nullopt, std::nullopt, std::nullopt},
                                       Tag{"t-garden", "garden", std::string("t-home"), std::nullopt, std::nullopt},
                                       Tag{"t-other", "other", std::nullopt, std::nullopt, std::nullopt}};
    return list;
}

// The ids of the stream; the positions form must name the same notes.
std::vector<std::string> stream(const std::vector<Note>& notes, const std::optional<StreamScope>& scope,
                                FeedSort sort = FeedSort::newest, const std::vector<std::string>& pins = {},
                                const FileSizes& sizes = {}) {
    // Both calls must receive identical arguments. A parameter added to one and not the other
    // would make the comparison below meaningless.
    const std::vector<std::string> shown = ids(StreamFeed::notes(notes, scope, brains(), tags(), pins, sort, sizes));
    std::vector<std::string> atPositions;
    for (const std::size_t position : StreamFeed::positions(notes, scope, brains(), tags(), pins, sort, sizes)) {
        atPositions.push_back(notes.at(position).id);
    }
    // A mismatch is reported here without stopping, so the caller still compares the returned ids
    // with its own expectation.
    EXPECT_EQ(atPositions, shown);
    return shown;
}

// Creation times fall from 9 to 2 in list order, so under the default newest sort each expected
// list keeps the order above. The habit note is in brain "work" and has the tag t-home, yet no
// scope shows it. The archived note matches the brain, tag and person scopes too, but appears in
// the archive alone.
TEST(StreamOrder, ScopesChooseTheNotes) {
    const std::vector<Note> notes{
        note("n-inbox").created(9),
        note("n-work").brain("work").created(8).people({"p-ana"}),
        note("n-launch").brain("q3-launch").created(7).tags({"t-garden"}),
        note("n-home").created(6).tags({"t-home"}).people({"p-bo", "p-ana"}),
        note("n-other-tag").created(5).tags({"t-other"}),
        note("n-archived").brain("work").created(4).archived(100).tags({"t-home"}).people({"p-ana"}),
        note("n-habit").brain("work").created(3).habit().tags({"t-home"}),
        note("n-empty-habit").created(2).habit(""),  // an empty habit id is no habit
    };
    struct Case {
        const char* name;
        std::optional<StreamScope> scope;
        std::vector<std::string> shown;
    };
    // No scope at all means everything live, while a scope whose brain does not exist gives an
    // empty list and does not fall back to everything.
    const Case cases[] = {
        {"everything live", std::nullopt, {"n-inbox", "n-work", "n-launch", "n-home", "n-other-tag", "n-empty-habit"}},
        {"a brain with every brain below it", StreamScope::brain("work"), {"n-work", "n-launch"}},
        {"a brain at the bottom", StreamScope::brain("q3-launch"), {"n-launch"}},
        {"a tag with its child tags", StreamScope::tag("t-home"), {"n-launch", "n-home"}},
        {"a person", StreamScope::person("p-ana"), {"n-work", "n-home"}},
        {"the archive", StreamScope::archived(), {"n-archived"}},
        {"an unknown brain", StreamScope::brain("gone"), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(stream(notes, c.scope), c.shown) << c.name;
}

// n-pinned comes last because its archive time of 50 is the smallest, although it has both the
// flag and an entry in the pins list. n-habit would lead with 900, but habit notes stay out of the
// archive as well, and n-live was never archived. The tied pair has creation times 1 and 9, so a
// fallback to the newest order would swap it and fail.
TEST(StreamOrder, TheArchiveGoesByArchiveTimeWithoutPins) {
    const std::vector<Note> notes{
        note("n-first").archived(100).created(1),
        note("n-pinned").archived(50).pinned(),
        note("n-latest").archived(300),
        note("n-tie-a").archived(200).created(1),
        note("n-tie-b").archived(200).created(9),
        note("n-habit").archived(900).habit(),
        note("n-live").pinned(),
    };
    // Equal archive times keep their given order, whatever their dates.
    const std::vector<std::string> expected{"n-latest", "n-tie-a", "n-tie-b", "n-first", "n-pinned"};
    // One expected list serves every sort, which shows that the chosen sort has no effect on the
    // archive.
    for (const FeedSort sort : kAllFeedSorts) {
        EXPECT_EQ(stream(notes, StreamScope::archived(), sort, {"n-pinned"}), expected) << rawValue(sort);
    }
}

// Two notes count as pinned: n-last-year through its own flag and n-shared-pin, in a shared brain,
// through the pins list. n-shared-flag has the flag set but sits in a shared brain, where only the
// list counts. Inside the pinned pair the chosen sort still applies: 365 days back is newer than
// 400, so n-last-year leads under newest, while oldest and title ("yak" before "zebra") turn the
// pair round.
TEST(StreamOrder, PinnedNotesLeadUnderEverySort) {
    const std::vector<Note> notes{
        note("n-today").title("apple").created(kWednesday10).updated(kWednesday10),
        note("n-last-year").title("zebra").created(kWednesday10 - 365 * kDay).pinned(),
        note("n-shared-pin").brain("team").title("yak").created(kWednesday10 - 400 * kDay),
        note("n-shared-flag")
            .brain("team")
            .title("aardvark")
            .created(kWednesday10)
            .pinned(),  // the flag is not read here
    };
    // The only size belongs to an unpinned note, so sorting by largest would put n-today first if
    // pins did not take precedence.
    const FileSizes sizes{{"n-today", 900}};
    for (const FeedSort sort : kAllFeedSorts) {
        const std::vector<std::string> shown = stream(notes, std::nullopt, sort, {"n-shared-pin"}, sizes);
        // This has to stop the test on a wrong count, because begin() + 2 on a shorter vector is
        // undefined.
        ASSERT_EQ(shown.size(), 4u);
        // Only the leading pair is compared, since the order of the two unpinned notes is not what
        // this test is about.
        EXPECT_EQ(std::vector(shown.begin(), shown.begin() + 2),
                  (sort == FeedSort::oldest || sort == FeedSort::title
                       ? std::vector<std::string>{"n-shared-pin", "n-last-year"}
                       : std::vector<std::string>{"n-last-year", "n-shared-pin"}))
            << rawValue(sort);
    }
}

// One case of the sort suite: the notes as given and the ids in the order expected. The sizes come
// last with an empty default, so cases that do not sort by size can leave them out.
struct SortCase {
    const char* name;
    FeedSort sort;
    std::vector<Note> notes;
    std::vector<std::string> order;
    FileSizes sizes = {};
};

// Each case becomes a test of its own, so one wrong order does not hide the results of the others.
class StreamSorts : public ::testing::TestWithParam<SortCase> {};

// Neither a scope nor pins are passed, so the order comes from the sort and its tie rules alone.
TEST_P(StreamSorts, OrderAsTheUserChose) {
    const SortCase& c = GetParam();
    EXPECT_EQ(stream(c.notes, std::nullopt, c.sort, {}, c.sizes), c.order) << c.name;
}

// Most cases combine a key with its ties. Under edited, n-recent leads with 90 and three notes
// share 70; of those, n-new-date and n-b were both created at 2 and go by descending id, and
// n-old-date, created at 1, follows. Under title, both spellings of eclair give the same key, so
// creation times 7 and 3 decide. In the first case n-3 was created at 50 but is dated 200, which
// places it between 300 and 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamSorts,
    ::testing::Values(
        SortCase{"newest by date, a dated note by its date",
                 FeedSort::newest,
                 {note("n-1").created(100), note("n-2").created(300), note("n-3").created(50).dated(200)},
                 {"n-2", "n-3", "n-1"}},
        // UTF-16 puts the surrogate pair of U+1F600 before U+E000; bytes would not.
        SortCase{"newest ties by id, descending in UTF-16 order",
                 FeedSort::newest,
                 {note("n-a").created(5), note("n-\U0001F600").created(5), note("n-\uE000").created(5),
                  note("n-b").created(5)},
                 {"n-\uE000", "n-\U0001F600", "n-b", "n-a"}},
        SortCase{"oldest, ties ascending",
                 FeedSort::oldest,
                 {note("n-b").created(5), note("n-late").created(9), note("n-\U0001F600").created(5),
                  note("n-\uE000").created(5)},
                 {"n-b", "n-\U0001F600", "n-\uE000", "n-late"}},
        SortCase{"edited by last change, ties as newest",
                 FeedSort::edited,
                 {note("n-old-date").created(1).updated(70), note("n-new-date").created(2).updated(70),
                  note("n-recent").created(0).updated(90), note("n-b").created(2).updated(70)},
                 {"n-recent", "n-new-date", "n-b", "n-old-date"}},
        // Keys lose case and accents; "Øl" keeps its letter, which sorts after
        // every basic Latin letter by code unit.
        SortCase{
            "title without accents or case, blank titles last",
            FeedSort::title,
            {note("n-blank-new").title("   ").created(9), note("n-zebra").title("Zebra"), note("n-ol").title("\u00D8l"),
             note("n-eclair-new").title("\u00C9clair").created(7), note("n-eclair-old").title("eclair").created(3),
             note("n-empty").title("").created(1), note("n-apple").title("  apple\n")},
            {"n-apple", "n-eclair-new", "n-eclair-old", "n-zebra", "n-ol", "n-blank-new", "n-empty"}},
        SortCase{"largest by attachment bytes, none counts as 0",
                 FeedSort::largest,
                 {note("n-none").created(9), note("n-small").created(1), note("n-big").created(2),
                  note("n-small-newer").created(3)},
                 {"n-big", "n-small-newer", "n-small", "n-none"},
                 FileSizes{{"n-small", 10}, {"n-big", 5000}, {"n-small-newer", 10}}},
        SortCase{"largest with no sizes is newest",
                 FeedSort::largest,
                 {note("n-1").created(1), note("n-3").created(3), note("n-2").created(2)},
                 {"n-3", "n-2", "n-1"}},
        // NaN would break the sort's order; it counts as the earliest time.
        SortCase{"a time that is not a number sorts as the earliest",
                 FeedSort::newest,
                 {note("n-nan").created(std::numeric_limits<double>::quiet_NaN()), note("n-1").created(1),
                  note("n-nan-2").created(std::numeric_limits<double>::quiet_NaN()), note("n-neg").created(-5)},
                 {"n-1", "n-neg", "n-nan-2", "n-nan"}}));

// Rows are grouped by note id and added: n-1 gets 10 + 32 = 42. Two rows of the largest 64-bit
// value would overflow a signed sum, which is undefined in C++, so the total has to stay at that
// maximum. The two spellings of the accented id are one note, giving 1 + 2 = 3.
TEST(StreamOrder, FileSizesAddUpPerNoteAndStopAtTheEnds) {
    auto attachment = [](std::string noteId, std::int64_t size) {
        StoredAttachment row;
        row.id = "att-" + std::to_string(size);
        row.noteId = std::move(noteId);
        row.size = size;
        return row;
    };
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const FileSizes sizes = StreamFeed::fileSizes({attachment("n-1", 10), attachment("n-2", 7), attachment("n-1", 32),
                                                   attachment("n-huge", kMax), attachment("n-huge", kMax),
                                                   attachment("n-caf\u00e9", 1), attachment("n-cafe\u0301", 2)});
    const FileSizes expected{{"n-1", 42}, {"n-2", 7}, {"n-huge", kMax}, {"n-caf\u00e9", 3}};
    EXPECT_EQ(sizes, expected);
}

}  // namespace
}  // namespace vevu
