/*
 * Checks how recognised speech builds up into one text. Partial results sit in volatileText and
 * are replaced by the next result; final ones are trimmed and joined to settled. The join adds a
 * space or not depending on the characters that meet.
 */
#include <gtest/gtest.h>

#include "engine/LiveTranscript.hpp"

namespace vevu {
namespace {

TEST(LiveTranscript, PartialResultsReplaceFinalResultsSettle) {
    LiveTranscript t;
    EXPECT_TRUE(t.isEmpty());
    t.apply("hello", false);
    EXPECT_EQ(t.settled, "");
    EXPECT_EQ(t.volatileText, "hello");
    EXPECT_FALSE(t.isEmpty());
    // The final result replaces the partial "hello" instead of following it, so settled is not
    // "hello hello world".
    t.apply(" hello world\n", true);
    t.apply("how are", false);
    EXPECT_EQ(t.settled, "hello world");
    EXPECT_EQ(t.volatileText, "how are");
    EXPECT_EQ(t.separator(), " ");
    t.reset();
    EXPECT_EQ(t, LiveTranscript{});
}

TEST(LiveTranscript, BlankFinalKeepsSettledAndClearsPartial) {
    LiveTranscript t;
    t.apply("wait", true);
    t.apply("and", false);
    t.apply(" \t\n", true);
    EXPECT_EQ(t.settled, "wait");
    EXPECT_EQ(t.volatileText, "");
    // Settled text alone needs no separator; there is no partial text to set apart.
    EXPECT_EQ(t.separator(), "");
}

struct JoinCase {
    const char* left;
    const char* right;
    const char* joined;
};

class TranscriptJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(TranscriptJoin, SpacesOnlyWhereTheScriptWantsThem) {
    const JoinCase& c = GetParam();
    LiveTranscript t;
    // Both pieces arrive as final, so the join shows up in settled.
    t.apply(c.left, true);
    t.apply(c.right, true);
    EXPECT_EQ(t.settled, c.joined) << c.left << " | " << c.right;
}

// An opening bracket or quote gets a space before it, but a comma, question mark or dash does not.
// One side in a script without word spaces is enough to drop the space, as in "ok吧". An empty left
// side adds no leading space.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranscriptJoin,
    ::testing::Values(JoinCase{"wait", ", then", "wait, then"}, JoinCase{"wait", "(aside)", "wait (aside)"},
                      JoinCase{"wait", "[x]", "wait [x]"}, JoinCase{"he said", "\"go\"", "he said \"go\""},
                      JoinCase{"it", "'s fine", "it 's fine"}, JoinCase{"really", "?", "really?"},
                      JoinCase{"so", "\u2014 yes", "so\u2014 yes"}, JoinCase{"x", "\u00BFqué?", "x\u00BFqué?"},
                      JoinCase{"今日は", "いい天気", "今日はいい天気"}, JoinCase{"我们", "走吧", "我们走吧"},
                      JoinCase{"ok", "吧", "ok吧"}, JoinCase{"สวัสดี", "ครับ", "สวัสดีครับ"}, JoinCase{"Ｗ", "x", "Ｗx"},
                      JoinCase{"", "first", "first"}, JoinCase{"café", "au lait", "café au lait"},
                      JoinCase{"1", "2", "1 2"}));

}  // namespace
}  // namespace vevu
