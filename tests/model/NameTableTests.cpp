/*
 * Checks a constant table that maps enum values to texts and back, at compile time and at run
 * time, with exact matching in both directions.
 */
#include "model/NameTable.hpp"

#include <gtest/gtest.h>

namespace vevu {
namespace {

// The last value has no entry in the table on purpose, so that looking up its name gives an empty
// optional.
enum class Shade { light, dark, unnamed };

constexpr auto kShades = nameTable<Shade>({
    {Shade::light, "light"},
    {Shade::dark, "dark-mode"},
});

// Read at compile time too: the tables are meant to be constant.
static_assert(kShades.name(Shade::dark) == "dark-mode");
static_assert(kShades.value("light") == Shade::light);

TEST(NameTable, ReadsBothWaysAndOnlyExactTexts) {
    EXPECT_EQ(kShades.name(Shade::light), "light");
    EXPECT_EQ(kShades.name(Shade::dark), "dark-mode");
    EXPECT_EQ(kShades.name(Shade::unnamed), std::nullopt);

    EXPECT_EQ(kShades.value("dark-mode"), Shade::dark);
    for (const char* other : {"dark", "Light", "light ", "", "dark-mode\n"}) {
        EXPECT_EQ(kShades.value(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace vevu
