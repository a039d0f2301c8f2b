// vevu: the tray app. Builds the app from its production parts, puts the
// tray item, the capture panel and its global hot key up, and runs the
// launch sequence on Qt's event loop.
//
//     vevu                         # against the hosted services
//     vevu -VevuLocalServices      # against the local development services
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Vevu/app/AppAssembly.hpp"
#include "Vevu/app/PanelPermissionHooks.hpp"
#include "Vevu/model/DataFolderLock.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/hotkey/HotkeyCenter.hpp"

namespace {

int run(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vevu");
    QApplication::setDesktopFileName("vevu");
    // The app lives in the tray: hiding its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    vevu::AppAssembly app(vevu::AppAssembly::argumentsOf(argc, argv));
    vevu::PanelController panel(app.model(), app.clock());
    panel.statusItem().show();
    app.permissions().setPanel(vevu::panelPermissionHooks(panel, app.clock()));
    // Ctrl+Alt+Space from anywhere toggles the panel.
    vevu::HotkeyCenter hotkey;
    hotkey.onPress = [&panel] { panel.toggle(); };
    hotkey.registerHotkey();
    app.start();
    // Until the main window exists, the launch shows the panel: with no tray
    // host it is the only way into the app.
    panel.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const vevu::DataFolderInUseError&) {
        std::fprintf(stderr, "vevu: Vevu is already running for this account's data.\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vevu: cannot start: %s\n", error.what());
    }
    return EXIT_FAILURE;
}
