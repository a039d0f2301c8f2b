// A window manager over a model of fakes, on the offscreen platform: the
// app's activation state and quit decision reset around each test, and the
// quit request counted instead of ending the test program.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

#include "Vevu/model/update/QuitPolicy.hpp"
#include "Vevu/shell/ActivationPolicy.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "support/AppModelFixture.hpp"
#include "support/WidgetTest.hpp"

namespace vevu::fixtures {

class WindowsTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        AppActivation::policy = ActivationPolicy::accessory;
        QuitPolicy::setQuitsCompletely(false);
        windows->onTerminate = [this] { ++terminations; };
    }
    void TearDown() override {
        windows.reset();
        AppActivation::policy = ActivationPolicy::accessory;
        QuitPolicy::setQuitsCompletely(false);
        WidgetTest::TearDown();
    }

    // Runs the event loop until the condition holds, at most a few seconds.
    static bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
    // One turn of the event loop: what was posted for the next one runs.
    static void nextTurn() { QCoreApplication::processEvents(); }
    static bool becameActive(QWidget* window) { return window && QTest::qWaitForWindowActive(window, 5000); }

    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    std::unique_ptr<VevuWindows> windows = std::make_unique<VevuWindows>(*model);
    int terminations = 0;
};

}  // namespace vevu::fixtures
