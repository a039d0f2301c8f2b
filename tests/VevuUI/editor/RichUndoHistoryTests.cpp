#include "editor/RichUndoHistory.hpp"

#include <gtest/gtest.h>

#include <string>

#include "EditorTextFixtures.hpp"

using namespace vevu;

namespace {

using fixtures::block;

AttributedText plain(std::u16string text) { return AttributedText(std::move(text), block("p")); }

// Types `characters` one by one at the end of `text`, recording each.
void typeAtEnd(RichUndoHistory& history, AttributedText& text, std::u16string_view characters) {
    for (const char16_t unit : characters) {
        const std::size_t at = text.length();
        const AttributedText inserted = plain(std::u16string(1, unit));
        text.append(inserted);
        history.recordTyping(at, {}, inserted, {at, 0}, {at + 1, 0});
    }
}

TEST(RichUndoHistory, TypingCoalescesUntilItIsEnded) {
    AttributedText text;
    RichUndoHistory history(text);
    typeAtEnd(history, text, u"abc");
    history.endTyping();
    typeAtEnd(history, text, u"de");
    EXPECT_EQ(history.count(), 2);

    EXPECT_EQ(history.undo({5, 0}), (TextRange{3, 0}));
    EXPECT_EQ(text, plain(u"abc"));
    EXPECT_EQ(history.undo({3, 0}), (TextRange{0, 0}));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(history.undo({0, 0}));
    EXPECT_EQ(history.redo({0, 0}), (TextRange{3, 0}));
    EXPECT_EQ(text, plain(u"abc"));
}

TEST(RichUndoHistory, BackwardDeletionsCoalesceAndComeBackInOrder) {
    AttributedText text = plain(u"abcd");
    RichUndoHistory history(text);
    for (std::size_t at = 4; at > 1; --at) {
        const AttributedText removed = text.substring({at - 1, 1});
        text.erase({at - 1, 1});
        history.recordTyping(at - 1, removed, {}, {at, 0}, {at - 1, 0});
    }
    EXPECT_EQ(text, plain(u"a"));
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(history.undo({1, 0}), (TextRange{4, 0}));
    EXPECT_EQ(text, plain(u"abcd"));
}

// A controller step swaps its copy with the stretch of text it changed, so
// undo, redo and undo alternate between the same two states, and the step
// holds that stretch alone.
TEST(RichUndoHistory, AChangeStepAlternatesBetweenTwoStates) {
    const AttributedText before = [] {
        AttributedText text = plain(u"first\n");
        text.append(u"# \n", block("p"));
        text.append(u"a long last line that the change leaves alone", block("p"));
        return text;
    }();
    AttributedText text = before;
    RichUndoHistory history(text);
    const TextRange changed{6, 1};
    text.replace({6, 3}, u"\n", block("h1"));
    history.recordChange(changed, before.substring({6, 3}), {8, 0});
    const AttributedText after = text;
    EXPECT_LT(history.bytes(), before.length() * sizeof(char16_t));

    EXPECT_EQ(history.undo({6, 0}), (TextRange{8, 0}));
    EXPECT_EQ(text, before);
    EXPECT_EQ(history.redo({8, 0}), (TextRange{6, 0}));
    EXPECT_EQ(text, after);
    EXPECT_EQ(history.undo({6, 0}), (TextRange{8, 0}));
    EXPECT_EQ(text, before);
}

// Copies of a large text are bounded: the oldest steps go first, undo stops
// at the oldest kept, and a step larger than the limit is still kept.
TEST(RichUndoHistory, KeepsTheNewestStepsWithinItsByteLimit) {
    AttributedText text = plain(std::u16string(1000, u'x'));
    const std::size_t limit = 5000;  // two copies of 1,000 units, not three
    RichUndoHistory history(text, limit);
    for (char16_t round = u'a'; round < u'f'; ++round) {
        const AttributedText before = text;
        text.replace({0, 1}, std::u16string(1, round));
        history.recordChange({0, text.length()}, before, {0, 0});
    }
    EXPECT_EQ(history.count(), 2);
    EXPECT_LE(history.bytes(), limit);
    while (history.undo({0, 0})) {}
    EXPECT_EQ(text.string().front(), u'c');

    RichUndoHistory tiny(text, 10);
    const AttributedText before = text;
    text.append(plain(u"!"));
    tiny.recordChange({0, text.length()}, before, {0, 0});
    EXPECT_EQ(tiny.count(), 1);
}

// The limit counts the steps done when a step is pushed: the ones a push
// drops after an undo no longer count, a copy that an undo and a redo swap
// counts as it stands, and typing that joins a step counts as that step grows.
TEST(RichUndoHistory, CountsWhatTheStepsLeftAfterAnUndoHold) {
    AttributedText text = plain(std::u16string(1000, u'x'));
    const std::size_t limit = 5000;  // two copies of the text, not three
    RichUndoHistory history(text, limit);
    const auto changeAll = [&](char16_t letter) {
        const AttributedText before = text;
        text.replace({0, 1}, std::u16string(1, letter));
        history.recordChange({0, text.length()}, before, {0, 0});
    };
    changeAll(u'a');
    changeAll(u'b');
    ASSERT_TRUE(history.undo({0, 0}));
    ASSERT_TRUE(history.redo({0, 0}));
    ASSERT_TRUE(history.undo({0, 0}));
    // Replaces the undone copy: one copy and the typing are kept.
    typeAtEnd(history, text, u"typed");
    EXPECT_EQ(history.count(), 2);
    changeAll(u'c');
    EXPECT_EQ(history.count(), 3);
    // A third copy goes over the limit: the oldest goes, the typing stays.
    changeAll(u'd');
    EXPECT_EQ(history.count(), 3);
    EXPECT_LE(history.bytes(), limit);
    while (history.undo({0, 0})) {}
    EXPECT_EQ(text.string().front(), u'a');
    EXPECT_EQ(text.length(), 1000U);

    // Typing that joins its step counts as it grows: a long run of keys
    // drops the copy under it once the two no longer fit.
    RichUndoHistory small(text, 3000);
    const AttributedText before = text;
    text.replace({0, 1}, u"e");
    small.recordChange({0, text.length()}, before, {0, 0});
    typeAtEnd(small, text, std::u16string(100, u'k'));
    EXPECT_EQ(small.count(), 2);
    typeAtEnd(small, text, std::u16string(800, u'k'));
    while (small.undo({0, 0})) {}
    EXPECT_EQ(text.string().front(), u'e');
    EXPECT_EQ(text.length(), 1000U);
}

}  // namespace
