/*
 * Checks 200 identifiers from each of the lower-case and upper-case generators for layout,
 * version, variant, letter case and repeats.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ids/Uuid.hpp"

namespace {

TEST(Uuid, IsVersion4WithVariantBitsInItsCase) {
    struct Form {
        const char* name;
        std::string (*make)();
        std::string letters;  // the hex letters it writes
    };
    for (const Form& form :
         {Form{"lower", vevu::ids::uuidV4, "abcdef"}, Form{"upper", vevu::ids::upperCaseUuidV4, "ABCDEF"}}) {
        SCOPED_TRACE(form.name);
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) {
            const std::string id = form.make();
            ASSERT_EQ(id.size(), 36u);
            for (std::size_t at : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[at], '-');
            EXPECT_EQ(id[14], '4');
            // The variant digit is 8, 9 or one of the first two letters in the form's case:
            // "ABCDEF" gives the set "89AB".
            EXPECT_NE(("89" + form.letters.substr(0, 2)).find(id[19]), std::string::npos);
            for (char c : id) {
                EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || form.letters.find(c) != std::string::npos);
            }
            seen.insert(id);
        }
        // A repeat would be swallowed by the set and leave fewer than 200.
        EXPECT_EQ(seen.size(), 200u);
    }
}

}  // namespace
