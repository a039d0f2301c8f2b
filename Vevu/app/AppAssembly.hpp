// The running app's model over its production parts, made in this order
// and destroyed in the reverse one: the service endpoints (the hosted ones,
// or the local development services with "-VevuLocalServices"), the data
// folder they choose, the wall clock, the settings file, the process's
// one HTTP transport, the desktop shell, the local reminders, the runtime
// on Qt's event loop, the model (identity client, Secret Service key store,
// local vault store, listener queue and its hand-off to the ingest service,
// clipboard) and the loopback listener for local tools.
//
// The microphone, the recording player and the transcriber are not part of
// it yet: without them nothing records or plays.
//
//     QApplication application(argc, argv);
//     AppAssembly app(AppAssembly::argumentsOf(argc, argv));
//     PanelController panel(app.model(), app.clock());
//     app.start();
//
// Main thread only; a QApplication must exist for its whole life.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/bridge/DesktopReminders.hpp"
#include "Vevu/bridge/QtShell.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/services/listener/LocalToolsListener.hpp"
#include "Vevu/services/speech/DesktopPermissionPlatform.hpp"
#include "Vevu/services/speech/PermissionFlow.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "inlets/server/LoopbackServer.hpp"
#include "platform/http/HttpTransport.hpp"
#include "storage/SettingsFile.hpp"

namespace vevu {

class AppAssembly {
public:
    struct Options {
        // Where local tools reach the app; tests pass 0 (a free port).
        std::uint16_t listenerPort = LoopbackServerOptions{}.port;
    };

    [[nodiscard]] static std::vector<std::string> argumentsOf(int argc, char** argv);

    // Builds everything; calls no service and starts nothing. Throws
    // DataFolderInUseError when another process's model holds the data
    // folder, files::FileError when the folder cannot be made.
    AppAssembly(const std::vector<std::string>& arguments, Options options);
    explicit AppAssembly(const std::vector<std::string>& arguments) : AppAssembly(arguments, Options{}) {}
    ~AppAssembly();
    AppAssembly(const AppAssembly&) = delete;
    AppAssembly& operator=(const AppAssembly&) = delete;

    // Starts the loopback listener and the model's launch sequence
    // (bootstrap), which runs on the event loop.
    void start();

    [[nodiscard]] AppModel& model() noexcept { return *model_; }
    [[nodiscard]] const Clock& clock() const noexcept { return clock_; }
    [[nodiscard]] async::Runtime& runtime() noexcept { return *runtime_; }
    [[nodiscard]] const IdentityEndpoints& endpoints() const noexcept { return endpoints_; }
    [[nodiscard]] const std::filesystem::path& dataFolder() const noexcept { return dataFolder_; }
    [[nodiscard]] LocalToolsListener& listener() noexcept { return *listener_; }
    // The microphone and speech permission questions; the shell binds its
    // panel to them (setPanel).
    [[nodiscard]] speech::PermissionFlow& permissions() noexcept { return permissions_; }

private:
    IdentityEndpoints endpoints_;
    std::filesystem::path dataFolder_;
    SystemClock clock_;
    SettingsFile settings_;
    std::shared_ptr<const http::HttpTransport> transport_;
    QtShell shell_;
    DesktopReminders reminders_;
    // Made before the model; its tasks, which use the model, go before the
    // model does (the destructor resets it first).
    std::unique_ptr<async::Runtime> runtime_;
    // The model's recorder and transcriber ask through these.
    speech::DesktopPermissionPlatform permissionPlatform_;
    speech::PermissionFlow permissions_{permissionPlatform_, clock_};
    std::unique_ptr<AppModel> model_;
    // Last: it goes first, so no request reaches a model that has gone.
    std::unique_ptr<LocalToolsListener> listener_;
};

}  // namespace vevu
