/*
 * Checks small building blocks of the model: new ids, times in milliseconds, the Nestable concept
 * and coding keys. Ids are a prefix, a hyphen and a lower case UUID; times lose their fraction
 * toward zero on both sides of the epoch. Coding keys keep text and integer forms apart even when
 * they read the same.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>

#include "model/Nestable.hpp"
#include "model/UnknownKeys.hpp"
#include "model/VevuIds.hpp"
#include "model/VevuTime.hpp"
#include "support/HexFixtures.hpp"

namespace vevu {
namespace {

using fixtures::isLowerHexUuid;

TEST(VevuIds, PrefixHyphenAndLowerCaseUuid) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = VevuIds::newId("contact");
        ASSERT_EQ(id.rfind("contact-", 0), 0u);
        // Eight characters are skipped: the seven of "contact" and the hyphen.
        EXPECT_TRUE(isLowerHexUuid(id.substr(8))) << id;
        // The insert reports false for an id already seen, so all hundred must differ.
        EXPECT_TRUE(seen.insert(id).second);
    }
    const std::string bare = VevuIds::newId("");
    EXPECT_EQ(bare.front(), '-');
    EXPECT_TRUE(isLowerHexUuid(bare.substr(1)));
    EXPECT_EQ(VevuIds::inboxBrain, "brain-inbox");
    EXPECT_EQ(VevuIds::researchBrain, "brain-research");
}

TEST(VevuTime, TimesAreCutTowardZero) {
    using namespace std::chrono;
    EXPECT_EQ(VevuTime::nowMs(system_clock::time_point(duration_cast<system_clock::duration>(microseconds(1900)))),
              1.0);
    // This is -1.5 ms. Cutting toward zero gives -1, where rounding down would give -2.
    EXPECT_EQ(VevuTime::nowMs(system_clock::time_point(duration_cast<system_clock::duration>(microseconds(-1500)))),
              -1.0);
    // A plain double is taken as seconds: 0.0019 s is 1.9 ms, cut to 1.
    EXPECT_EQ(VevuTime::nowMs(0.0019), 1.0);
    EXPECT_EQ(VevuTime::nowMs(-0.0015), -1.0);
    EXPECT_EQ(VevuTime::ms(2.999), 2.0);
    EXPECT_EQ(VevuTime::ms(-2.999), -2.0);
    EXPECT_EQ(VevuTime::ms(1700000000123.0), 1700000000123.0);
    EXPECT_TRUE(std::isinf(VevuTime::ms(INFINITY)));  // no integer conversion, no overflow
    EXPECT_FALSE(VevuTime::locale().empty());
}

struct Folder {
    std::string id;
    std::string name;
    std::optional<std::string> parentId;
};
static_assert(Nestable<Folder>);
static_assert(!Nestable<std::string>);

TEST(CodingKeys, AnyCodingKeyKeepsItsIntegerFormApart) {
    EXPECT_EQ(AnyCodingKey(std::int64_t{5}).stringValue, "5");
    EXPECT_EQ(AnyCodingKey(std::int64_t{5}).intValue, 5);
    EXPECT_EQ(AnyCodingKey(std::int64_t{-12}).stringValue, "-12");
    // Both keys show the text "5", but only the second was made from an integer, and equality and
    // hash have to tell them apart.
    EXPECT_NE(AnyCodingKey(std::string("5")), AnyCodingKey(std::int64_t{5}));
    EXPECT_NE(std::hash<AnyCodingKey>{}(AnyCodingKey(std::string("5"))),
              std::hash<AnyCodingKey>{}(AnyCodingKey(std::int64_t{5})));
    EXPECT_FALSE(UnknownKeys::Key::fromInt(5).has_value());
    EXPECT_FALSE(UnknownKeys::Key("x").intValue().has_value());
}

}  // namespace
}  // namespace vevu
