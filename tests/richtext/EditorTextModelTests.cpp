/*
 * Checks how the editor engine sees and repairs a text: where paragraphs and their content lie,
 * how positions move with an edit, which markers list items get, and what normalize() changes. The
 * geometry tests put a RichEditor straight over an AttributedText and compare ranges given as
 * location and length in UTF-16 units. The normalize table goes through runEditor, which parses
 * the notation, runs the call and renders the result, so one string comparison covers characters,
 * attributes and selection. Those comparisons mean something only while notation survives parsing
 * and rendering unchanged, which the first test pins down.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "EditorTestText.hpp"
#include "richtext/editor/ListNumbering.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace {
using vevu::AttributedText;
using vevu::AttributeKey;
using vevu::Attributes;
using vevu::ListNumbering;
using vevu::RichEditor;
using vevu::RichListKind;
using vevu::TextRange;
using vevu::fixtures::editor::conventionFaults;
using vevu::fixtures::editor::parseEditorText;
using vevu::fixtures::editor::renderEditorText;
using vevu::fixtures::editor::runEditor;

// ---- Notation ------------------------------------------------------------------

TEST(EditorNotation, RendersWhatItParses) {
    // Each string is already in the form the renderer writes, with a block tag at a paragraph's
    // start and none on an empty last line. Another spelling could parse and still come back
    // different, so new samples must keep to that form.
    for (const char* notation :
         {"[i:b]<m>•\t</>one|\n[p]two", "[p]«a<b a=https://x>b</>»\n[c]x¤\n", "[h2]Title[p]|\n[]plain", "[p]ab\n|"}) {
        const auto parsed = parseEditorText(notation);
        EXPECT_EQ(renderEditorText(parsed.text, parsed.selection), notation);
    }
}

// ---- Paragraph geometry ------------------------------------------------------------

TEST(EditorGeometry, ParagraphRangesExcludeTerminatorsAndEndWithTheEmptyLastLine) {
    struct Case {
        std::u16string text;
        std::vector<TextRange> paragraphs;
    };
    // Offsets count the terminators that the ranges leave out. In "a\r\nb" the pair is one
    // terminator, so b starts at 3; "abc\n" ends in a terminator, which opens an empty paragraph
    // at 4. U+2029 and a lone \r end a paragraph too, but U+2028 does not, so the last case is one
    // range of length 3.
    const Case cases[] = {
        {u"", {{0, 0}}},
        {u"abc\n", {{0, 3}, {4, 0}}},
        {u"abc", {{0, 3}}},
        {u"a\r\nb", {{0, 1}, {3, 1}}},
        {u"a\u2029b\rc\n\n", {{0, 1}, {2, 1}, {4, 1}, {6, 0}, {7, 0}}},
        {u"a\u2028b", {{0, 3}}},
    };
    for (const Case& c : cases) EXPECT_EQ(RichEditor::paragraphRanges(c.text), c.paragraphs);
}

TEST(EditorGeometry, ParagraphAtClampsAndFindsTheEmptyLastLine) {
    // The editor works on the caller's text in place, so the text has to be a named object that
    // outlives it.
    AttributedText text(u"abc\ndef\n");
    const RichEditor editor(text, {}, {});
    EXPECT_EQ(editor.paragraph(0), (TextRange{0, 3}));
    // Position 3 is the terminator itself and belongs to the paragraph it ends. Further down, 8 is
    // the text's length and finds the empty last line, and 999 is clamped to it.
    EXPECT_EQ(editor.paragraph(3), (TextRange{0, 3}));
    EXPECT_EQ(editor.paragraph(4), (TextRange{4, 3}));
    EXPECT_EQ(editor.paragraph(8), (TextRange{8, 0}));
    EXPECT_EQ(editor.paragraph(999), (TextRange{8, 0}));

    // An empty text still has one paragraph, of length zero.
    AttributedText empty;
    EXPECT_EQ(RichEditor(empty, {}, {}).paragraph(0), (TextRange{0, 0}));
}

TEST(EditorGeometry, ParagraphsOfASelection) {
    AttributedText text(u"ab\ncd\nef");
    const RichEditor editor(text, {}, {});
    EXPECT_EQ(editor.paragraphs({1, 0}), (std::vector<TextRange>{{0, 2}}));
    // Covers positions 1 to 3, and 3 is the c, so the second paragraph counts as touched.
    EXPECT_EQ(editor.paragraphs({1, 3}), (std::vector<TextRange>{{0, 2}, {3, 2}}));
    // Ending exactly at a paragraph's start does not touch it.
    EXPECT_EQ(editor.paragraphs({0, 3}), (std::vector<TextRange>{{0, 2}}));
    EXPECT_EQ(editor.paragraphs({0, 8}), (std::vector<TextRange>{{0, 2}, {3, 2}, {6, 2}}));
    // The location is clamped to 8, the text's length, which still lies in the last paragraph.
    EXPECT_EQ(editor.paragraphs({50, 10}), (std::vector<TextRange>{{6, 2}}));
}

TEST(EditorGeometry, ParagraphsAcrossCarriageReturnLineFeedsEndAndDoNotRepeat) {
    AttributedText text(u"ab\r\ncd\r\nef");
    const RichEditor editor(text, {}, {});
    // Each next paragraph starts two units after the end of the one before. Stepping by one would
    // land between \r and \n, where the same paragraph could be found again.
    EXPECT_EQ(editor.paragraphs({0, 10}), (std::vector<TextRange>{{0, 2}, {4, 2}, {8, 2}}));
}

TEST(EditorGeometry, ContentPositionsSkipMarkersTerminatorsAndRules) {
    auto parsed = parseEditorText("[i:b]<m>•\t</>ab\n[r]¤\n[p]c");
    const RichEditor editor(parsed.text, {}, {});
    // The marker takes 0 and 1, the first terminator 4, the rule's object character 5 and the
    // second terminator 6, which leaves a, b and c at 2, 3 and 7.
    EXPECT_EQ(editor.contentPositions({0, parsed.text.length()}), (std::vector<std::size_t>{2, 3, 7}));
    EXPECT_TRUE(editor.contentPositions({2, 0}).empty());
    EXPECT_EQ(editor.contentStart({0, 4}), 2u);
    EXPECT_EQ(editor.contentStart({0, 2}), 2u);  // all markers: the range's end
}

TEST(EditorGeometry, LinkRangeAtOrJustBeforeThePosition) {
    // The link covers 2 and 3. At 4 the character itself is unlinked, so the one before it
    // decides; at 1 neither b nor a is linked, since the lookup does not reach forward to 2.
    auto parsed = parseEditorText("[p]ab<a=https://x>cd</>e f");
    const RichEditor editor(parsed.text, {}, {});
    EXPECT_EQ(editor.linkRange(2), (TextRange{2, 2}));  // the linked character at the caret
    EXPECT_EQ(editor.linkRange(4), (TextRange{2, 2}));  // just after the link
    EXPECT_EQ(editor.linkRange(1), std::nullopt);
    EXPECT_EQ(editor.linkRange(6), std::nullopt);
    EXPECT_EQ(editor.linkRange(500), std::nullopt);
}

TEST(EditorGeometry, RemappedPositions) {
    struct Case {
        std::size_t position;
        // Given in positions before the edit, while `expected` is a position after it.
        TextRange replaced;
        std::size_t inserted;
        std::size_t expected;
    };
    // A position behind the replaced range shifts by the difference in length: 6 - 3 + 1 = 4. One
    // inside it goes to the end of the inserted text: 2 + 1 = 3. One at the start stays put unless
    // the range is empty, which is what lets a caret advance over text inserted at it.
    const Case cases[] = {
        {2, {2, 0}, 3, 5},                     // a caret at the insertion point ends up after it
        {1, {2, 0}, 3, 1}, {4, {2, 3}, 1, 3},  // inside the replaced range
        {6, {2, 3}, 1, 4},                     // after it
        {2, {2, 3}, 1, 2},                     // at its start
        {5, {2, 3}, 0, 2},                     // at its end, deleted
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichEditor::remappedPosition(c.position, c.replaced, c.inserted), c.expected) << c.position;
    }
}

TEST(EditorGeometry, ReplaceKeepsTheSelectionInStep) {
    auto parsed = parseEditorText("[p]ab«cdef»g");
    RichEditor editor(parsed.text, parsed.selection, {});
    // Three characters for one move the selection from {2, 4} to {4, 4}. The deletion below then
    // lies inside it, so the start stays at 4 and the end goes from 8 to 6.
    editor.replace({0, 1}, u"XYZ", Attributes{});
    EXPECT_TRUE(editor.changedCharacters);
    EXPECT_EQ(editor.selection, (TextRange{4, 4}));
    editor.replace({5, 2}, u"", Attributes{});
    EXPECT_EQ(editor.selection, (TextRange{4, 2}));
}

TEST(EditorGeometry, SnappingMovesOutOfMarkersAndClamps) {
    auto parsed = parseEditorText("[i:b]<m>•\t</>ab\n[p]cd");
    const RichEditor editor(parsed.text, {}, {});
    EXPECT_EQ(editor.snapped({1, 0}), (TextRange{2, 0}));
    // Only the start lies in the marker: it moves from 0 to 2 while the end stays at 3, so the
    // length shrinks to 1 and the selection does not slide onto b.
    EXPECT_EQ(editor.snapped({0, 3}), (TextRange{2, 1}));
    EXPECT_EQ(editor.snapped({7, 0}), (TextRange{7, 0}));
    EXPECT_EQ(editor.snapped({70, 5}), (TextRange{7, 0}));
}

TEST(EditorGeometry, BlockOfTheEmptyLastLineComesFromTyping) {
    auto parsed = parseEditorText("[h2]x\n");
    // An empty last line has no character that could carry vevuBlock, so its block has to come
    // from the typing attributes. A paragraph with characters ignores them, as the heading does
    // here.
    const RichEditor editor(parsed.text, {}, Attributes{{AttributeKey::vevuBlock, std::string("q")}});
    EXPECT_EQ(editor.block({0, 1}), vevu::RichBlock::heading(2));
    EXPECT_EQ(editor.block({2, 0}), vevu::RichBlock::quote());
    // The value is a bool where an encoded string is expected; the block then falls back to a
    // plain paragraph.
    AttributedText unreadable(u"x", Attributes{{AttributeKey::vevuBlock, true}});
    EXPECT_EQ(RichEditor(unreadable, {}, {}).block({0, 1}), vevu::RichBlock::paragraph());
}

// ---- Markers and numbering -------------------------------------------------------

TEST(EditorMarkers, BulletGlyphsCycleByDepthAndNumbersComeFromTheCount) {
    // The count of 9 passed below must not show up in a bullet. The glyph depends on depth alone
    // and repeats after three, so depth 4 looks like depth 1.
    const auto bullets = [](std::size_t depth) { return std::vector<RichListKind>(depth, RichListKind::bullet()); };
    EXPECT_EQ(RichEditor::marker(bullets(1), 9), u"\u2022\t");
    EXPECT_EQ(RichEditor::marker(bullets(2), 9), u"\u25E6\t");
    EXPECT_EQ(RichEditor::marker(bullets(3), 9), u"\u25AA\t");
    EXPECT_EQ(RichEditor::marker(bullets(4), 9), u"\u2022\t");
    // The number printed is the count passed in, not the list's start of 5; working out the count
    // is the job of ListNumbering.
    EXPECT_EQ(RichEditor::marker({RichListKind::ordered(5)}, 3), u"3.\t");
    EXPECT_EQ(RichEditor::marker({RichListKind::ordered(5)}, -2), u"-2.\t");
    EXPECT_EQ(RichEditor::marker({}, 3), u"");
}

TEST(EditorMarkers, NumberingSaturatesAtTheLargestStart) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // The object carries its counts from one call to the next, so items have to be fed to it in
    // text order.
    ListNumbering numbering;
    const std::vector<RichListKind> levels{RichListKind::ordered(largest)};
    // The first item takes the list's start. The second would be one more than the type can hold,
    // which is undefined for signed integers, so the count stays where it is.
    EXPECT_EQ(numbering.nextItem(levels), largest);
    EXPECT_EQ(numbering.nextItem(levels), largest);
    EXPECT_EQ(numbering.nextItem({}), 0);  // no levels: no list, nothing read
    EXPECT_EQ(numbering.depth(), 0u);
}

// ---- normalize() -------------------------------------------------------------------

struct NormalizeCase {
    // Also becomes part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* before;
    const char* after;
    // False also when only attributes or the selection were repaired, as in
    // CaretInsideMarkerSnaps.
    bool changedCharacters;
};

// GoogleTest picks this overload up by the argument's type and prints the name when a case fails;
// otherwise it would dump the struct's bytes.
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class EditorNormalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(EditorNormalize, RepairsTheText) {
    const NormalizeCase& c = GetParam();
    // The lambda returns true only to fit the operation type; the result is not checked.
    const auto outcome = runEditor(c.before, [](RichEditor& editor) {
        editor.normalize();
        return true;
    });
    EXPECT_EQ(outcome.text, c.after);
    EXPECT_EQ(outcome.changedCharacters, c.changedCharacters);
    // Does not depend on the expected string, so a table row that itself breaks the conventions
    // fails as well.
    EXPECT_EQ(conventionFaults(parseEditorText(outcome.text).text), "");
}

// In WorkedNumberingExample a and b get 1 and 2, the nested bullet uses up no number, so d gets 3;
// the plain paragraph ends the list and f starts at its own 5. A selection end where a marker is
// inserted moves behind the marker, but a caret where a break is inserted beside a table stays
// before the break. A rule is exactly one object character: with none, or with other text beside
// it, the paragraph turns plain, and in RuleVariants two of them are both deleted.
const NormalizeCase normalizeCases[] = {
    {"EmptyText", "|", "|", false},
    {"CorrectMarkerUntouched", "[i:b]<m>•\t</>a|\n[i:b]<m>•\t</>b", "[i:b]<m>•\t</>a|\n[i:b]<m>•\t</>b", false},
    {"WorkedNumberingExample", "[i:o1]a\n[i:o1]b\n[i:o1.b]c\n[i:o1]d\n[p]e\n[i:o5]f|",
     "[i:o1]<m>1.\t</>a\n[i:o1]<m>2.\t</>b\n[i:o1.b]<m>◦\t</>c\n[i:o1]<m>3.\t</>d\n[p]e\n[i:o5]<m>5.\t</>f|", true},
    {"OrderedAfterBulletRestartsAtItsStart", "[i:b]a|\n[i:o3]b\n[i:o3]c",
     "[i:b]<m>•\t</>a|\n[i:o3]<m>3.\t</>b\n[i:o3]<m>4.\t</>c", true},
    {"ContinuationKeepsTheCountGoing", "[i:o1]a|\n[m:o1]more\n[i:o1]b",
     "[i:o1]<m>1.\t</>a|\n[m:o1]more\n[i:o1]<m>2.\t</>b", true},
    {"NestedListNumbersAfresh", "[i:o1]a|\n[i:o1.o1]x\n[i:o1.o1]y\n[i:o1]b\n[i:o1.o1]z",
     "[i:o1]<m>1.\t</>a|\n[i:o1.o1]<m>1.\t</>x\n[i:o1.o1]<m>2.\t</>y\n[i:o1]<m>2.\t</>b\n[i:o1.o1]<m>1.\t</>z", true},
    {"DepthFourBulletRepeatsTheFirstGlyph", "[i:b]a|\n[i:b.b]b\n[i:b.b.b]c\n[i:b.b.b.b]d",
     "[i:b]<m>•\t</>a|\n[i:b.b]<m>◦\t</>b\n[i:b.b.b]<m>▪\t</>c\n[i:b.b.b.b]<m>•\t</>d", true},
    {"NumberingSaturatesNearTheLimit",
     "[i:o9223372036854775806]a|\n[i:o9223372036854775806]b\n[i:o9223372036854775806]c",
     "[i:o9223372036854775806]<m>9223372036854775806.\t</>a|\n[i:o9223372036854775806]<m>9223372036854775807.\t</>b\n"
     "[i:o9223372036854775806]<m>9223372036854775807.\t</>c",
     true},
    {"PlaceholderBecomesMarkerCaretAfterIt", "[i:b]<m>\t|</>", "[i:b]<m>•\t</>|", true},
    {"CaretInsideMarkerSnaps", "[i:b]<m>•|\t</>a", "[i:b]<m>•\t</>|a", false},
    {"MarksAndLinksLeaveTheMarker", "[i:b]<m b a=u>•\t</>a|", "[i:b]<m>•\t</>a|", false},
    {"MarkerAttributeOffTheContent", "[i:b]<m>•\t</>a<m>x</>|", "[i:b]<m>•\t</>ax|", false},
    {"MarkerInPlainParagraphDeleted", "[p]<m>•\t</>text|", "[p]text|", true},
    {"MarkerInContinuationDeleted", "[i:b]<m>•\t</>a\n[m:b]<m>•\t</>b|", "[i:b]<m>•\t</>a\n[m:b]b|", true},
    {"TypedIntoRuleBecomesPlain", "[r]¤x|", "[p]x|", true},
    {"EmptyRuleBecomesPlain", "[r]|\n[p]a", "[p]|\n[p]a", false},
    {"RuleKept", "[r]¤\n|", "[r]¤\n|", false},
    {"StrayObjectDeleted", "[p]a¤b|", "[p]ab|", true},
    {"AttachmentObjectsKept", "[p]a<ob=x>¤</><oi=y>¤</><att>¤</>b|", "[p]a<ob=x>¤</><oi=y>¤</><att>¤</>b|", false},
    {"TextBeforeTableSplitOffCaretStays", "[p]ab|<t ob=x>¤</>", "[p]ab|\n[p]<t ob=x>¤</>", true},
    {"TextAfterTableSplitOff", "[p]<t ob=x>¤</>cd|", "[p]<t ob=x>¤</>\n[p]cd|", true},
    {"TableInsideTextSplitBothWays", "[p]a<t ob=x>¤</>b|", "[p]a\n[p]<t ob=x>¤</>\n[p]b|", true},
    {"CodeLosesMarksKeepsLinks", "[c]<b>x</><a=u i>y</>|", "[c]x<a=u>y</>|", false},
    {"OneBlockPerParagraph", "[h2]Title[p]|\n[p]x", "[h2]Title|\n[p]x", false},
    {"CarriageReturnLineFeedParagraphs", "[i:b]a\r\n[i:b]b|", "[i:b]<m>•\t</>a\r\n[i:b]<m>•\t</>b|", true},
    {"FinalEmptyLineLeftAlone", "[i:b]<m>•\t</>a\n|", "[i:b]<m>•\t</>a\n|", false},
    // Repairs in several paragraphs of one text, the selection carried across
    // all of them.
    {"MarkersAddedCaretMidList", "[i:b]a\n[i:b]b|\n[i:b]c", "[i:b]<m>•\t</>a\n[i:b]<m>•\t</>b|\n[i:b]<m>•\t</>c", true},
    {"MarkersAddedSelectionOverTheList", "[i:o1]«a\n[i:o1]b\n[i:o1]c»",
     "[i:o1]<m>1.\t</>«a\n[i:o1]<m>2.\t</>b\n[i:o1]<m>3.\t</>c»", true},
    {"SelectionFromAParagraphEndPastTheList", "[i:o1]a\n[i:o1]b«\n[i:o1]c\n[p]d»",
     "[i:o1]<m>1.\t</>a\n[i:o1]<m>2.\t</>b«\n[i:o1]<m>3.\t</>c\n[p]d»", true},
    {"WrongNumbersRenumbered", "[i:o1]<m>9.\t</>a\n[i:o1]<m>7.\t</>b|\n[i:o1]<m>1.\t</>c",
     "[i:o1]<m>1.\t</>a\n[i:o1]<m>2.\t</>b|\n[i:o1]<m>3.\t</>c", true},
    {"CutMarkerCompleted", "[i:o1]<m>1.\t</>«a\n[i:o1]<m>1</>b»", "[i:o1]<m>1.\t</>«a\n[i:o1]<m>2.\t</>b»", true},
    {"OnlyTheLastItemRepaired", "[i:b]<m>•\t</>a\n[i:b]<m>•\t</>b\n[i:b]c|",
     "[i:b]<m>•\t</>a\n[i:b]<m>•\t</>b\n[i:b]<m>•\t</>c|", true},
    {"SelectionToTheEmptyLastLine", "«[i:b]a\n[i:b]b\n»", "[i:b]<m>•\t</>«a\n[i:b]<m>•\t</>b\n»", true},
    {"StyledMarkerCleanedLaterInTheText", "[i:b]<m>•\t</>«a\n[i:b]<m b>•\t</>b»", "[i:b]<m>•\t</>«a\n[i:b]<m>•\t</>b»",
     false},
    {"MarkersDeletedInSeveralParagraphs", "[p]<m>•\t</>a|\n[p]<m>•\t</>b\n[p]c", "[p]a|\n[p]b\n[p]c", true},
    {"MarkersAndStrayMarkerRunsAcrossBlocks", "[i:o3]«a<m>x</>\n[i:o3]<m>•\t</>b\n[p]<m>z</>c»\n[i:o3]d",
     "[i:o3]<m>3.\t</>«ax\n[i:o3]<m>4.\t</>b\n[p]c»\n[i:o3]<m>3.\t</>d", true},
    {"ContinuationAndNestingAcrossRepairs", "[i:o1]a\n[m:o1]<m>x</>b\n[i:o1.b]c\n[i:o1]«d\n[q]»e",
     "[i:o1]<m>1.\t</>a\n[m:o1]b\n[i:o1.b]<m>◦\t</>c\n[i:o1]<m>2.\t</>«d\n[q]»e", true},
    {"StrayObjectsInSeveralParagraphs", "[p]a¤b\n[p]c¤d|\n[r]¤x", "[p]ab\n[p]cd|\n[p]x", true},
    {"RuleVariants", "[r]¤\n[r]|\n[r]¤¤", "[r]¤\n[p]|\n", true},
    {"TwoTablesInOneParagraph", "[p]a<t ob=x>¤</>b<t ob=x>¤</>c|",
     "[p]a\n[p]<t ob=x>¤</>\n[p]b\n[p]<t ob=x>¤</>\n[p]c|", true},
    {"AdjacentTablesCaretAtTheFirstBreak", "[p]a|<t ob=x>¤</><t ob=y>¤</>b",
     "[p]a|\n[p]<t ob=x>¤</>\n[p]<t ob=y>¤</>\n[p]b", true},
    {"CaretAfterAnOpeningTableStays", "[p]<t ob=x>¤</>|ab<t ob=y>¤</>", "[p]<t ob=x>¤</>|\n[p]ab\n[p]<t ob=y>¤</>",
     true},
    {"TableInAListItemEachPieceNumbered", "[i:b]a<t ob=x>¤</>«b\n[i:b]c»",
     "[i:b]<m>•\t</>a\n[i:b]<m>•\t</><t ob=x>¤</>\n[i:b]<m>•\t</>«b\n[i:b]<m>•\t</>c»", true},
    {"CarriageReturnLineFeedSelection", "[i:o1]a\r\n[i:o1]b\r\n[i:o1]«c»",
     "[i:o1]<m>1.\t</>a\r\n[i:o1]<m>2.\t</>b\r\n[i:o1]<m>3.\t</>«c»", true},
    {"CodeItemAndHeadingTogether", "[c]<b>x</>\n[i:b]|y\n[h2]z[p]w", "[c]x\n[i:b]<m>•\t</>|y\n[h2]zw", true},
};

// Without the name generator the cases would be numbered, and inserting a row would rename those
// after it.
INSTANTIATE_TEST_SUITE_P(Cases, EditorNormalize, ::testing::ValuesIn(normalizeCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A long numbered list pasted without its markers: every item gets its
// number, and the selection stays on the same characters.
TEST(EditorNormalizeSelection, LongListNumberedWithTheSelectionKept) {
    constexpr int items = 5000;
    std::string before;
    std::string after;
    for (int item = 1; item <= items; ++item) {
        // The selection runs from item 2500 into item 2501, so one marker is inserted inside it
        // and the others before or after. Its start moves from 4998 to 18891, because the markers
        // of items 1 to 2500 add 13893 units, 3 to 6 each depending on the digits.
        const std::string opening = item == items / 2 ? "«" : "";
        const std::string closing = item == items / 2 + 1 ? "»" : "";
        const std::string end = item < items ? "\n" : "";
        before += "[i:o1]" + opening + "x" + closing + end;
        after += "[i:o1]<m>" + std::to_string(item) + ".\t</>" + opening + "x" + closing + end;
    }
    const auto outcome = runEditor(before, [](RichEditor& editor) {
        editor.normalize();
        return true;
    });
    EXPECT_EQ(outcome.text, after);
    EXPECT_TRUE(outcome.changedCharacters);
}

TEST(EditorNormalizeSelection, OutOfRangeSelectionIsClampedNotRead) {
    AttributedText text(u"abc", Attributes{{AttributeKey::vevuBlock, std::string("p")}});
    // Adding 10 to this location wraps round to 8, so an end computed before clamping would look
    // like a small, plausible position. The location has to be clamped first, which leaves a caret
    // at 3.
    RichEditor editor(text, {std::numeric_limits<std::size_t>::max() - 1, 10}, {});
    editor.normalize();
    EXPECT_EQ(editor.selection, (TextRange{3, 0}));
}

}  // namespace
