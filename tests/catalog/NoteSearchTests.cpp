/*
 * Checks note search from comparing text up to explaining a match. Folding and matching decide
 * whether a query occurs in a text, and a scope narrows the notes by archive state, brain, tag and
 * person. The visible function combines a scope with a match on title and text. The hits function
 * also looks at tag names, people and attached files, and gives a reason when something other than
 * the note's own text matched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoteSearchTestSupport.hpp"
#include "catalog/NoteSearch.hpp"

namespace vevu {
namespace {

using namespace fixtures::search;
using Kind = NoteSearchReason::Kind;

std::vector<std::string> hitIds(const std::vector<NoteSearchHit>& hits) {
    std::vector<std::string> out;
    for (const NoteSearchHit& hit : hits) out.push_back(hit.id());
    return out;
}

// Folding only trims and maps the curly, angled and prime-like marks to plain quotes. It leaves
// case and accents alone, so the matching tested next has to ignore those itself.
TEST(NoteSearch, FoldTrimsAndStraightensMarks) {
    EXPECT_EQ(NoteSearch::fold("  it\u2019s \u00ABquoted\u00BB \n"), "it's \"quoted\"");
    EXPECT_EQ(NoteSearch::fold("\u2018a\u201B\u2032\u02BC\u00B4`\uFF07\u201Cb\u201D"), "'a''''''\"b\"");
    EXPECT_EQ(NoteSearch::fold("Caf\u00E9"), "Caf\u00E9");  // case and accents stay
}

TEST(NoteSearch, MatchesIgnoresCaseAccentsAndQuoteStyles) {
    struct Case {
        std::string title, body, query;
        bool expected;
    };
    // A blank query matches every note. "Straße" matches "STRASSE" because "ß" and "ss" compare as
    // equal, which simple letter-by-letter lower-casing would not give.
    for (const Case& c : std::vector<Case>{
             {"Café plans", "", "cafe", true},
             {"", "CAFÉ", "café", true},
             {"Don't panic", "", "don\u2019t", true},
             {"", "say \"hi\"", "\u00ABhi\u00BB", true},
             {"title", "body", "   ", true},
             {"title", "body", "", true},
             {"title", "body", "missing", false},
             {"Straße", "", "STRASSE", true},
         }) {
        EXPECT_EQ(NoteSearch::matches(c.title, c.body, c.query), c.expected) << c.query;
    }
}

TEST(NoteSearch, TagAndChildrenWalksDownAndSurvivesCycles) {
    // "a", "b" and "c" form one line, while "x" and "y" are each other's parent, so the walk must
    // not enter a tag twice or it would not end.
    const std::vector<Tag> tags{tag("a", "a"), tag("b", "b", "a"), tag("c", "c", "b"),
                                tag("d", "d"), tag("x", "x", "y"), tag("y", "y", "x")};
    EXPECT_EQ(NoteSearch::tagAndChildren("a", tags), (std::unordered_set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(NoteSearch::tagAndChildren("x", tags), (std::unordered_set<std::string>{"x", "y"}));
    // The starting id is part of the result even when no tag has it.
    EXPECT_EQ(NoteSearch::tagAndChildren("ghost", tags), (std::unordered_set<std::string>{"ghost"}));
}

TEST(NoteSearch, BrainAndChildren) {
    const std::vector<Brain> brains{brain("top"),    brain("mid", "top"), brain("leaf", "mid"),      brain("other"),
                                    brain("p", "q"), brain("q", "p"),     brain("orphan", "missing")};
    EXPECT_EQ(NoteSearch::brainAndChildren("mid", brains), (std::unordered_set<std::string>{"mid", "leaf"}));
    EXPECT_EQ(NoteSearch::brainAndChildren("top", brains), (std::unordered_set<std::string>{"top", "mid", "leaf"}));
    EXPECT_EQ(NoteSearch::brainAndChildren("p", brains), (std::unordered_set<std::string>{"p", "q"}));
    // A parent id that no brain has ends the path: "orphan" has no ancestors.
    EXPECT_EQ(NoteSearch::brainAndChildren("missing", brains), (std::unordered_set<std::string>{"missing"}));
    EXPECT_EQ(NoteSearch::brainAndChildren("none", brains), (std::unordered_set<std::string>{"none"}));
}

// Builds one line of brains, "parent" over "b" over "child" over "grandchild", and one line of
// tags, "t" over "t2" over "t3", with "u" apart. The first four notes each sit in a different
// brain, and the rest cover the archived and habit cases. The members are built anew for each
// test, so a test may change them before it searches.
class NoteScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        brains = {brain("parent"), brain("b", "parent"), brain("child", "b"), brain("grandchild", "child")};
        tags = {tag("t", "work"), tag("t2", "urgent", "t"), tag("t3", "deep", "t2"), tag("u", "home")};
        Note n1 = note("n1", "", "", "b");
        Note n2 = note("n2", "", "", "child");
        n2.tagIds = {"t3"};
        Note n3 = note("n3", "", "", "grandchild");
        n3.personIds = {"person-a"};
        Note n4 = note("n4", "", "", "parent");
        n4.tagIds = {"u", "t"};
        // The archived note lies in a brain that is not in the list, and it must still be found
        // among archived notes.
        Note archived = note("arch", "", "", "other");
        archived.archivedAt = 5;
        Note habit = note("habit", "", "", "b");
        habit.habitId = "h1";
        // An empty habit id counts as none, so this note stays among the ordinary ones, while the
        // one with "h1" is hidden.
        Note emptyHabit = note("emptyHabit", "", "", "b");
        emptyHabit.habitId = "";
        notes = {n1, n2, n3, n4, archived, habit, emptyHabit};
    }
    std::vector<std::string> scopedIds(const NoteScope& scope) {
        return ids(NoteSearch::scoped(notes, scope, tags, brains));
    }

    std::vector<Brain> brains;
    std::vector<Tag> tags;
    std::vector<Note> notes;
};

TEST_F(NoteScopeTest, LiveArchivedAndHabitNotes) {
    using V = std::vector<std::string>;
    // The default scope leaves out the archived note and the habit note and keeps the order of the
    // list.
    EXPECT_EQ(scopedIds({}), (V{"n1", "n2", "n3", "n4", "emptyHabit"}));
    EXPECT_EQ(scopedIds({.archived = true}), V{"arch"});
    // A selected brain narrows nothing among archived notes.
    EXPECT_EQ(scopedIds({.selectedBrainId = "b", .archived = true}), V{"arch"});
}

TEST_F(NoteScopeTest, BrainTagAndPersonScopes) {
    using V = std::vector<std::string>;
    // A brain scope reaches down to "child" and "grandchild" but not up, so "n4" in "parent" is
    // left out.
    EXPECT_EQ(scopedIds({.selectedBrainId = "b"}), (V{"n1", "n2", "n3", "emptyHabit"}));
    EXPECT_EQ(scopedIds({.tagId = "t"}), (V{"n2", "n4"}));  // any depth below the tag
    EXPECT_EQ(scopedIds({.tagId = "t2"}), V{"n2"});
    EXPECT_EQ(scopedIds({.personId = "person-a"}), V{"n3"});
    // Conditions add up: "parent" covers all four levels, and of its notes only "n4" has the tag
    // "u".
    EXPECT_EQ(scopedIds({.selectedBrainId = "parent", .tagId = "u"}), V{"n4"});
}

TEST_F(NoteScopeTest, VisibleFiltersByTitleAndText) {
    notes[0].title = "Café";
    notes[1].plainText = "about the cafe";
    notes[2].title = "Other";
    // The query is trimmed and matches a title in one note and the text in another.
    EXPECT_EQ(ids(NoteSearch::visible(notes, " CAFE ", {}, tags, brains)), (std::vector<std::string>{"n1", "n2"}));
    // With a blank query only the scope decides, which leaves the notes in "child" and in the
    // brain below it.
    EXPECT_EQ(ids(NoteSearch::visible(notes, "", {.selectedBrainId = "child"}, tags, brains)),
              (std::vector<std::string>{"n2", "n3"}));
}

TEST(NoteSearchHits, EmptyQueryGivesEveryScopedNoteWithoutReason) {
    Note archived = note("a");
    archived.archivedAt = 1;
    // A blank query still goes through the scope, so the archived note is missing, and there is
    // nothing for a reason to name.
    const auto hits = NoteSearch::hits({note("x", "t"), archived, note("y")}, " \n", {}, {}, {}, {}, {});
    EXPECT_EQ(hitIds(hits), (std::vector<std::string>{"x", "y"}));
    for (const auto& hit : hits) EXPECT_FALSE(hit.reason);
}

TEST(NoteSearchHits, ReasonsInTheirOrder) {
    const std::vector<Tag> tags{tag("t1", "Project Falcon"), tag("t1", "zzz"), tag("t2", "other")};
    // Each of the first three people matches in one field only: "p1" by name, "p2" by an address
    // with spaces round it, "p3" by company. "p4" has a blank address, which must not match.
    const std::vector<VaultPerson> people{
        personNamed("p1", "Falcon Fan"), personNamed("p2", "Ann", {" ann@falcon.example "}),
        personNamed("p3", "Bob", {}, "Falcon Inc"), personNamed("p4", "Carl", {"  "})};

    Note byTitle = note("title", "Falcon notes");
    // This tag would match too, but a match in the title comes first and gives no reason.
    byTitle.tagIds = {"t1"};
    Note byTag = note("tag");
    // The unknown id is skipped and "t2" does not match, so "t1" gives the reason. The note also
    // mentions a matching person, which shows that tags are tried before people.
    byTag.tagIds = {"missing", "t2", "t1"};
    byTag.personIds = {"p1"};
    Note byPerson = note("person");
    byPerson.personIds = {"missing", "p1"};
    Note byEmail = note("email");
    // The match is on the address, yet the reason names the person, "Ann". A match on the company
    // works the same way for "Bob".
    byEmail.personIds = {"p2"};
    Note byCompany = note("company");
    byCompany.personIds = {"p3"};
    Note blank = note("blank");
    blank.personIds = {"p4"};
    Note byTranscript = note("transcript");
    Note byFile = note("file");
    Note nothing = note("nothing", "no match", "none");

    // "f1" matches by name and "f2" by transcript on the same note, so their order here tests
    // which reason wins. "f4" matches in neither and must not take the place of "f3".
    const std::vector<SearchFile> files{
        {"f1", "transcript", "falcon-plan.pdf", std::nullopt},
        {"f2", "transcript", "memo.m4a", "we discussed the falcon"},
        {"f3", "file", "FALCON.png", std::nullopt},
        {"f4", "file", "memo.m4a", "nothing here"},
    };
    const auto hits =
        NoteSearch::hits({byTitle, byTag, byPerson, byEmail, byCompany, blank, byTranscript, byFile, nothing}, "falcon",
                         tags, people, files, {}, {});

    // Hits keep the order of the notes, whatever the kind of match. "blank" and "nothing" do not
    // appear.
    EXPECT_EQ(hitIds(hits),
              (std::vector<std::string>{"title", "tag", "person", "email", "company", "transcript", "file"}));
    EXPECT_FALSE(hits[0].reason);
    EXPECT_EQ(hits[1].reason, (NoteSearchReason{Kind::tag, "Project Falcon"}));  // the first tag of an id wins
    EXPECT_EQ(hits[2].reason, (NoteSearchReason{Kind::person, "Falcon Fan"}));
    EXPECT_EQ(hits[3].reason, (NoteSearchReason{Kind::person, "Ann"}));
    EXPECT_EQ(hits[4].reason, (NoteSearchReason{Kind::person, "Bob"}));
    // A later file's transcript beats an earlier file's name.
    EXPECT_EQ(hits[5].reason, (NoteSearchReason{Kind::transcript, "memo.m4a"}));
    EXPECT_EQ(hits[5].reason->label(), "In the memo.m4a transcript");
    EXPECT_EQ(hits[6].reason, (NoteSearchReason{Kind::file, "FALCON.png"}));
}

TEST(NoteSearchHits, DuplicateTagIdsUseTheFirstName) {
    Note n = note("n");
    n.tagIds = {"t"};
    const std::vector<Tag> tags{tag("t", "alpha"), tag("t", "beta")};
    // Only the first tag with an id is looked at, so the name of the second cannot be searched.
    EXPECT_TRUE(NoteSearch::hits({n}, "beta", tags, {}, {}, {}, {}).empty());
    EXPECT_EQ(NoteSearch::hits({n}, "alpha", tags, {}, {}, {}, {}).size(), 1u);
}

TEST(NoteSearchReason, Labels) {
    EXPECT_EQ((NoteSearchReason{Kind::tag, "work"}).label(), "Tagged #work");
    EXPECT_EQ((NoteSearchReason{Kind::person, "Ada"}).label(), "Mentions Ada");
    EXPECT_EQ((NoteSearchReason{Kind::transcript, "a.m4a"}).label(), "In the a.m4a transcript");
    EXPECT_EQ((NoteSearchReason{Kind::file, "plan.pdf"}).label(), "Attachment plan.pdf");
}

}  // namespace
}  // namespace vevu
