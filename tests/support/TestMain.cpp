// Every core test binary starts here, with the zone and locale pinned.
#include <gtest/gtest.h>

#include "support/PinnedEnvironment.hpp"

int main(int argc, char** argv) {
    vevu::fixtures::pinZoneAndLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
