#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/url/QueryItems.hpp"

namespace vevu::url {
namespace {

TEST(QueryItems, PiecesSplitAtTheFirstEqualsAndDecode) {
    struct Case {
        const char* query;
        std::vector<QueryItem> items;
    };
    const Case cases[] = {
        {"text=hi", {{"text", "hi"}}},
        {"text=a+b%2Bc", {{"text", "a+b+c"}}},
        {"text=%20hello%0A", {{"text", " hello\n"}}},
        {"text=a=b&x", {{"text", "a=b"}, {"x", std::nullopt}}},
        {"text=", {{"text", ""}}},
        {"t%65xt=%C3%A9", {{"text", "\xC3\xA9"}}},
        {"&text=1&", {{"", std::nullopt}, {"text", "1"}, {"", std::nullopt}}},
        {"", {{"", std::nullopt}}},
        // Values that do not decode have none; names that do not decode are "".
        {"text=%C3", {{"text", std::nullopt}}},
        {"text=%zz&%FF=1", {{"text", std::nullopt}, {"", "1"}}},
        {"text=50%", {{"text", std::nullopt}}},
    };
    for (const Case& c : cases) EXPECT_EQ(queryItems(c.query), c.items) << c.query;
}

}  // namespace
}  // namespace vevu::url
