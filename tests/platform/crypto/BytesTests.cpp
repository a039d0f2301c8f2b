#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/crypto/Bytes.hpp"

namespace vevu::crypto {
namespace {

using namespace std::string_view_literals;

TEST(EqualInConstantTime, ComparesEveryByteAndTheLength) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    const Case cases[] = {
        {"token-123", "token-123", true},
        {"Xoken-123", "token-123", false},  // differs in the first byte
        {"token-124", "token-123", false},  // differs in the last byte
        {"token-12", "token-123", false},   // a prefix
        {"token-1234", "token-123", false},
        {"", "", true},
        {"", "a", false},
        {"a\0b"sv, "a\0c"sv, false},  // bytes after a NUL still count
        {"a\0b"sv, "a\0b"sv, true},
        {"\xff\x80", "\xff\x80", true},
        {"\xff\x80", "\xff\x81", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equalInConstantTime(c.a, c.b), c.equal) << testing::PrintToString(std::string(c.a));
        EXPECT_EQ(equalInConstantTime(c.b, c.a), c.equal);
    }
}

}  // namespace
}  // namespace vevu::crypto
