// Every pattern written into the core's source is compiled when the program
// starts, and this binary links every object of the core: had one of them
// not compiled, it would have stopped before reaching these tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "parsing/CaptureParser.hpp"
#include "platform/text/StaticRegex.hpp"
#include "richtext/MarkdownPatterns.hpp"

using vevu::text::Regex;
using vevu::text::StaticRegex;

namespace {

bool registered(std::string_view pattern) {
    const std::vector<StaticRegex::Source> all = StaticRegex::all();
    return std::any_of(all.begin(), all.end(), [&](const StaticRegex::Source& s) { return s.pattern == pattern; });
}

}  // namespace

TEST(StaticPatterns, EveryLayerWithPatternsIsLinkedAndStarted) {
    // One pattern of the lowest and one of a higher layer: the whole core,
    // not only what a test happens to call, was linked and set up.
    EXPECT_TRUE(registered(vevu::RichMarkdown::patterns::tableSeparator));
    EXPECT_TRUE(registered(vevu::CaptureParser::todoTrigger));
}

TEST(StaticPatterns, EachCompilesWithItsOptions) {
    const std::vector<StaticRegex::Source> all = StaticRegex::all();
    ASSERT_FALSE(all.empty());
    for (const StaticRegex::Source& source : all) {
        const Regex compiled(source.pattern, source.options);
        EXPECT_TRUE(compiled.isValid()) << source.pattern << ": " << compiled.compileError();
    }
}
