/*
 * Checks the editor's commands on short texts in a notation that shows blocks, marks, list markers
 * and the selection together. A case gives the text before, an operation and the text after;
 * expectCase runs it and compares the text, the returned result and the text's conventions. The
 * suites cover marks, links, block toggles, indenting and rules, and the last tests call setBlocks
 * and the block transforms directly. An empty last line has no character to hold a block, so its
 * block lives in the editor's typing attributes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "EditorTestText.hpp"
#include "richtext/editor/BlockTransforms.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace {
using vevu::AttributeKey;
using vevu::Attributes;
using vevu::RichBlock;
using vevu::RichBlockChoice;
using vevu::RichEditor;
using vevu::RichListKind;
using vevu::RichMark;
using vevu::fixtures::editor::conventionFaults;
using vevu::fixtures::editor::parseEditorText;
using vevu::fixtures::editor::runEditor;
using vevu::fixtures::editor::typingBlock;

using Operation = std::function<bool(RichEditor&)>;

// In the notation, | is the caret, « and » enclose a selection, and ¤ stands for a rule. A
// bracketed prefix such as [i:b] gives a paragraph's block, <m> wraps a list marker, <b> and <i>
// are marks, and <a=…> is a link.
struct CommandCase {
    const char* name;
    const char* before;
    Operation operation;
    const char* after;
    // What the operation returns: false means the command did not apply. Cases may leave it out
    // because true is the default.
    bool result = true;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// CommandCase. Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Runs the case and checks the text, the selection, the result and that the
// outcome keeps the text's conventions.
void expectCase(const CommandCase& c) {
    SCOPED_TRACE(c.name);
    const auto outcome = runEditor(c.before, c.operation);
    EXPECT_EQ(outcome.text, c.after);
    EXPECT_EQ(outcome.result, c.result);
    // Parses the actual outcome again, not the expected text, so a faulty result is reported here
    // even if the expected string has the same fault.
    EXPECT_EQ(conventionFaults(parseEditorText(outcome.text).text), "");
}

// toggle() returns nothing, so the wrapper supplies true to fit Operation. The mark is captured by
// value because the operation runs long after this function has returned.
Operation mark(RichMark m) {
    return [m](RichEditor& editor) {
        editor.toggle(m);
        return true;
    };
}

Operation choice(RichBlockChoice c) {
    return [c](RichEditor& editor) {
        editor.toggle(c);
        return true;
    };
}

// An empty optional and blank text are separate inputs here; the cases below expect both to remove
// a link.
Operation link(std::optional<std::string> typed) {
    return [typed](RichEditor& editor) {
        editor.setLink(typed);
        return true;
    };
}

// Indent and outdent pass on the editor's own answer, so their cases can expect false; the rule
// command has none and reports true.
const Operation indent = [](RichEditor& editor) { return editor.indent(); };
const Operation outdent = [](RichEditor& editor) { return editor.outdent(); };
const Operation insertRule = [](RichEditor& editor) {
    editor.insertRule();
    return true;
};

// ---- Marks ---------------------------------------------------------------------------

class EditorMarkToggle : public ::testing::TestWithParam<CommandCase> {};
TEST_P(EditorMarkToggle, ChangesOnlyContentAttributes) {
    expectCase(GetParam());
    // Runs the case once more because expectCase does not hand back its outcome. Marks must change
    // attributes only, never the characters.
    EXPECT_FALSE(runEditor(GetParam().before, GetParam().operation).changedCharacters);
}

// A selection that is only partly bold becomes bold throughout, and only a fully bold one is
// cleared. List markers, line feeds and rules take no marks, so a selection holding nothing else
// is left as it was. Case names become part of the test names: they must be unique within the
// suite and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorMarkToggle,
    ::testing::Values(CommandCase{"HalfBoldBecomesBold", "[p]«a<b>bc</>d»", mark(RichMark::bold), "[p]<b>«abcd</>»"},
                      CommandCase{"AllBoldBecomesPlain", "[p]<b>«abcd</>»", mark(RichMark::bold), "[p]«abcd»"},
                      CommandCase{"MarkersAndLineEndsStayUnmarked", "[i:b]<m>«•\t</>x\n[i:b]<m>•\t</>y»",
                                  mark(RichMark::italic), "[i:b]<m>«•\t</><i>x</>\n[i:b]<m>•\t</><i>y</>»"},
                      CommandCase{"OnlyAMarkerDoesNothing", "[i:b]<m>«•\t</>»x", mark(RichMark::bold),
                                  "[i:b]<m>«•\t</>»x"},
                      CommandCase{"OnlyALineEndDoesNothing", "[p]a«\n[p]»b", mark(RichMark::bold), "[p]a«\n[p]»b"},
                      CommandCase{"RuleDoesNothing", "[r]«¤\n[p]»b", mark(RichMark::strike), "[r]«¤\n[p]»b"}),
    [](const auto& test) { return std::string(test.param.name); });

// With nothing selected, the mark goes into the typing attributes, for text still to be entered.
// state() has to report it from there, since the text itself stays unmarked.
TEST(EditorMarkToggle, CaretSwitchesTheTypingAttributeOnly) {
    auto parsed = parseEditorText("[p]ab|");
    RichEditor editor(parsed.text, parsed.selection, {});
    editor.toggle(RichMark::code);
    EXPECT_TRUE(editor.typing.has(AttributeKey::vevuCode));
    EXPECT_EQ(editor.state().marks, std::set<RichMark>{RichMark::code});
    editor.toggle(RichMark::code);
    EXPECT_FALSE(editor.typing.has(AttributeKey::vevuCode));
    EXPECT_EQ(vevu::fixtures::editor::renderEditorText(parsed.text, editor.selection), "[p]ab|");
    EXPECT_FALSE(editor.changedCharacters);
}

// ---- Links -----------------------------------------------------------------------------

TEST(EditorLinks, NormalizedLinkKeepsSchemesAndAddsHttpsOtherwise) {
    struct Case {
        const char* typed;
        const char* address;
    };
    const Case cases[] = {
        {"localhost:8080", "localhost:8080"},
        {"mailto:a@b.c", "mailto:a@b.c"},
        {"a+b.c-d:rest", "a+b.c-d:rest"},
        {"example.com", "https://example.com"},
        {"1http:x", "https://1http:x"},
        {"é:x", "https://é:x"},
        {" x", "https:// x"},  // it does not trim
        {"", "https://"},
    };
    for (const Case& c : cases) EXPECT_EQ(RichEditor::normalizedLink(c.typed), c.address) << c.typed;
}

class EditorSetLink : public ::testing::TestWithParam<CommandCase> {};
TEST_P(EditorSetLink, LinksInsertsOrRemoves) { expectCase(GetParam()); }

// At a caret outside a link, the trimmed text is inserted as typed and only its address is
// normalized; the caret ends up after it. Inside a link, or at its end as in bc|, the whole run is
// changed or unlinked. With a selection only the selected content changes: z keeps its old address
// in one case and a keeps its link in another. Markers and line feeds are passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorSetLink,
    ::testing::Values(CommandCase{"BareWordInsertedAtTheCaret", "[p]go |", link("  example.com \n"),
                                  "[p]go <a=https://example.com>example.com</>|"},
                      CommandCase{"SchemeKept", "[p]|x", link("http://a.b"), "[p]<a=http://a.b>http://a.b</>|x"},
                      CommandCase{"InsertedLinkTakesTheTypingMarks", "[p]<b>go|</>", link("x.y"),
                                  "[p]<b>go</><b a=https://x.y>x.y</>|"},
                      CommandCase{"CaretInsideRepointsTheWholeRun", "[p]a<a=u>b|c</>d", link("v.com"),
                                  "[p]a<a=https://v.com>b|c</>d"},
                      CommandCase{"SelectionLinksItsContentOnly", "[i:b]<m>«•\t</>x\n[p]<a=old>y»z</>", link("z.org"),
                                  "[i:b]<m>«•\t</><a=https://z.org>x</>\n[p]<a=https://z.org>y</><a=old>»z</>"},
                      CommandCase{"BlankInsideRemovesTheRun", "[p]a<a=u>b|c</>d", link("  "), "[p]ab|cd"},
                      CommandCase{"NothingInsideRemovesTheRun", "[p]a<a=u>bc|</>d", link(std::nullopt), "[p]abc|d"},
                      CommandCase{"BlankOutsideDoesNothing", "[p]a| <a=u>bc</>", link(std::nullopt),
                                  "[p]a| <a=u>bc</>"},
                      CommandCase{"BlankSelectionUnlinks", "[p]<a=u>a«bc»</>", link(""), "[p]<a=u>a</>«bc»"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- Block toggles -------------------------------------------------------------------------

class EditorBlockToggle : public ::testing::TestWithParam<CommandCase> {};
TEST_P(EditorBlockToggle, SetsOrClearsTheBlock) { expectCase(GetParam()); }

// If one selected paragraph lacks the block, the whole selection gets it; if they all have it,
// they become plain. For lists the innermost level decides: numbering i:b.b gives i:b.o1, but
// numbering i:b.o2 already matches and clears both levels at once. A continuation such as m:b does
// not match and becomes a new item of a single level. A code block clears marks and links in the
// whole paragraph, even from a caret.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorBlockToggle,
    ::testing::Values(
        CommandCase{"BulletsOnAMixedSelection", "[p]«a\n[i:b]<m>•\t</>b»", choice(RichBlockChoice::bulletList()),
                    "[i:b]<m>•\t</>«a\n[i:b]<m>•\t</>b»"},
        CommandCase{"BulletsAgainClear", "[i:b]<m>•\t</>«a\n[i:b]<m>•\t</>b»", choice(RichBlockChoice::bulletList()),
                    "[p]«a\n[p]b»"},
        CommandCase{"NumberedOnANestedBulletChangesTheInnermostLevel", "[i:b]<m>•\t</>a\n[i:b.b]<m>◦\t</>b|",
                    choice(RichBlockChoice::orderedList()), "[i:b]<m>•\t</>a\n[i:b.o1]<m>1.\t</>b|"},
        CommandCase{"NumberedOnAContinuationMakesAnItem", "[i:b]<m>•\t</>a\n[m:b]b|",
                    choice(RichBlockChoice::orderedList()), "[i:b]<m>•\t</>a\n[i:o1]<m>1.\t</>b|"},
        CommandCase{"ClearingANestedItemDropsAllLevels", "[i:b.o2]<m>2.\t</>a|", choice(RichBlockChoice::orderedList()),
                    "[p]a|"},
        CommandCase{"HeadingOfAnotherLevelIsSet", "[h3]x|", choice(RichBlockChoice::heading(2)), "[h2]x|"},
        CommandCase{"SameHeadingClears", "[h2]x|", choice(RichBlockChoice::heading(2)), "[p]x|"},
        CommandCase{"CodeBlockDropsMarksAndLinks", "[p]<b a=u>x|</>y", choice(RichBlockChoice::codeBlock()), "[c]x|y"},
        CommandCase{"QuoteOverThreeParagraphs", "[p]«a\n[h2]b\n[p]c»", choice(RichBlockChoice::quote()),
                    "[q]«a\n[q]b\n[q]c»"},
        CommandCase{"ListOnTheEmptyLastLineGetsItsMarker", "[p]a\n|", choice(RichBlockChoice::bulletList()),
                    "[p]a\n[i:b]<m>•\t</>|"}),
    [](const auto& test) { return std::string(test.param.name); });

// A list on this line gets a marker, whose characters can hold the block. A heading adds no
// characters, so h3 stays in the typing attributes and the text looks unchanged.
TEST(EditorBlockToggle, HeadingOnTheEmptyLastLineLivesInTyping) {
    const auto outcome = runEditor("[p]a\n|", choice(RichBlockChoice::heading(3)));
    EXPECT_EQ(outcome.text, "[p]a\n|");
    EXPECT_EQ(typingBlock(outcome.typing), "h3");
    EXPECT_FALSE(outcome.changedCharacters);
}

// ---- Indent and outdent ----------------------------------------------------------------------

class EditorIndent : public ::testing::TestWithParam<CommandCase> {};
TEST_P(EditorIndent, AddsOrRemovesALevel) { expectCase(GetParam()); }

// In these cases an item nests only below an item as deep as itself, so depth never jumps by two.
// The new level repeats the innermost kind with its start: the second item of o4 becomes o4.o4 and
// is numbered 4 again, while the item after it drops from 6 to 5. Outdenting removes the innermost
// level, turns a one-level item into a paragraph, and keeps a continuation a continuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorIndent,
    ::testing::Values(
        CommandCase{"FirstItemCannotIndent", "[i:b]<m>•\t</>a|", indent, "[i:b]<m>•\t</>a|", false},
        CommandCase{"NotUnderAShallowerItem", "[i:b]<m>•\t</>a\n[i:b.b]<m>◦\t</>b|", indent,
                    "[i:b]<m>•\t</>a\n[i:b.b]<m>◦\t</>b|", false},
        CommandCase{"NotUnderAPlainParagraph", "[p]x\n[i:b]<m>•\t</>b|", indent, "[p]x\n[i:b]<m>•\t</>b|", false},
        CommandCase{"PlainParagraphCannotIndent", "[i:b]<m>•\t</>a\n[p]b|", indent, "[i:b]<m>•\t</>a\n[p]b|", false},
        CommandCase{"SecondBulletNests", "[i:b]<m>•\t</>a\n[i:b]<m>•\t</>b|", indent,
                    "[i:b]<m>•\t</>a\n[i:b.b]<m>◦\t</>b|"},
        CommandCase{"SecondNumberNestsFromTheStart", "[i:o4]<m>4.\t</>a\n[i:o4]<m>5.\t</>b|\n[i:o4]<m>6.\t</>c", indent,
                    "[i:o4]<m>4.\t</>a\n[i:o4.o4]<m>4.\t</>b|\n[i:o4]<m>5.\t</>c"},
        CommandCase{"OutdentOneLevelItemBecomesPlain", "[i:b]<m>•\t</>a|", outdent, "[p]a|"},
        CommandCase{"OutdentNestedItem", "[i:b]<m>•\t</>a\n[i:b.b]<m>◦\t</>b|", outdent,
                    "[i:b]<m>•\t</>a\n[i:b]<m>•\t</>b|"},
        CommandCase{"OutdentContinuationKeepsItsCase", "[i:b]<m>•\t</>a\n[m:b.b]b|", outdent,
                    "[i:b]<m>•\t</>a\n[m:b]b|"},
        CommandCase{"OutdentPlainParagraphsIsNotHandled", "[p]«a\n[h2]b»", outdent, "[p]«a\n[h2]b»", false}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- Rules ------------------------------------------------------------------------------------

class EditorInsertRule : public ::testing::TestWithParam<CommandCase> {};
TEST_P(EditorInsertRule, PutsTheRuleOnItsOwnLine) {
    expectCase(GetParam());
    const auto outcome = runEditor(GetParam().before, GetParam().operation);
    EXPECT_TRUE(outcome.changedCharacters);
    // The whole attribute set is compared, so no heading, list or mark from the line above may
    // carry on after the rule.
    EXPECT_EQ(outcome.typing, (Attributes{{AttributeKey::vevuBlock, std::string("p")}}));
}

// The rule goes after the whole paragraph, so ab|cd is not split, and the caret moves to an empty
// line below it. An empty paragraph is replaced by the rule, even a quote, but an empty list item
// stays because its marker counts as text. At the end of the text, the new last line has no
// characters and so no block prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorInsertRule,
    ::testing::Values(
        CommandCase{"AfterTheWholeParagraphNotAtTheCaret", "[p]ab|cd\n[p]x", insertRule, "[p]abcd\n[r]¤\n[p]|\n[p]x"},
        CommandCase{"AtTheEndOfTheText", "[h2]ab|", insertRule, "[h2]ab\n[r]¤\n|"},
        CommandCase{"ReplacesAnEmptyLine", "[p]a\n[q]|\n[p]b", insertRule, "[p]a\n[r]¤\n[p]|\n[p]b"},
        CommandCase{"ReplacesTheEmptyLastLine", "[p]a\n|", insertRule, "[p]a\n[r]¤\n|"},
        CommandCase{"AfterAListItem", "[i:b]<m>•\t</>a|", insertRule, "[i:b]<m>•\t</>a\n[r]¤\n|"},
        CommandCase{"AfterAnEmptyListItem", "[i:b]<m>•\t</>|\n[p]x", insertRule, "[i:b]<m>•\t</>\n[r]¤\n[p]|\n[p]x"},
        CommandCase{"SelectionUsesItsEnd", "[p]«a\n[p]b»c", insertRule, "[p]a\n[p]bc\n[r]¤\n|"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- Re-blocking ------------------------------------------------------------------------------

TEST(EditorSetBlocks, AListBlockWithoutLevelsIsAPlainParagraph) {
    // A transform may hand back a list block with an empty path; nothing may
    // read its innermost level.
    const auto outcome = runEditor("[i:b]<m>•\t</>a|\n[p]b", [](RichEditor& editor) {
        // Offsets count the text without the notation: marker 0 and 1, a 2, line feed 3, b 4.
        // Offset 5 is the end of the text and still belongs to the second paragraph.
        editor.setBlocks({editor.paragraph(0), editor.paragraph(5)},
                         [](const RichBlock&) { return RichBlock::item({}); });
        return true;
    });
    EXPECT_EQ(outcome.text, "[p]a|\n[p]b");

    // Tries both list forms, item and continuation, since either can come with an empty path and
    // each function must handle it without a last level to look at.
    for (const RichBlock& empty : {RichBlock::item({}), RichBlock::more({})}) {
        EXPECT_EQ(vevu::editing::indented(empty), empty);
        EXPECT_EQ(vevu::editing::outdented(empty), empty);
        EXPECT_EQ(vevu::editing::leftByReturn(empty), RichBlock::paragraph());
        EXPECT_EQ(vevu::editing::undoneByBackspace(empty), RichBlock::paragraph());
        // With no level to replace, the new kind becomes the only one, and the result is an item
        // even when a continuation was passed in.
        EXPECT_EQ(vevu::editing::withInnermostLevel(empty, RichListKind::bullet()),
                  RichBlock::item({RichListKind::bullet()}));
        EXPECT_FALSE(vevu::editing::matches(empty, RichBlockChoice::bulletList()));
        EXPECT_EQ(vevu::editing::listDepth(empty), 0u);
    }
}

TEST(EditorSetBlocks, StaleRangesAreClampedAndAnEmptyTransformChangesNothing) {
    const auto outcome = runEditor("[p]ab|", [](RichEditor& editor) {
        // The text has two characters, so 40 lies past its end and 900 reaches far beyond it.
        // After clamping, only the second range still touches a character, and it starts inside
        // the paragraph.
        editor.setBlocks({{40, 9}, {1, 900}}, [](const RichBlock&) { return RichBlock::quote(); });
        // The range is valid here, so it is the missing transform alone that must make the call do
        // nothing.
        editor.setBlocks({{0, 2}}, vevu::BlockTransform());
        return true;
    });
    // The block of a paragraph is read at its start, so the quote set from
    // inside it is repaired away.
    EXPECT_EQ(outcome.text, "[p]ab|");
    EXPECT_FALSE(outcome.changedCharacters);
}

}  // namespace
