#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "platform/text/Regex.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/MarkdownLinkScan.hpp"
#include "richtext/MarkdownPatterns.hpp"
#include "richtext/RichMarkdownImport.hpp"
#include "richtext/RichMarkdownTitle.hpp"

namespace {
using vevu::RichMarkdown::containsLinkHint;
using vevu::RichMarkdown::replacingLinksByLabels;
namespace patterns = vevu::RichMarkdown::patterns;

// The one-pass scanners must agree with the patterns they stand for on every
// text; random texts built from the pieces links are made of find the corners
// (empty labels, "]" inside addresses, nested "[", missing ")").
TEST(MarkdownLinkScan, AgreesWithThePatterns) {
    static const std::array<std::u16string_view, 12> pieces = {u"[",       u"]", u"(", u")",  u"(http://", u"(https://",
                                                               u"(ftp://", u"a", u" ", u"\n", u"é",        u"🙂"};
    const vevu::text::Regex linkHint(patterns::linkHint);
    const vevu::text::Regex anyLink(patterns::anyLink);
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 14);
    for (int n = 0; n < 20000; ++n) {
        std::u16string text;
        for (int k = length(random); k > 0; --k) text += pieces[piece(random)];
        ASSERT_EQ(containsLinkHint(text), linkHint.matches(text)) << vevu::text::toUtf8(text);
        ASSERT_EQ(replacingLinksByLabels(text), anyLink.replaceAll(text, u"$1")) << vevu::text::toUtf8(text);
    }
}

TEST(MarkdownLinkScan, Examples) {
    EXPECT_TRUE(containsLinkHint(u"see [a](https://x)"));
    EXPECT_TRUE(containsLinkHint(u"[[a](http://"));
    EXPECT_FALSE(containsLinkHint(u"[](https://x)"));
    EXPECT_FALSE(containsLinkHint(u"[a] (https://x)"));
    EXPECT_FALSE(containsLinkHint(u"[a]](https://x)"));
    EXPECT_EQ(replacingLinksByLabels(u"[a](x) and [b](y)"), u"a and b");
    EXPECT_EQ(replacingLinksByLabels(u"[a]() [[b](c)"), u"[a]() [b");
}

// A long run of "[" once took seconds per 40 KB: it must now be immediate.
TEST(MarkdownLinkScan, LongBracketRunsAreFast) {
    const std::string brackets(200000, '[');
    EXPECT_FALSE(vevu::RichMarkdown::looksLikeMarkdown(brackets));
    EXPECT_EQ(vevu::RichMarkdown::title("# " + brackets + "](x)"), brackets.substr(1));
}

}  // namespace
