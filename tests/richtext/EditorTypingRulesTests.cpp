/*
 * Checks what the engine makes of keys: the input rules that turn typed characters into blocks,
 * rules and marks, and its handling of Return and Backspace. The typing tables use typeInto, which
 * inserts the character and normalizes before offering it to the rules, while the key tables call
 * the handler through runEditor. The boolean result says whether the engine acted; when a key
 * handler declines, the text must be untouched, because the view then does its own editing. Blocks
 * on an empty last line do not show in the rendered text, so some tests look at the typing
 * attributes as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EditorTestText.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace {
using vevu::AttributeKey;
using vevu::Attributes;
using vevu::RichEditor;
using vevu::fixtures::editor::conventionFaults;
using vevu::fixtures::editor::parseEditorText;
using vevu::fixtures::editor::runEditor;
using vevu::fixtures::editor::typeInto;
using vevu::fixtures::editor::typingBlock;

// ---- Input rules -----------------------------------------------------------------------

struct TypingCase {
    const char* name;
    const char* before;  // the caret where the character is typed
    const char* typed;
    const char* after;
    // What applyInputRules() returned. When false, the typed character simply stays in the text.
    bool fired;
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

// Three suites below share this fixture. Case names need to be unique only within one of them, so
// NothingInCode can appear twice.
class EditorInputRules : public ::testing::TestWithParam<TypingCase> {};

TEST_P(EditorInputRules, TypedCharacterTurnsIntoBlocksRulesAndMarks) {
    const TypingCase& c = GetParam();
    // By the time the rules run, the typed character is in the text with the caret behind it, so a
    // rule has to remove it along with the prefix or delimiters.
    const auto outcome = typeInto(c.before, c.typed);
    EXPECT_EQ(outcome.text, c.after);
    EXPECT_EQ(outcome.result, c.fired);
    EXPECT_EQ(conventionFaults(parseEditorText(outcome.text).text), "");
}

// The prefix must open the paragraph's content, and a list marker does not count as text before
// it. One or two hashes give level 2, three give level 3, four give nothing; a number may have at
// most nine ASCII digits. In a list, a list prefix replaces the innermost level only, so "3." in
// i:b.b gives i:b.o3, and in a continuation it makes a new item. Quote and heading prefixes stay
// text inside a list or a quote.
INSTANTIATE_TEST_SUITE_P(
    Blocks, EditorInputRules,
    ::testing::Values(
        TypingCase{"OneHashIsLevelTwo", "[p]#|\n[p]x", " ", "[h2]|\n[p]x", true},
        TypingCase{"TwoHashes", "[p]##|\n[p]x", " ", "[h2]|\n[p]x", true},
        TypingCase{"ThreeHashes", "[p]###|Title", " ", "[h3]|Title", true},
        TypingCase{"FourHashesStayText", "[p]####|\n[p]x", " ", "[p]#### |\n[p]x", false},
        TypingCase{"HashAfterTextStaysText", "[p]a#|", " ", "[p]a# |", false},
        TypingCase{"Quote", "[p]>|x", " ", "[q]|x", true},
        TypingCase{"HyphenGivesBullet", "[p]-|Item", " ", "[i:b]<m>•\t</>|Item", true},
        TypingCase{"HyphenOnTheLastLine", "[p]a\n[p]-|", " ", "[p]a\n[i:b]<m>•\t</>|", true},
        TypingCase{"Asterisk", "[p]*|x", " ", "[i:b]<m>•\t</>|x", true},
        TypingCase{"Plus", "[p]+|x", " ", "[i:b]<m>•\t</>|x", true},
        TypingCase{"SevenGivesNumberSeven", "[p]7.|x", " ", "[i:o7]<m>7.\t</>|x", true},
        TypingCase{"NineDigits", "[p]123456789.|x", " ", "[i:o123456789]<m>123456789.\t</>|x", true},
        TypingCase{"TenDigitsStayText", "[p]1234567890.|x", " ", "[p]1234567890. |x", false},
        TypingCase{"OtherScriptDigitsStayText", "[p]٣.|x", " ", "[p]٣. |x", false},
        TypingCase{"CodeFence", "[p]```|x", " ", "[c]|x", true},
        TypingCase{"HyphenInANumberedItemMakesABullet", "[i:o1]<m>1.\t</>-|x", " ", "[i:b]<m>•\t</>|x", true},
        TypingCase{"NumberInANestedBulletChangesTheInnermostLevel", "[i:b]<m>•\t</>a\n[i:b.b]<m>◦\t</>3.|x", " ",
                   "[i:b]<m>•\t</>a\n[i:b.o3]<m>3.\t</>|x", true},
        TypingCase{"HyphenInAContinuationMakesAnItem", "[i:b]<m>•\t</>a\n[m:b]-|x", " ",
                   "[i:b]<m>•\t</>a\n[i:b]<m>•\t</>|x", true},
        TypingCase{"QuoteInAListStaysText", "[i:b]<m>•\t</>>|x", " ", "[i:b]<m>•\t</>> |x", false},
        TypingCase{"HeadingInAQuoteStaysText", "[q]#|x", " ", "[q]# |x", false},
        TypingCase{"NothingInCode", "[c]-|x", " ", "[c]- |x", false}),
    [](const auto& test) { return std::string(test.param.name); });

// The third hyphen must end a plain paragraph that holds nothing else. The hyphens become the
// rule's single object character, and a new line is added behind it so that the caret does not end
// up in the rule's paragraph, where typing would undo it. On the last line that new line is the
// empty one, rendered without a tag.
INSTANTIATE_TEST_SUITE_P(
    Rules, EditorInputRules,
    ::testing::Values(TypingCase{"ThirdHyphenOnTheLastLine", "[p]--|", "-", "[r]¤\n|", true},
                      TypingCase{"ThirdHyphenBetweenLines", "[p]a\n[p]--|\n[p]b", "-", "[p]a\n[r]¤\n[p]|\n[p]b", true},
                      TypingCase{"AfterOtherTextStaysText", "[p]a --|", "-", "[p]a ---|", false},
                      TypingCase{"NotAtTheParagraphEndStaysText", "[p]--|x", "-", "[p]---|x", false},
                      TypingCase{"NotInAHeading", "[h2]--|", "-", "[h2]---|", false}),
    [](const auto& test) { return std::string(test.param.name); });

// The typed character completes the closing delimiter, and both delimiters are removed: "**bold**"
// becomes four bold characters. After "**bold" a single asterisk must wait, or it would pair up as
// italic before the second one arrives. An underscore does not open after a letter, which keeps
// snake_case intact, but an asterisk does, as in MarksKeepTheirNeighbours. A space after the
// opening pair or a backslash before it also prevents the mark.
INSTANTIATE_TEST_SUITE_P(
    Marks, EditorInputRules,
    ::testing::Values(TypingCase{"DoubleAsterisksBold", "[p]a **bold*|", "*", "[p]a <b>bold</>|", true},
                      TypingCase{"SpaceAfterTheOpeningPairStaysText", "[p]** bold*|", "*", "[p]** bold**|", false},
                      TypingCase{"FirstClosingAsteriskWaits", "[p]**bold|", "*", "[p]**bold*|", false},
                      TypingCase{"SingleAsteriskItalic", "[p]*it|", "*", "[p]<i>it</>|", true},
                      TypingCase{"EscapedAsteriskStaysText", "[p]\\*it|", "*", "[p]\\*it*|", false},
                      TypingCase{"UnderscoreAfterParenthesis", "[p](_x|", "_", "[p](<i>x</>|", true},
                      TypingCase{"SnakeCaseStaysText", "[p]snake_case|", "_", "[p]snake_case_|", false},
                      TypingCase{"Backquotes", "[p]say `x y|", "`", "[p]say <c>x y</>|", true},
                      TypingCase{"Tildes", "[p]~~gone~|", "~", "[p]<s>gone</>|", true},
                      TypingCase{"InsideAListItem", "[i:b]<m>•\t</>*a|", "*", "[i:b]<m>•\t</><i>a</>|", true},
                      TypingCase{"MarksKeepTheirNeighbours", "[p]<u>x</>*a|b", "*", "[p]<u>x</><i>a</>|b", true},
                      TypingCase{"NothingInCode", "[c]**a*|", "*", "[c]**a**|", false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(EditorInputRules, WhatIsTypedAfterAMarkRuleIsNotMarked) {
    const auto outcome = typeInto("[p]a **bold*|", "*");
    // The character before the caret is bold, so attributes simply taken from it would carry the
    // bold on.
    EXPECT_FALSE(outcome.typing.has(AttributeKey::vevuBold));
    EXPECT_EQ(typingBlock(outcome.typing), "p");
}

TEST(EditorInputRules, BlockRuleOnTheEmptyLastLineLeavesTheBlockInTyping) {
    // Removing "# " leaves the last line without characters, so the heading survives only in the
    // typing attributes.
    const auto outcome = typeInto("[p]a\n[p]#|", " ");
    EXPECT_EQ(outcome.text, "[p]a\n|");
    EXPECT_EQ(typingBlock(outcome.typing), "h2");
    EXPECT_TRUE(outcome.changedCharacters);
}

TEST(EditorInputRules, NoRuleFiresWithASelectionOrMoreThanOneCharacter) {
    // runEditor does not insert `typed`, so the texts below already contain it before the caret.
    const auto rules = [](const char* typed) {
        return [typed](RichEditor& editor) { return editor.applyInputRules(typed); };
    };
    EXPECT_FALSE(runEditor("[p]# «x»", rules(" ")).result);
    EXPECT_FALSE(runEditor("[p]#  |", rules("  ")).result);
    EXPECT_FALSE(runEditor("[p]*a*|", rules("")).result);
    // One character made of two scalars is one character, and fires nothing here.
    EXPECT_FALSE(runEditor("[p]e\u0301|", rules("e\u0301")).result);
    // A caret past the end is clamped, never read beyond the text.
    const auto outcome = runEditor("[p]- ", [](RichEditor& editor) {
        // Set here because the notation cannot state a caret beyond the text. Clamped to 2, it
        // sits right behind "- " and the bullet rule fires.
        editor.selection = {999, 0};
        return editor.applyInputRules(" ");
    });
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.text, "[i:b]<m>•\t</>|");
}

// ---- Return and Backspace ------------------------------------------------------------------

struct KeyCase {
    const char* name;
    const char* before;
    const char* after;
    // False means the key is left to the view, and `after` then equals `before`.
    bool handled;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EditorReturn : public ::testing::TestWithParam<KeyCase> {};
TEST_P(EditorReturn, ContinuesSplitsOrLeavesTheBlock) {
    const KeyCase& c = GetParam();
    const auto outcome = runEditor(c.before, [](RichEditor& editor) { return editor.handleReturn(); });
    EXPECT_EQ(outcome.text, c.after);
    EXPECT_EQ(outcome.result, c.handled);
    EXPECT_EQ(conventionFaults(parseEditorText(outcome.text).text), "");
}

// Splitting an item gives the new one its own marker and renumbers what follows, so the old item 2
// becomes 3. Return in an empty item goes out one level, from i:b.b to i:b, and from the outermost
// level to plain text. The engine declines the middle of a heading and a quote line with text,
// where an ordinary line break will do. Before a rule, a break typed into its paragraph would
// spoil it, so an empty plain paragraph goes in front instead. A code fence counts only with the
// caret at its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorReturn,
    ::testing::Values(KeyCase{"SplitsABulletItem", "[i:b]<m>•\t</>ab|cd\n[i:b]<m>•\t</>e",
                              "[i:b]<m>•\t</>ab\n[i:b]<m>•\t</>|cd\n[i:b]<m>•\t</>e", true},
                      KeyCase{"SplitRenumbersTheFollowingItems", "[i:o1]<m>1.\t</>ab|cd\n[i:o1]<m>2.\t</>e",
                              "[i:o1]<m>1.\t</>ab\n[i:o1]<m>2.\t</>|cd\n[i:o1]<m>3.\t</>e", true},
                      KeyCase{"AtTheEndOfTheLastItem", "[i:o2]<m>2.\t</>a|", "[i:o2]<m>2.\t</>a\n[i:o2]<m>3.\t</>|",
                              true},
                      KeyCase{"BoldCarriesOnButMarkersDoNot", "[i:b]<m>•\t</><b>a|b</>",
                              "[i:b]<m>•\t</><b>a\n</>[i:b]<m>•\t</><b>|b</>", true},
                      KeyCase{"SelectionAcrossItemsIsReplaced", "[i:b]<m>•\t</>a«b\n[i:b]<m>•\t</>c»d",
                              "[i:b]<m>•\t</>a\n[i:b]<m>•\t</>|d", true},
                      KeyCase{"EmptyItemEndsTheList", "[i:b]<m>•\t</>a\n[i:b]<m>•\t</>|", "[i:b]<m>•\t</>a\n|", true},
                      KeyCase{"EmptyNestedItemMovesOut", "[i:b]<m>•\t</>a\n[i:b.b]<m>◦\t</>|\n[p]x",
                              "[i:b]<m>•\t</>a\n[i:b]<m>•\t</>|\n[p]x", true},
                      KeyCase{"InAContinuationStartsAnItem", "[i:b]<m>•\t</>a\n[m:b]bc|",
                              "[i:b]<m>•\t</>a\n[m:b]bc\n[i:b]<m>•\t</>|", true},
                      KeyCase{"EndOfAHeadingStartsAPlainLine", "[h2]Title|\n[p]x", "[h2]Title\n[p]|\n[p]x", true},
                      KeyCase{"MiddleOfAHeadingIsNotHandled", "[h2]Ti|tle", "[h2]Ti|tle", false},
                      KeyCase{"EmptyQuoteLineLeavesTheQuote", "[q]a\n[q]|\n[p]x", "[q]a\n[p]|\n[p]x", true},
                      KeyCase{"QuoteLineWithTextIsNotHandled", "[q]a|", "[q]a|", false},
                      KeyCase{"EmptyCodeLineLeavesTheCode", "[c]a\n[c]|\n[p]x", "[c]a\n[p]|\n[p]x", true},
                      KeyCase{"AfterARule", "[r]¤|\n[p]x", "[r]¤\n[p]|\n[p]x", true},
                      KeyCase{"BeforeARuleKeepsTheRule", "[r]|¤\n[p]x", "[p]\n[r]|¤\n[p]x", true},
                      KeyCase{"AfterACodeFence", "[p]```|\n[p]x", "[c]|\n[p]x", true},
                      KeyCase{"CodeFenceWithTheCaretInsideIsNotHandled", "[p]``|`", "[p]``|`", false},
                      KeyCase{"PlainParagraphIsNotHandled", "[p]ab|", "[p]ab|", false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(EditorReturn, EndOfAHeadingAtTheEndOfTheText) {
    const auto outcome = runEditor("[h2]Title|", [](RichEditor& editor) { return editor.handleReturn(); });
    // The new line is the empty last one, so that it is plain shows only in the typing attributes.
    EXPECT_EQ(outcome.text, "[h2]Title\n|");
    EXPECT_EQ(typingBlock(outcome.typing), "p");
}

class EditorBackspace : public ::testing::TestWithParam<KeyCase> {};
TEST_P(EditorBackspace, UndoesTheBlockAtTheContentStart) {
    const KeyCase& c = GetParam();
    const auto outcome = runEditor(c.before, [](RichEditor& editor) { return editor.handleBackspace(); });
    EXPECT_EQ(outcome.text, c.after);
    EXPECT_EQ(outcome.result, c.handled);
    EXPECT_EQ(conventionFaults(parseEditorText(outcome.text).text), "");
}

// One press undoes one step: a nested item moves out a level, and an outermost one becomes plain
// but keeps its text. In FollowingItemsRenumber the plain paragraph then breaks the list, so the
// item after it starts again at 1. Plain paragraphs, continuations and rules have no block to undo
// here and are left to the view, as is a selection.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorBackspace,
    ::testing::Values(
        KeyCase{"BulletItemLosesItsMarkerKeepsItsText", "[i:b]<m>•\t</>|abc", "[p]|abc", true},
        KeyCase{"NestedItemMovesOut", "[i:b]<m>•\t</>a\n[i:b.b]<m>◦\t</>|b", "[i:b]<m>•\t</>a\n[i:b]<m>•\t</>|b", true},
        KeyCase{"FollowingItemsRenumber", "[i:o1]<m>1.\t</>a\n[i:o1]<m>2.\t</>|b\n[i:o1]<m>3.\t</>c",
                "[i:o1]<m>1.\t</>a\n[p]|b\n[i:o1]<m>1.\t</>c", true},
        KeyCase{"HeadingBecomesPlain", "[h2]|Title", "[p]|Title", true},
        KeyCase{"QuoteBecomesPlain", "[q]|a", "[p]|a", true}, KeyCase{"CodeBecomesPlain", "[c]|a", "[p]|a", true},
        KeyCase{"PlainIsNotHandled", "[p]a\n[p]|b", "[p]a\n[p]|b", false},
        KeyCase{"ContinuationIsNotHandled", "[i:b]<m>•\t</>a\n[m:b]|b", "[i:b]<m>•\t</>a\n[m:b]|b", false},
        KeyCase{"RuleIsNotHandled", "[p]a\n[r]|¤", "[p]a\n[r]|¤", false},
        KeyCase{"NotAtTheContentStart", "[i:b]<m>•\t</>a|b", "[i:b]<m>•\t</>a|b", false},
        KeyCase{"SelectionIsNotHandled", "[h2]«a»b", "[h2]«a»b", false}),
    [](const auto& test) { return std::string(test.param.name); });

// The heading is passed in as typing attributes because the empty last line has no character to
// hold it. Only the typing block changes, from h2 to p, yet the result must be true; otherwise the
// view would go on to delete the line break before the caret.
TEST(EditorBackspace, EmptyLastLineBlockLivesInTyping) {
    const Attributes heading{{AttributeKey::vevuBlock, std::string("h2")}};
    const auto outcome = runEditor(
        "[p]a\n|", [](RichEditor& editor) { return editor.handleBackspace(); }, &heading);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.text, "[p]a\n|");
    EXPECT_EQ(typingBlock(outcome.typing), "p");
}

}  // namespace
