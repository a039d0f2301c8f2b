#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ids/Uuid.hpp"

namespace {

TEST(Uuid, IsLowerCaseVersion4WithVariantBits) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = vevu::ids::uuidV4();
        ASSERT_EQ(id.size(), 36u);
        for (std::size_t at : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[at], '-');
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
        for (char c : id) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
