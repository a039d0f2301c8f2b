// vevu-app: the tray app, which the launcher (vevu) execs on a first
// launch with the instance claimed. Run on its own it claims the instance
// itself: a launch while the app runs hands its arguments to the running
// app and ends before it makes anything of Qt's. The first builds the app
// from its production parts and hands the launch to the application
// delegate, which runs it on Qt's event loop.
//
//     vevu                         # against the hosted services
//     vevu -VevuLocalServices      # against the local development services
//     vevu vevu://capture          # opens the link in the running app
//     vevu --capture               # the capture hot key, for a desktop shortcut
//     vevu --intent=voice          # voice capture (or quick), the desktop actions
#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/app/AppAssembly.hpp"
#include "Vevu/app/AppDelegate.hpp"
#include "Vevu/app/AppWindowViews.hpp"
#include "Vevu/app/LaunchIntentRun.hpp"
#include "Vevu/app/PanelPermissionHooks.hpp"
#include "Vevu/app/launch/InstanceHandOff.hpp"
#include "Vevu/app/launch/InstanceName.hpp"
#include "Vevu/app/launch/LaunchArguments.hpp"
#include "Vevu/app/launch/LaunchServer.hpp"
#include "Vevu/app/launch/SingleInstance.hpp"
#include "Vevu/app/launch/TerminationSignals.hpp"
#include "Vevu/composer/PanelHome.hpp"
#include "Vevu/model/DataFolderLock.hpp"
#include "Vevu/shell/panel/PanelRoot.hpp"
#include "platform/files/Folders.hpp"

namespace {

std::vector<std::string> withoutProgram(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    return {arguments.begin() + 1, arguments.end()};
}

int run(int argc, char** argv, const std::vector<std::string>& arguments, vevu::InstanceClaim& instance) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vevu");
    QApplication::setDesktopFileName("vevu");
    // The app lives in the tray: hiding its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(vevu::AppDelegate::shouldTerminateAfterLastWindowClosed());
    vevu::LaunchServer laterLaunches(instance.socket, std::move(instance.listening));

    vevu::AppAssembly app(arguments);
    const std::string webHost = app.endpoints().webOrigin.host();
    const vevu::LaunchArguments launch = vevu::readLaunchArguments(withoutProgram(arguments), webHost);
    // Before the delegate exists: its last launch step takes the mode.
    if (launch.intent) vevu::performLaunchIntent(*launch.intent);
    vevu::AppDelegate::Options options;
    options.startListener = [&app] { app.start(); };
    vevu::AppModel& model = app.model();
    options.panel.content = new vevu::PanelRoot(model, [&model] { return new vevu::PanelHome(model); });
    options.windows = vevu::appWindowViews(model);
    vevu::AppDelegate delegate(app.model(), app.clock(), std::move(options));
    // Signals quit as the Quit item does: after the bounded ingest flush.
    vevu::TerminationSignals terminations([&delegate](int) { delegate.requestTerminate(); });
    delegate.didFinishLaunching(launch);
    app.permissions().setPanel(vevu::panelPermissionHooks(*delegate.panel(), app.clock()));
    laterLaunches.setHandler([&](const vevu::LaunchRequest& request) { delegate.handleLaunch(request, webHost); });
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments = vevu::AppAssembly::argumentsOf(argc, argv);
        const vevu::LaunchRequest request{withoutProgram(arguments), vevu::activationTokenFromEnvironment()};
        vevu::InstanceClaim instance =
            vevu::InstanceHandOff::takeOrClaim(vevu::files::runtimeFolder(), vevu::instanceName(arguments), request);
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
