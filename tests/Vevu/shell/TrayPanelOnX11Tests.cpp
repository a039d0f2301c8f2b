// The tray item and the panel on a real X server: Xvfb with openbox, a
// fake StatusNotifierWatcher (the tray host of KDE Plasma and of GNOME's
// AppIndicator extension) on a private session bus, and the panel of a
// child program. The item registers with the watcher, its Activate method
// toggles the panel, the panel lands where placement puts it, keys typed
// with xdotool reach its field, and a keyboard grab does not hide it.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/shell/VevuPanel.hpp"
#include "X11Harness.hpp"
#include "support/ChildProcess.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"

namespace vevu {

// The tray host's side of the StatusNotifierItem protocol: it takes the
// items' registrations and says that a host shows them.
class FakeStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    [[nodiscard]] bool isHostRegistered() const { return true; }
    [[nodiscard]] int protocolVersion() const { return 0; }
    [[nodiscard]] QStringList items() const { return items_; }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        items_.append(service);
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);

private:
    QStringList items_;
};

namespace tray_panel_x11_tests {

using namespace std::chrono_literals;

using namespace x11test;

// The window's place on the screen, as xdotool reads it.
std::map<std::string, int> windowGeometry(const std::string& window) {
    std::map<std::string, int> geometry;
    for (const std::string& line : runTool({"xdotool", "getwindowgeometry", "--shell", window})) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || line.substr(0, equals) == "WINDOW") continue;
        geometry[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
    }
    return geometry;
}

// "panel <visible> <active> <focused> <window id>"
struct PanelLine {
    bool visible = false;
    bool active = false;
    bool focused = false;
    std::string window;
};

PanelLine panelLine(const std::string& line) {
    std::istringstream fields(line);
    std::string word;
    PanelLine panel;
    fields >> word >> panel.visible >> panel.active >> panel.focused >> panel.window;
    return panel;
}

void activate(QDBusConnection& bus, const QString& item) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate");
    call << 0 << 0;
    EXPECT_TRUE(bus.send(call));
}

TEST(TrayPanelOnX11, TheItemRegistersAndItsActivationTogglesAPlacedFocusedPanel) {
    XServer x;
    ASSERT_TRUE(x.waitForWindowManager()) << "openbox did not take the screen";
    const fixtures::PrivateSessionBus bus;
    const fixtures::SessionBusAddress sessionBus(bus.address());

    QDBusConnection host = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "vevu-tray-host");
    ASSERT_TRUE(host.isConnected());
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(host.registerObject(
        "/StatusNotifierWatcher", &watcher,
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(host.registerService("org.kde.StatusNotifierWatcher"));

    const fixtures::TempFolder data("vevu-tray-panel");
    fixtures::Descriptor readEnd;
    fixtures::Descriptor writeEnd;
    fixtures::openPipe(readEnd, writeEnd);
    pid_t child = -1;
    {
        const fixtures::ScopedVariable platform("QT_QPA_PLATFORM", "xcb");
        child = fixtures::spawnChild({VEVU_CHILD_TrayPanel, data.path().string()}, writeEnd.get());
    }
    writeEnd.reset();
    ChildLines out(readEnd.get());

    ASSERT_TRUE(out.waitFor("tray "));
    EXPECT_EQ(out.lines.front(), "tray shown") << "a tray host runs: the item counts as shown";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items().isEmpty(); }, 60'000)) << "the item never registered";
    const QString item = watcher.items().front();

    activate(host, item);
    const std::optional<std::size_t> shown = out.waitFor("panel 1 1 1");
    ASSERT_TRUE(shown) << "the panel did not come up with the focus in its field";
    const PanelLine panel = panelLine(out.lines[*shown]);
    // No button's place on a StatusNotifierItem tray: centred at the top of
    // the 1280 x 800 screen, 8 pixels down; the window is larger than the
    // content by the shadow's margin.
    const std::map<std::string, int> geometry = windowGeometry(panel.window);
    EXPECT_EQ(geometry.at("X"), (1280 - 420) / 2 - VevuPanel::shadowMargin);
    EXPECT_EQ(geometry.at("Y"), 8 - VevuPanel::shadowMargin);
    EXPECT_EQ(geometry.at("WIDTH"), 420 + 2 * VevuPanel::shadowMargin);

    runTool({"xdotool", "type", "--delay", "20", "call Ada"});
    EXPECT_TRUE(out.waitFor("text call Ada")) << "the typed keys did not reach the panel's field";

    // A keyboard grab (a global hot key's, while its key is down) takes the
    // keyboard from the panel for a moment: that is no click elsewhere.
    // The pointer off the panel, where a click would hide it.
    runTool({"xdotool", "mousemove", "5", "795"});
    const std::size_t beforeGrab = out.lines.size();
    EXPECT_EQ(runTool({VEVU_CHILD_KeyboardGrab, "300"}), (std::vector<std::string>{"grabbed", "released"}));
    QTest::qWait(1000);
    out.poll();
    std::string lastPanel;
    for (std::size_t index = beforeGrab; index < out.lines.size(); ++index) {
        EXPECT_NE(out.lines[index].rfind("panel 0", 0), 0U) << "the grab hid the panel";
        if (out.lines[index].rfind("panel ", 0) == 0) lastPanel = out.lines[index];
    }
    if (!lastPanel.empty()) {
        EXPECT_EQ(lastPanel.rfind("panel 1 1 1", 0), 0U) << lastPanel;
    }

    activate(host, item);
    EXPECT_TRUE(out.waitFor("panel 0", beforeGrab)) << "a second activation did not hide the panel";

    fixtures::stopChild(child);
}

}  // namespace tray_panel_x11_tests
}  // namespace vevu

#include "TrayPanelOnX11Tests.moc"
