// Long random sessions of keystrokes and commands, run the way the editor view
// drives the engine. Under the sanitizers this catches out-of-range reads and
// overflows on texts no hand-written case thought of; afterwards the text
// must keep its conventions and the selection must lie inside it. Sessions
// whose repair passes look only around the changes must keep step with
// sessions whose repair passes walk the whole text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EditorTestText.hpp"
#include "EditorViewDriver.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace {
using vevu::AttributedText;
using vevu::AttributeKey;
using vevu::Attributes;
using vevu::RichBlockChoice;
using vevu::RichEditor;
using vevu::RichMark;
using vevu::TextRange;
using vevu::fixtures::editor::conventionFaults;
using vevu::fixtures::editor::renderEditorText;

// Characters that trigger rules, plus line ends, a line break and U+FFFC.
const std::u16string keys = u"ab -*#>1.`_~+\n\u2028\uFFFC\r";

class Session : vevu::fixtures::editor::EditorViewDriver {
public:
    explicit Session(unsigned seed, bool keepsUnsettled = false) : EditorViewDriver(keepsUnsettled), random_(seed) {}

    // Starts from `text`, which must be settled, the caret at its start.
    Session(unsigned seed, bool keepsUnsettled, const AttributedText& text) : Session(seed, keepsUnsettled) {
        text_ = text;
        unsettled_ = vevu::Unsettled::nothing();
    }

    void step() {
        edited_ = vevu::Unsettled::nothing();
        switch (pick(14)) {
            case 0: selectSomewhere(); break;
            case 1: pressReturn(); break;
            case 2: pressBackspace(); break;
            case 3:
                apply([this](RichEditor& e) {
                    e.toggle(RichMark::allCases[pick(5)]);
                    return true;
                });
                break;
            case 4:
                apply([this](RichEditor& e) {
                    e.toggle(choice());
                    return true;
                });
                break;
            case 5: apply([](RichEditor& e) { return e.indent(); }); break;
            case 6: apply([](RichEditor& e) { return e.outdent(); }); break;
            case 7:
                apply([](RichEditor& e) {
                    e.insertRule();
                    return true;
                });
                break;
            case 8:
                apply([this](RichEditor& e) {
                    e.setLink(pick(3) == 0 ? std::nullopt : std::optional<std::string>(" x.y "));
                    return true;
                });
                break;
            default: typeKey(keys[pick(keys.size())]); break;
        }
    }

    void expectSound(int step) {
        ASSERT_LE(selection_.end(), text_.length()) << "step " << step;
        AttributedText copy = text_;
        RichEditor editor(copy, selection_, typing_);
        editor.normalize();
        ASSERT_EQ(conventionFaults(copy), "") << "step " << step << ": " << renderEditorText(copy, editor.selection);
    }

    // Outside what the step reports as edited, the text is what it was.
    void expectChangesWithinEdited(const AttributedText& before, int step) const {
        if (edited_.isNothing()) {
            ASSERT_TRUE(text_ == before) << "step " << step << ": " << rendered();
            return;
        }
        ASSERT_TRUE(edited_.stretch().has_value()) << "step " << step;
        const TextRange stretch = *edited_.stretch();
        ASSERT_LE(stretch.end(), text_.length()) << "step " << step;
        const std::size_t tail = text_.length() - stretch.end();
        ASSERT_LE(stretch.location + tail, before.length()) << "step " << step;
        EXPECT_TRUE(text_.substring({0, stretch.location}) == before.substring({0, stretch.location}))
            << "step " << step << ": " << rendered();
        EXPECT_TRUE(text_.substring({stretch.end(), tail}) == before.substring({before.length() - tail, tail}))
            << "step " << step << ": " << rendered();
    }

    [[nodiscard]] const AttributedText& text() const { return text_; }

    [[nodiscard]] bool sameState(const Session& other) const {
        return text_ == other.text_ && selection_ == other.selection_ && typing_ == other.typing_;
    }

    [[nodiscard]] std::string rendered() const { return renderEditorText(text_, selection_); }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    RichBlockChoice choice() {
        switch (pick(5)) {
            case 0: return RichBlockChoice::heading(static_cast<std::int64_t>(pick(3)) + 1);
            case 1: return RichBlockChoice::bulletList();
            case 2: return RichBlockChoice::orderedList();
            case 3: return RichBlockChoice::quote();
            default: return RichBlockChoice::codeBlock();
        }
    }

    void selectSomewhere() {
        const std::size_t a = pick(text_.length() + 3);
        const std::size_t b = pick(4) == 0 ? a + pick(6) : a;
        selection_ = {a, b - a};
        RichEditor editor(text_, selection_, typing_);
        editor.refreshTyping(false);
        typing_ = editor.typing;
        selection_ = selection_.clamped(text_.length());
    }

    std::mt19937 random_;
};

TEST(EditorRandomEdits, SessionsKeepTheTextSound) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Session session(seed);
        for (int step = 0; step < 400; ++step) {
            session.step();
            session.expectSound(step);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// A settled text of `count` short paragraphs in lists of every shape: ordered
// and bullet levels nested three deep, starts that are negative or near the
// largest number, continuation paragraphs, and plain paragraphs between.
AttributedText listsText(std::mt19937& random, int count) {
    static const std::vector<std::string> blocks = {
        "i:o1",    "i:o1", "i:b",     "i:o1.o1", "i:o1.b", "i:b.o3", "i:o1.o1.o2",
        "i:b.b.b", "m:o1", "m:o1.o1", "m:",      "i:o-2",  "i:",     "i:o9223372036854775806",
        "p",       "h2",   "q",       "i:o1.o5"};
    AttributedText text;
    for (int i = 0; i < count; ++i) {
        const std::string& block = blocks[std::uniform_int_distribution<std::size_t>(0, blocks.size() - 1)(random)];
        text.append(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\n",
                    Attributes{{AttributeKey::vevuBlock, block}});
    }
    RichEditor editor(text, {}, {});
    editor.normalize();
    return text;
}

// Sessions that keep what each operation left unsettled (as the editor view
// does) against sessions that repair the whole text every time, step for
// step: from an empty text, and from long nested lists where a change in one
// item renumbers those after it.
TEST(EditorRandomEdits, RepairAroundChangesKeepsStepWithRepairOfTheWholeText) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const AttributedText start = seed % 2 == 0 ? AttributedText() : listsText(random, 80);
        Session whole(seed, false, start);
        Session around(seed, true, start);
        for (int step = 0; step < 400; ++step) {
            whole.step();
            around.step();
            ASSERT_TRUE(around.sameState(whole))
                << "step " << step << "\nwhole:  " << whole.rendered() << "\naround: " << around.rendered();
        }
    }
}

// A view brings only what an operation reports as edited up to date, so
// the report must hold every change, the repairs after it included.
TEST(EditorRandomEdits, EachStepReportsEveryChangeItMade) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Session session(seed, true, seed % 2 == 0 ? AttributedText() : listsText(random, 80));
        for (int step = 0; step < 400; ++step) {
            const AttributedText before = session.text();
            session.step();
            session.expectChangesWithinEdited(before, step);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
