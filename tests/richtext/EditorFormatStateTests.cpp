/*
 * Pins down what RichEditor reports about a selection and which typing attributes refreshTyping
 * leaves behind. The cases are written in the notation of parseEditorText, which yields both the
 * text and the selection the editor starts from. stateOf reads state() without refreshing, so a
 * caret case sees just the typing attributes handed in, while typingAfterRefresh runs
 * refreshTyping first and returns what it left.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "EditorTestText.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace {
using vevu::AttributeKey;
using vevu::Attributes;
using vevu::RichBlock;
using vevu::RichEditor;
using vevu::RichFormatState;
using vevu::RichListKind;
using vevu::RichMark;
using vevu::fixtures::editor::parseEditorText;

RichFormatState stateOf(const char* notation, const Attributes& typing = {}) {
    // The editor works on this text object itself, so it has to outlive the editor.
    auto parsed = parseEditorText(notation);
    const RichEditor editor(parsed.text, parsed.selection, typing);
    return editor.state();
}

// The typing attributes refreshTyping leaves.
Attributes typingAfterRefresh(const char* notation, bool keepBlock, const Attributes& typing = {}) {
    auto parsed = parseEditorText(notation);
    RichEditor editor(parsed.text, parsed.selection, typing);
    editor.refreshTyping(keepBlock);
    return editor.typing;
}

const Attributes boldTyping{{AttributeKey::vevuBold, true}};

// A mark counts when every content character of the selection has it: with a bold italic b and a
// bold c selected, italic drops out and bold remains.
TEST(EditorFormatState, MarksOfASelectionNeedEveryContentCharacter) {
    struct Case {
        const char* notation;
        std::set<RichMark> marks;
    };
    const Case cases[] = {
        {"[p]«a<b>bc</>»d", {}},
        {"[p]a<b>«bc»</>d", {RichMark::bold}},
        {"[p]a<b i>«b</><b>c»</>d", {RichMark::bold}},
        // Markers and line ends are not content, so they do not break the run.
        {"[i:b]<m>«•\t</><b u>x\n</>[i:b]<m>•\t</><b u>y»</>", {RichMark::bold, RichMark::underline}},
        // Only markers and line ends: no content, no marks.
        {"[i:b]<m b>«•\t»</>x", {}},
        {"[r]«¤»", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(stateOf(c.notation).marks, c.marks) << c.notation;
}

// Presence decides, not the value: italic stored as false is still reported. In the second case
// the bold letters before the caret add nothing, because the typing attributes are empty and
// stateOf does not refresh them.
TEST(EditorFormatState, CaretMarksComeFromTyping) {
    EXPECT_EQ(stateOf("[p]ab|", Attributes{{AttributeKey::vevuItalic, false}}).marks,
              std::set<RichMark>{RichMark::italic});
    EXPECT_EQ(stateOf("[p]<b>ab|</>").marks, std::set<RichMark>{});
}

// A caret touches a link from either side, but one space between them is enough to lose it. A
// selection needs the link on its whole length, so including the unlinked a gives nullopt.
TEST(EditorFormatState, LinkAtTheSelectionOrTouchingTheCaret) {
    struct Case {
        const char* notation;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {"[p]a<a=https://x>bc|</> d", "https://x"},  {"[p]a|<a=https://x>bc</> d", "https://x"},
        {"[p]a<a=https://x>bc</> |d", std::nullopt}, {"[p]«a<a=https://x>bc»</>", std::nullopt},
        {"[p]a«<a=https://x>bc»</>", "https://x"},
    };
    for (const Case& c : cases) EXPECT_EQ(stateOf(c.notation).link, c.link) << c.notation;
}

TEST(EditorFormatState, BlockOfTheSelectionsStartAndStateEquality) {
    EXPECT_EQ(stateOf("[i:b.o3]<m>1.\t</>a«b\n[p]c»").block,
              RichBlock::item({RichListKind::bullet(), RichListKind::ordered(3)}));
    const RichFormatState a{{RichMark::bold}, RichBlock::item({RichListKind::ordered(1)}), "x"};
    RichFormatState b = a;
    EXPECT_EQ(a, b);
    b.block = RichBlock::item({RichListKind::ordered(2)});
    EXPECT_NE(a, b);
    // b goes back to a before the next change, so each inequality rests on a single differing
    // field.
    b = a;
    b.link = std::nullopt;
    EXPECT_NE(a, b);
    b = a;
    b.marks.insert(RichMark::code);
    EXPECT_NE(a, b);
}

TEST(EditorRefreshTyping, MarksComeFromTheCharacterBeforeTheCaretOrTheFirstContentCharacter) {
    struct Case {
        const char* notation;
        Attributes expected;
    };
    const Case cases[] = {
        // Typing at the end of a bold word continues bold.
        {"[p]<b>bold|</> x", {{AttributeKey::vevuBold, true}, {AttributeKey::vevuBlock, std::string("p")}}},
        // A link never carries over into newly typed text.
        {"[p]<a=https://x i>link|</>", {{AttributeKey::vevuItalic, true}, {AttributeKey::vevuBlock, std::string("p")}}},
        // At the content start the first content character counts, not the marker.
        {"[i:b]<m>•\t</>|<u>x</>",
         {{AttributeKey::vevuUnderline, true}, {AttributeKey::vevuBlock, std::string("i:b")}}},
        {"[p]<o=[1]>a|</>",
         {{AttributeKey::vevuOtherMarks, std::string("[1]")}, {AttributeKey::vevuBlock, std::string("p")}}},
        // The old typing attributes are not kept.
        {"[h3]|x", {{AttributeKey::vevuBlock, std::string("h3")}}},
        {"[i:b]<m>•\t</>|", {{AttributeKey::vevuBlock, std::string("i:b")}}},
    };
    // Bold typing goes in every time, so a leftover would show as an extra bold in the cases whose
    // text is not bold.
    for (const Case& c : cases) EXPECT_EQ(typingAfterRefresh(c.notation, false, boldTyping), c.expected) << c.notation;
}

// After the final line end no character is left to carry a block, so the flag decides: with h2
// typing, false falls back to p and true keeps h2. Bold is dropped either way.
TEST(EditorRefreshTyping, EmptyLastLineKeepsAChosenBlockOnlyWhenAsked) {
    const Attributes heading{{AttributeKey::vevuBlock, std::string("h2")}, {AttributeKey::vevuBold, true}};
    EXPECT_EQ(typingAfterRefresh("[h2]Title\n|", false, heading),
              (Attributes{{AttributeKey::vevuBlock, std::string("p")}}));
    EXPECT_EQ(typingAfterRefresh("[h2]Title\n|", true, heading),
              (Attributes{{AttributeKey::vevuBlock, std::string("h2")}}));
    // An empty line inside the text has its own block on its terminator.
    EXPECT_EQ(typingAfterRefresh("[h2]Title\n[q]|\n[p]x", false),
              (Attributes{{AttributeKey::vevuBlock, std::string("q")}}));
}

}  // namespace
