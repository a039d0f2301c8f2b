/*
 * Tests the pass that turns an attributed text into styled paragraphs, runs and objects, and the
 * ways to keep such a pass current after an edit. The first group restyles small texts whole and
 * checks ranges, looks, objects and the attachments that stay. The second group compares two
 * passes for changed paragraphs, then splices a pass over the edited stretch into an older pass
 * and holds it against a fresh pass over the whole text. The splice tests need a fixed order: edit
 * the text, find the span, restyle it, splice, then read positions through range() or settle them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "EditorTextFixtures.hpp"
#include "editor/RichStyle.hpp"
#include "richtext/AttributeKey.hpp"

using namespace vevu;

namespace {

using fixtures::block;
using fixtures::with;

const char* const emptyTableJSON = R"({"type":"table","content":[]})";

// A heading, a body paragraph with a bold word and a link, a rule, a table
// and a last line.
AttributedText styledSample() {
    // The positions written out in the tests follow from these pieces: the heading takes units 0
    // to 5, the body starts at 6, the rule at 25, the table at 27 and "end" at 29. Making a piece
    // longer or shorter shifts the expected ranges and the edits listed further down.
    AttributedText text;
    text.append(u"Title\n", block("h1"));
    text.append(u"Some ", block("p"));
    text.append(u"bold", with(block("p"), AttributeKey::vevuBold, true));
    text.append(u" and ", block("p"));
    text.append(u"link", with(block("p"), AttributeKey::link, std::string("https://a.example")));
    text.append(u"\n", block("p"));
    text.append(u"\uFFFC\n", block("r"));
    // The line end after the table is appended without the table keys, so this paragraph is one
    // object character followed by a plain line end.
    text.append(u"\uFFFC", with(with(block("p"), AttributeKey::vevuTable, true), AttributeKey::vevuOpaqueBlock,
                                std::string(emptyTableJSON)));
    text.append(u"\n", block("p"));
    text.append(u"end", block("p"));
    return text;
}

// Where each paragraph stands, read through range(): a spliced pass may not
// have moved its paragraphs yet.
std::vector<TextRange> rangesOf(const StyledText& pass) {
    std::vector<TextRange> ranges;
    for (std::size_t i = 0; i < pass.paragraphs.size(); ++i) ranges.push_back(pass.range(i));
    return ranges;
}

// The ranges the paragraphs hold themselves.
std::vector<TextRange> heldRangesOf(const StyledText& pass) {
    std::vector<TextRange> ranges;
    for (const StyledParagraph& paragraph : pass.paragraphs) ranges.push_back(paragraph.range);
    return ranges;
}

}  // namespace

TEST(RichStylePass, StylesEachParagraphWithItsLineEnd) {
    AttributedText text = styledSample();
    const StyledText pass = RichStyle::restyle(text);
    // A range includes the line end, so each paragraph starts where the one before it stops: 0 + 6
    // = 6, 6 + 19 = 25, 25 + 2 = 27, 27 + 2 = 29. The last one has no line end and is just the 3
    // units of "end".
    ASSERT_EQ(rangesOf(pass), (std::vector<TextRange>{{0, 6}, {6, 19}, {25, 2}, {27, 2}, {29, 3}}));

    const StyledParagraph& heading = pass.paragraphs[0];
    EXPECT_EQ(heading.metrics, RichStyle::paragraphStyle(RichBlock::heading(1), 15));
    ASSERT_EQ(heading.runs.size(), 1U);  // the line end looks like the heading
    EXPECT_EQ(heading.runs[0].length, 6U);
    // The base size 15 times 1.35, the factor for a large heading.
    EXPECT_DOUBLE_EQ(heading.runs[0].look.size, 20.25);

    const StyledParagraph& body = pass.paragraphs[1];
    // The runs are "Some ", "bold", " and ", "link" and the line end. A change of link cuts a run
    // even where the look stays the same, which keeps the line end out of the link.
    ASSERT_EQ(body.runs.size(), 5U);
    // Run offsets count from the start of the paragraph: "bold" is at 11 in the text, and 11 - 6 =
    // 5.
    EXPECT_EQ(body.runs[1].offset, 5U);
    EXPECT_TRUE(body.runs[1].look.semibold);
    EXPECT_EQ(body.runs[3].link, std::optional<std::string>("https://a.example"));
    EXPECT_EQ(body.runs[4].length, 1U);  // the line end

    // Object offsets are relative as well, so the rule's character at 25 in the text has offset 0
    // here.
    EXPECT_EQ(pass.paragraphs[2].objects, (std::vector<StyledObject>{{0, StyledObjectKind::rule, {}}}));
    EXPECT_EQ(pass.paragraphs[2].metrics.alignment, ParagraphAlignment::center);
    EXPECT_EQ(pass.paragraphs[3].objects, (std::vector<StyledObject>{{0, StyledObjectKind::table, emptyTableJSON}}));
    EXPECT_EQ(pass.tableSources(), std::vector<std::string>{emptyTableJSON});
}

TEST(RichStylePass, EmptyTextsAndEmptyLastParagraphsAreSkipped) {
    struct Case {
        std::u16string characters;
        std::vector<TextRange> styled;
    };
    // A line end opens another paragraph only if something follows it: "ab\n" gives one range,
    // while the second line end of "ab\n\ncd" is a paragraph of its own, {3, 1}. U+2029 and a
    // carriage return close a paragraph just as a line feed does, so the last case gives two
    // ranges of 3 units.
    const Case cases[] = {
        {u"", {}},
        {u"\n", {{0, 1}}},
        {u"ab\n", {{0, 3}}},
        {u"ab\n\ncd", {{0, 3}, {3, 1}, {4, 2}}},
        {u"ab\u2029cd\r", {{0, 3}, {3, 3}}},
    };
    for (const Case& c : cases) {
        AttributedText text(c.characters, block("p"));
        EXPECT_EQ(rangesOf(RichStyle::restyle(text)), c.styled) << text.length();
    }
}

TEST(RichStylePass, UnreadableBlocksAreStyledAsParagraphs) {
    const ParagraphMetrics paragraph = RichStyle::paragraphStyle(RichBlock::paragraph(), 15);
    // No block at all, codes that cannot be read, a heading code without its level, and a flag
    // where a string belongs. Both the metrics and the look must fall back to those of a plain
    // paragraph.
    const Attributes blocks[] = {
        {}, block("zz"), block(""), block("h"), block("i:x"), Attributes{{AttributeKey::vevuBlock, true}},
    };
    for (const Attributes& attributes : blocks) {
        AttributedText text(u"words", attributes);
        const StyledText pass = RichStyle::restyle(text);
        ASSERT_EQ(pass.paragraphs.size(), 1U);
        EXPECT_EQ(pass.paragraphs[0].metrics, paragraph);
        EXPECT_EQ(pass.paragraphs[0].runs[0].look, RichStyle::runAttributes({}, RichBlock::paragraph(), 15));
    }
}

TEST(RichStylePass, OnlyRulesAndTablesKeepAttachments) {
    AttributedText text;
    text.append(u"a\uFFFCb\n", with(block("p"), AttributeKey::attachment, true));
    text.append(u"\uFFFC\n", with(block("r"), AttributeKey::attachment, true));
    text.append(u"\uFFFC", with(with(block("p"), AttributeKey::vevuTable, true), AttributeKey::attachment, true));
    // The pass also writes to the text it is given: it takes the attachment key off characters
    // that may not carry it. The checks below therefore read the text, not only the pass.
    const StyledText pass = RichStyle::restyle(text);

    // Units 0 to 3 are "a", the object character, "b" and the line end. An object character in an
    // ordinary paragraph loses its attachment like the letters around it.
    for (std::size_t at = 0; at < 4; ++at) EXPECT_FALSE(text.attributes(at).has(AttributeKey::attachment)) << at;
    // Unit 4 is the rule's character, 5 its line end and 6 the table.
    EXPECT_TRUE(text.attributes(4).has(AttributeKey::attachment));
    EXPECT_TRUE(text.attributes(5).has(AttributeKey::attachment));
    EXPECT_TRUE(text.attributes(6).has(AttributeKey::attachment));
    // Nothing else changed.
    EXPECT_EQ(text.string(), u"a\uFFFCb\n\uFFFC\n\uFFFC");
    EXPECT_TRUE(text.attributes(0).has(AttributeKey::vevuBlock));
    // The table has no JSON, so nothing is drawn for it.
    EXPECT_TRUE(pass.paragraphs[2].objects.empty());
}

TEST(RichStylePass, RulesNeedTheirCharacterAndTablesTheirJSON) {
    AttributedText text;
    text.append(u"\n", block("r"));  // an empty rule paragraph
    text.append(u"\uFFFC\uFFFC", with(with(block("p"), AttributeKey::vevuTable, true), AttributeKey::vevuOpaqueBlock,
                                      std::string("not json")));
    text.append(u"\n", block("p"));
    // The JSON key is present but holds a flag instead of a string, so there is no source to draw
    // from and the paragraph gets no object.
    text.append(u"\uFFFC", with(with(block("p"), AttributeKey::vevuTable, true), AttributeKey::vevuOpaqueBlock, true));
    const StyledText pass = RichStyle::restyle(text);
    ASSERT_EQ(pass.paragraphs.size(), 3U);
    EXPECT_TRUE(pass.paragraphs[0].objects.empty());
    // Undecodable JSON still gets its objects, one per table character.
    EXPECT_EQ(pass.paragraphs[1].objects, (std::vector<StyledObject>{{0, StyledObjectKind::table, "not json"},
                                                                     {1, StyledObjectKind::table, "not json"}}));
    EXPECT_TRUE(pass.paragraphs[2].objects.empty());
}

TEST(RichStylePass, RemovingAMarkRemovesItsLook) {
    AttributedText text(u"marked",
                        with(with(with(block("p"), AttributeKey::vevuUnderline, true), AttributeKey::vevuStrike, true),
                             AttributeKey::vevuCode, true));
    // Copied by value, because the pass it comes from is a temporary that is gone after this
    // statement.
    const RunLook marked = RichStyle::restyle(text).paragraphs[0].runs[0].look;
    EXPECT_TRUE(marked.underline && marked.strike && marked.codeBackground && marked.monospaced);
    for (const AttributeKey key : {AttributeKey::vevuUnderline, AttributeKey::vevuStrike, AttributeKey::vevuCode}) {
        text.removeAttribute(key, {0, text.length()});
    }
    // The look is worked out again from the attributes that are left, so nothing of the earlier
    // pass lingers. A default RichBlock looks like the "p" block of the text.
    EXPECT_EQ(RichStyle::restyle(text).paragraphs[0].runs[0].look, RichStyle::runAttributes({}, RichBlock(), 15));
}

TEST(RichStylePass, RunsWithTheSameLookAreOne) {
    AttributedText text(u"ab", block("p"));
    // The extra key sits on "b" alone and so parts the two letters by attributes, but it does not
    // show. The pass has to compare looks, not attributes, to get one run of 2 units.
    text.addAttribute(AttributeKey::vevuOtherMarks, std::string("[]"), {1, 1});
    const StyledText pass = RichStyle::restyle(text);
    ASSERT_EQ(pass.paragraphs[0].runs.size(), 1U);
    EXPECT_EQ(pass.paragraphs[0].runs[0].length, 2U);
}

TEST(RichStylePassChanges, OnlyParagraphsWhoseLookChangedAreWrittenAgain) {
    AttributedText text = styledSample();
    const StyledText before = RichStyle::restyle(text);
    EXPECT_TRUE(changedParagraphs(before, RichStyle::restyle(text)).empty());

    // A mark in the second paragraph.
    AttributedText marked = text;
    marked.addAttribute(AttributeKey::vevuItalic, true, {6, 2});
    // The result is a half-open stretch of paragraph indices: first 1 and end 2 mean paragraph 1
    // alone.
    const ChangedParagraphs oneMark = changedParagraphs(before, RichStyle::restyle(marked));
    EXPECT_EQ(oneMark.first, 1U);
    EXPECT_EQ(oneMark.end, 2U);

    // A new paragraph after the heading: everything after it moved, yet
    // looks the same.
    AttributedText inserted = text;
    inserted.insert(6, u"new\n", block("q"));
    const ChangedParagraphs insertion = changedParagraphs(before, RichStyle::restyle(inserted));
    // Index 1 is the new quote in the newer pass. The four paragraphs behind it start 4 units
    // later but still match the old ones.
    EXPECT_EQ(insertion.first, 1U);
    EXPECT_EQ(insertion.end, 2U);

    // A paragraph removed.
    AttributedText removed = text;
    removed.erase({0, 6});
    const ChangedParagraphs removal = changedParagraphs(before, RichStyle::restyle(removed));
    // The four paragraphs left over all match old ones, so a removal alone gives nothing to write
    // again, although the paragraph count fell from 5 to 4.
    EXPECT_TRUE(removal.empty());

    // Characters replaced by others of the same look: only the edit says so.
    AttributedText replaced = text;
    replaced.replace({7, 1}, u"x");
    const StyledText after = RichStyle::restyle(replaced);
    EXPECT_TRUE(changedParagraphs(before, after).empty());
    // One unit was replaced by one, so {7, 1} names the same place in both passes. It lies in the
    // body, which is paragraph 1.
    const ChangedParagraphs edited = changedParagraphs(before, after, TextRange{7, 1});
    EXPECT_EQ(edited.first, 1U);
    EXPECT_EQ(edited.end, 2U);
    // An edit at a line end touches the paragraphs on both sides.
    const ChangedParagraphs atLineEnd = changedParagraphs(before, after, TextRange{6, 0});
    // Position 6 is the end of the heading and the start of the body, so the stretch runs from 0
    // up to 2.
    EXPECT_EQ(atLineEnd.first, 0U);
    EXPECT_EQ(atLineEnd.end, 2U);
}

// The pass over the paragraphs around an edit, spliced into the pass before
// it, is the pass over the whole edited text, and takes in only the
// paragraphs the edit reached.
TEST(RichStylePassChanges, APassAroundAnEditSplicedInIsTheWholePass) {
    // The sample's paragraphs: "Title" 0, the body 6, the rule 25, the table
    // 27 and "end" 29; 32 units in all.
    struct Edit {
        const char* name;
        TextRange range;
        std::u16string characters;
        Attributes attributes;
        // How many paragraphs the pass around the edit must take in; more would mean needless work
        // on each keystroke.
        std::size_t restyled;
    };
    // Splitting at 8 leaves "So" with a line end and the rest of the body, hence 2. Emptying "end"
    // leaves a text that closes with the table's line end, where no paragraph starts, hence 0.
    // Removing the rule brings the table to 25, right behind the body's line end, and only the
    // table is restyled: an edit that leaves no characters there does not reach back.
    const Edit edits[] = {
        {"typed into a paragraph", {8, 0}, u"x", block("p"), 1},
        {"a paragraph split", {8, 0}, u"\n", block("p"), 2},
        {"two paragraphs joined", {5, 1}, u"", block("p"), 1},
        {"typed at the end", {32, 0}, u"!\n", block("p"), 1},
        {"the last paragraph emptied", {29, 3}, u"", block("p"), 0},
        {"typed before the table", {27, 0}, u"t", block("p"), 1},
        {"a rule removed with its line end", {25, 2}, u"", block("p"), 1},
        {"a line end typed after the rule", {26, 0}, u"\n", block("p"), 2},
        {"everything replaced", {0, 32}, u"new", block("h2"), 1},
    };
    for (const Edit& edit : edits) {
        AttributedText text = styledSample();
        StyledText pass = RichStyle::restyle(text);
        // Must be read before the replacement, since the old extent of the span is worked out from
        // it.
        const std::size_t before = text.length();
        text.replace(edit.range, edit.characters, edit.attributes);
        // The edit as it lies in the new text: the same start, with the length of what was put in.
        // The span around it covers whole paragraphs.
        const TextRange span = RichStyle::paragraphsAround(text, {edit.range.location, edit.characters.size()});
        StyledText part = RichStyle::restyle(text, span);
        EXPECT_EQ(part.paragraphs.size(), edit.restyled) << edit.name;
        // The first range is the stretch before the edit, the second the same stretch now. Typing
        // "x" at 8 gives the span {6, 20}, and 20 + 32 - 33 = 19 is the body's old length. For the
        // emptied last paragraph it is 0 + 32 - 29 = 3, the units that went away.
        pass.splice({span.location, span.length + before - text.length()}, span, std::move(part));

        // The whole pass runs on a copy because restyling can take attachments off its text.
        AttributedText copy = text;
        const StyledText whole = RichStyle::restyle(copy);
        ASSERT_EQ(rangesOf(pass), rangesOf(whole)) << edit.name;
        for (std::size_t i = 0; i < whole.paragraphs.size(); ++i) {
            // Only looks are compared here, as the paragraphs may still hold their old ranges
            // until settle() below.
            EXPECT_TRUE(pass.paragraphs[i].sameLook(whole.paragraphs[i])) << edit.name << ", paragraph " << i;
        }
        pass.settle();
        EXPECT_EQ(heldRangesOf(pass), rangesOf(whole)) << edit.name;
    }
}

// A seeded run of edits spliced one after another into one pass, most of
// them where the last one was (as typing does), some before it, some after
// it, lines split and joined, with the paragraphs behind each edit left
// unmoved between splices: after every splice the pass reads as the pass over
// the whole text, and settled as well, and what a part of it settles stays
// right.
TEST(RichStylePassChanges, EditsSplicedOneAfterAnotherStayTheWholePass) {
    // Two of the five characters are line ends, so about two in five typed characters split a
    // line.
    const std::u16string letters = u"ab \n\n";
    for (const unsigned seed : {1u, 7u, 42u}) {
        AttributedText text;
        for (int i = 0; i < 40; ++i) {
            text.append(u"line " + std::u16string(static_cast<std::size_t>(i % 7), u'x') + u"\n",
                        block(i % 5 == 0 ? "h2" : "p"));
        }
        AttributedText first = text;
        StyledText pass = RichStyle::restyle(first);
        std::mt19937 random(seed);
        // Gives a number from 0 to n - 1, and 0 for n = 0, where n - 1 would wrap round. All
        // choices draw from one generator, so adding or moving a call changes every later edit of
        // a seed.
        const auto below = [&random](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n == 0 ? 0 : n - 1)(random);
        };
        std::size_t caret = text.length() / 2;
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            // Of ten kinds, 0 moves the caret anywhere, the end included, 1 is a backspace and 2
            // types with a heading block. The rest type where the caret is.
            const std::size_t kind = below(10);
            if (kind == 0) caret = below(text.length() + 1);
            TextRange range{std::min(caret, text.length()), 0};
            std::u16string characters(1, letters[below(letters.size())]);
            // At the start of the text there is nothing to delete, so the drawn character is typed
            // instead.
            if (kind == 1 && range.location > 0) {
                range = {range.location - 1, 1};  // a backspace
                characters.clear();
            }
            const std::size_t before = text.length();
            text.replace(range, characters, block(kind == 2 ? "h2" : "p"));
            caret = range.location + characters.size();
            const TextRange span = RichStyle::paragraphsAround(text, {range.location, characters.size()});
            StyledText part = RichStyle::restyle(text, span);
            pass.splice({span.location, span.length + before - text.length()}, span, std::move(part));
            // The bound reaches one past the paragraph count, so settling is also asked for beyond
            // the last paragraph.
            if (below(8) == 0) pass.settleBefore(below(pass.paragraphs.size() + 2));

            AttributedText copy = text;
            const StyledText whole = RichStyle::restyle(copy);
            ASSERT_EQ(rangesOf(pass), rangesOf(whole));
            for (std::size_t i = 0; i < whole.paragraphs.size(); ++i) {
                ASSERT_TRUE(pass.paragraphs[i].sameLook(whole.paragraphs[i])) << "paragraph " << i;
            }
            if (below(20) == 0) {
                // Settling a copy leaves the pass itself unsettled, so unmoved paragraphs can go
                // on piling up over the following splices.
                StyledText settled = pass;
                settled.settle();
                ASSERT_EQ(heldRangesOf(settled), rangesOf(whole));
            }
        }
    }
}
