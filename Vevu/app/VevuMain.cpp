// vevu: the tray app. A launch while the app runs hands its arguments to
// the running app and ends; the first builds the app from its production
// parts, puts the tray item, the capture panel, its global hot key and the
// window manager up, shows the main window and runs the launch sequence on
// Qt's event loop.
//
//     vevu                         # against the hosted services
//     vevu -VevuLocalServices      # against the local development services
//     vevu vevu://capture          # opens the link in the running app
//     vevu --capture               # the capture hot key, for a desktop shortcut
#include <QApplication>
#include <QScopeGuard>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "Vevu/app/AppAssembly.hpp"
#include "Vevu/app/PanelPermissionHooks.hpp"
#include "Vevu/app/launch/LaunchArguments.hpp"
#include "Vevu/app/launch/LaunchServer.hpp"
#include "Vevu/app/launch/SingleInstance.hpp"
#include "Vevu/app/launch/TerminationSignals.hpp"
#include "Vevu/model/DataFolderLock.hpp"
#include "Vevu/model/ports/AppDataFolder.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/hotkey/HotkeyCenter.hpp"
#include "Vevu/shell/poll/DesktopCloudPoll.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "platform/files/Folders.hpp"

namespace {

// One instance per data set: the app against the local services runs
// beside the one against the hosted services.
std::string instanceName(const std::vector<std::string>& arguments) {
    std::string name(vevu::AppDataFolder::name(vevu::IdentityEndpoints::resolved(arguments, /*allowLocal=*/true)));
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

std::vector<std::string> withoutProgram(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    return {arguments.begin() + 1, arguments.end()};
}

// What a launch asks of the running app: links open in it and show the
// panel; --capture is one press of the hot key.
void follow(const vevu::LaunchArguments& launch, vevu::AppModel& model, vevu::PanelController& panel,
            vevu::HotkeyCenter& hotkey) {
    for (const auto* links : {&launch.links, &launch.webLinks}) {
        for (const std::string& link : *links) model.handleOpenURL(link);
    }
    if (launch.opensLinks()) panel.show();
    if (launch.capture) hotkey.commandPressed();
}

int run(int argc, char** argv, const std::vector<std::string>& arguments, const vevu::InstanceClaim& instance) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vevu");
    QApplication::setDesktopFileName("vevu");
    // The app lives in the tray: hiding its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    vevu::LaunchServer laterLaunches(instance.socket);
    vevu::TerminationSignals terminations([](int) { QApplication::quit(); });

    vevu::AppAssembly app(arguments);
    vevu::PanelController panel(app.model(), app.clock());
    panel.statusItem().show();
    app.permissions().setPanel(vevu::panelPermissionHooks(panel, app.clock()));
    vevu::VevuWindows windows(app.model());
    // A window brought forward puts the panel away; Quit Vevu keeps the app
    // running only while a tray item can bring it back.
    windows.onShowWindow = [&panel] { panel.hide(); };
    windows.statusItemShown = [&panel] { return panel.statusItemCountsAsShown(); };
    app.model().bindWindows(&windows);
    const auto unbindWindows = qScopeGuard([&app] { app.model().bindWindows(nullptr); });
    vevu::poll::DesktopCloudPoll cloudPoll(app.model(), app.runtime(),
                                           {.appIsActive = &vevu::poll::isApplicationActive,
                                            .hasOpenWindow = [&windows] { return windows.hasOpenWindow(); },
                                            .panelIsVisible = [&panel] { return panel.panel().isVisible(); }});
    cloudPoll.startSystemObservers();
    // Ctrl+Alt+Space from anywhere toggles the panel, or opens a new capture
    // in the main window while no tray item shows the panel.
    vevu::HotkeyCenter hotkey;
    hotkey.onPress = [&panel, &windows] {
        if (panel.statusItemCountsAsShown()) {
            panel.toggle();
        } else {
            windows.newVevu();
        }
    };
    hotkey.registerHotkey();
    app.start();
    const std::string webHost = app.endpoints().webOrigin.host();
    laterLaunches.setHandler([&](const vevu::LaunchRequest& request) {
        const vevu::LaunchArguments launch = vevu::readLaunchArguments(request.arguments, webHost);
        // A plain second launch asks for the app itself: its main window.
        if (!launch.opensLinks() && !launch.capture) windows.showMain();
        follow(launch, app.model(), panel, hotkey);
    });
    const vevu::LaunchArguments launch = vevu::readLaunchArguments(withoutProgram(arguments), webHost);
    // Launched to open a link, the app shows only the panel while its tray
    // item can bring the rest.
    if (!launch.opensLinks() || !panel.statusItemCountsAsShown()) windows.showMain();
    follow(launch, app.model(), panel, hotkey);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments = vevu::AppAssembly::argumentsOf(argc, argv);
        const vevu::LaunchRequest request{withoutProgram(arguments), vevu::activationTokenFromEnvironment()};
        const vevu::InstanceClaim instance =
            vevu::SingleInstance::claim(vevu::files::runtimeFolder(), instanceName(arguments), request);
        if (instance.forwarded) return EXIT_SUCCESS;
        return run(argc, argv, arguments, instance);
    } catch (const vevu::SingleInstanceError& error) {
        std::fprintf(stderr, "vevu: %s.\n", error.what());
    } catch (const vevu::DataFolderInUseError&) {
        std::fprintf(stderr, "vevu: Vevu is already running for this account's data.\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vevu: cannot start: %s\n", error.what());
    }
    return EXIT_FAILURE;
}
