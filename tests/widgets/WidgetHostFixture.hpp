// The widget host over files of the test's own, offscreen: the links it
// opens are recorded instead of reaching the desktop (as with the app not
// installed: the opener is all a click reaches).
#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/TempFolder.hpp"
#include "support/WidgetTest.hpp"
#include "widgets/WidgetCard.hpp"
#include "widgets/WidgetHost.hpp"

namespace vevu::fixtures {

class WidgetHostTest : public WidgetTest {
protected:
    void TearDown() override {
        host.reset();
        // Cards removed go on a later turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WidgetTest::TearDown();
    }

    [[nodiscard]] widgets::WidgetHost::Options options() {
        widgets::WidgetHost::Options made;
        made.open = [this](const QUrl& link) { opened.push_back(link.toString().toStdString()); };
        made.placementFile = placementPath;
        made.autostartFile = autostartPath;
        made.program = "/opt/vevu tools/vevu-widgets";
        made.lastCardRemoved = [this] { ++lastRemovals; };
        return made;
    }
    widgets::WidgetHost& makeHost() {
        host = std::make_unique<widgets::WidgetHost>(options());
        return *host;
    }
    // Turns of the event loop: what a card asked for runs.
    static void nextTurns() {
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }

    TempFolder root{"vevu-widget-host"};
    std::filesystem::path placementPath = root / "config" / "vevu" / "widgets.json";
    std::filesystem::path autostartPath = root / "config" / "autostart" / "vevu-widgets.desktop";
    std::vector<std::string> opened;
    int lastRemovals = 0;
    std::unique_ptr<widgets::WidgetHost> host;
};

}  // namespace vevu::fixtures
