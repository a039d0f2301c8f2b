// The base of every UI test. Each test starts in the light appearance with
// reduce motion off, set here explicitly, so that no test sees another's
// leftovers; a test that needs dark or reduced motion sets it itself.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include "kit/ReduceMotion.hpp"
#include "kit/WidgetAppearance.hpp"

namespace vevu::fixtures {

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        useAppearance(Appearance::light);
        ReduceMotion::setOn(false);
    }

    // The application palette of the appearance, as the app installs it.
    static void useAppearance(Appearance appearance) { QApplication::setPalette(appearancePalette(appearance)); }
};

}  // namespace vevu::fixtures
