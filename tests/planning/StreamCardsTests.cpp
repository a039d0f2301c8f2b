// A thought card's preview line and attachment chips, and the stream scope
// as a value.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StreamTestSupport.hpp"
#include "planning/StreamFeed.hpp"

namespace vevu {
namespace {

using fixtures::stream::note;

// Runs the stream's small display computations on literal inputs and compares whole results.
// Previews and chips go through tables of cases, with each note built in place by the fluent
// builder and converted to a Note at the call. Scopes are compared directly, by equality and by
// hash.
TEST(StreamCards, PreviewShowsWhatFollowsTheTitle) {
    struct Case {
        const char* name;
        std::string title;
        std::string text;
        std::string preview;
    };
    const Case cases[] = {
        {"no text", "Groceries", " \n ", ""},
        {"the title alone", "Groceries", "Groceries", ""},
        {"the title and blanks", "Groceries", "\n Groceries  \n\n", ""},
        {"more after the title", "Groceries", "Groceries\n\n  milk, eggs ", "milk, eggs"},
        {"a text that does not begin with the title", "Groceries", "Buy milk", "Buy milk"},
        {"no title", "", "  Buy milk\n", "Buy milk"},
        {"the title in another normal form", "Caf\u00e9", "Cafe\u0301 at noon", "at noon"},
        // The card compares characters: an accent on the title's last letter
        // makes another character.
        {"a title ending inside a character", "Cafe", "Cafe\u0301 at noon", "Cafe\u0301 at noon"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamFeed::preview(note("n-1").title(c.title).text(c.text)), c.preview) << c.name;
    }
}

// The order of the input kinds does not matter: chips come out as images, audio, files, so file,
// audio, image yields Photo, Voice memo, File. A single attachment gets a label without a number,
// and a kind that does not occur gets no chip.
TEST(StreamCards, ChipsCountEachKindInAFixedOrder) {
    using K = AttachmentKind;
    struct Case {
        std::vector<AttachmentKind> kinds;
        std::vector<FileSummary> chips;
    };
    const Case cases[] = {
        {{}, {}},
        {{K::image, K::audio, K::image}, {{K::image, "2 photos", "photo"}, {K::audio, "Voice memo", "waveform"}}},
        {{K::file, K::audio, K::image},
         {{K::image, "Photo", "photo"}, {K::audio, "Voice memo", "waveform"}, {K::file, "File", "doc"}}},
        {{K::file, K::file, K::file, K::audio, K::audio},
         {{K::audio, "2 voice memos", "waveform"}, {K::file, "3 files", "doc"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(FileSummary::of(c.kinds), c.chips);
}

// The kind is part of the comparison, so a brain and a tag with the same id "x" stay different
// scopes.
TEST(StreamCards, ScopesCompareByKindAndCanonicalId) {
    EXPECT_EQ(StreamScope::brain("caf\u00e9"), StreamScope::brain("cafe\u0301"));
    // Scopes that compare equal must hash alike, or a hash container would miss an entry whose id
    // was written in the other normal form.
    EXPECT_EQ(std::hash<StreamScope>{}(StreamScope::brain("caf\u00e9")),
              std::hash<StreamScope>{}(StreamScope::brain("cafe\u0301")));
    EXPECT_NE(StreamScope::brain("x"), StreamScope::tag("x"));
    EXPECT_NE(StreamScope::person("x"), StreamScope::person("y"));
    EXPECT_EQ(StreamScope::archived(), StreamScope::archived());
}

}  // namespace
}  // namespace vevu
