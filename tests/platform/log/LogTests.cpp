#include <gtest/gtest.h>

#include <string>

#include "platform/log/Log.hpp"

namespace {

std::string captured;
void captureLine(std::string_view line) { captured.append(line); }

TEST(Log, WritesCategoryAndLevelAndHonoursTheMinimum) {
    vevu::log::setSink(&captureLine);
    vevu::log::setMinimumLevel(vevu::log::Level::info);
    const vevu::log::Logger keychain("keychain");
    keychain.debug("hidden");
    keychain.error("item missing");
    vevu::log::setSink(nullptr);
    EXPECT_EQ(captured, "app.vevu [keychain] error: item missing\n");
}

}  // namespace
