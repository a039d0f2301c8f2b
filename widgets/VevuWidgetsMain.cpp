// vevu-widgets: the Vevu cards on the desktop. One host per user: a start
// while the host runs hands its arguments to it and ends.
//
//     vevu-widgets                # the placed cards, as they were
//     vevu-widgets --add quick    # places a quick-capture card
//     vevu-widgets --add voice    # places a voice-capture card
#include <QApplication>
#include <QDBusConnection>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/app/launch/LaunchServer.hpp"
#include "Vevu/app/launch/SingleInstance.hpp"
#include "desktop/AppearanceFollower.hpp"
#include "platform/files/Folders.hpp"
#include "widgets/WidgetHost.hpp"

namespace {

constexpr const char* instanceName = "vevu-widgets";

int run(int argc, char** argv, const std::vector<std::string>& arguments, const vevu::InstanceClaim& instance) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Vevu Widgets");
    QApplication::setDesktopFileName("vevu-widgets");
    // Removing the last card ends the host, not closing a window.
    QApplication::setQuitOnLastWindowClosed(false);
    vevu::AppearanceFollower appearance(QDBusConnection::sessionBus());
    appearance.start();
    vevu::LaunchServer laterStarts(instance.socket);

    vevu::widgets::WidgetHost::Options options;
    options.program = QCoreApplication::applicationFilePath().toStdString();
    options.lastCardRemoved = [] { QCoreApplication::quit(); };
    vevu::widgets::WidgetHost host(std::move(options));
    host.restore();
    host.handleArguments(arguments);
    if (host.cards().empty()) {
        std::fprintf(stderr, "vevu-widgets: no card is placed; place one with --add quick or --add voice.\n");
        return EXIT_SUCCESS;
    }
    laterStarts.setHandler([&host](const vevu::LaunchRequest& request) { host.handleArguments(request.arguments); });
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        const vevu::LaunchRequest request{arguments, vevu::activationTokenFromEnvironment()};
        const vevu::InstanceClaim instance =
            vevu::SingleInstance::claim(vevu::files::runtimeFolder(), instanceName, request);
        if (instance.forwarded) return EXIT_SUCCESS;
        return run(argc, argv, arguments, instance);
    } catch (const vevu::SingleInstanceError& error) {
        std::fprintf(stderr, "vevu-widgets: %s.\n", error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vevu-widgets: cannot start: %s\n", error.what());
    }
    return EXIT_FAILURE;
}
