// Every UI test binary starts here: the core tests' pinned zone and locale,
// then one headless application (offscreen platform, en_US QLocale, the
// pinned application font).
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>

#include "headless/HeadlessApplication.hpp"
#include "support/PinnedEnvironment.hpp"

int main(int argc, char** argv) {
    vevu::fixtures::pinZoneAndLocale();
    ::testing::InitGoogleTest(&argc, argv);
    try {
        vevu::HeadlessApplication headless(argc, argv);
        return RUN_ALL_TESTS();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "UI tests cannot start: %s\n", error.what());
        return 1;
    }
}
