// The capture panel behind the global hot key, for the tests on a real X
// server: a hot key centre whose presses toggle a panel controller's panel,
// which holds one text field. It reports on its standard output, one line
// each:
//   backend <name>               whenever the hot key's way changes
//   press <count>                for each press, before it toggles
//   panel <visible> <active> <focused> <window id>   whenever that changes
// Usage: HotkeyPanel <data folder>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/shell/EmptyVault.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/hotkey/HotkeyCenter.hpp"
#include "support/StandaloneAppModel.hpp"

namespace {

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: HotkeyPanel <data folder>\n");
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    vevu::fixtures::StandaloneAppModel model(std::make_unique<vevu::fixtures::EmptyVault>(argv[1]));
    const vevu::SystemClock clock;

    auto* page = new QWidget;
    auto* field = new QLineEdit;
    (new QVBoxLayout(page))->addWidget(field);
    vevu::PanelController::Options options;
    options.content = page;
    vevu::PanelController controller(*model, clock, std::move(options));

    vevu::HotkeyCenter hotkey;
    int presses = 0;
    hotkey.onPress = [&] {
        report("press " + std::to_string(++presses));
        controller.toggle();
    };
    QObject::connect(&hotkey, &vevu::HotkeyCenter::backendChanged,
                     [&] { report("backend " + std::string(vevu::describe(hotkey.backend()))); });
    hotkey.registerHotkey();

    std::string last;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        vevu::VevuPanel& panel = controller.panel();
        const bool visible = panel.isVisible();
        const std::string window = visible ? std::to_string(panel.winId()) : "0";
        const std::string now = "panel " + std::to_string(visible) + " " + std::to_string(panel.isActiveWindow()) +
                                " " + std::to_string(field->hasFocus()) + " " + window;
        if (now != last) report(now);
        last = now;
    });
    watch.start(10);
    return QApplication::exec();
}
