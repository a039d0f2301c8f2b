// An update framework, a port: what the app's updater (update/AppUpdater.hpp)
// asks of whatever installs new versions of the app. A build that updates
// itself binds one; a build updated by the system's package manager has
// none, and its updater never starts.
//
// Main thread only; the framework calls its delegate there.
#pragma once

#include <memory>

namespace vevu {

// What the framework asks the app.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;

    // An update is about to be installed; the framework quits the app
    // next.
    virtual void willInstallUpdate() = 0;
    // Whether scheduled checks may remind the user gently instead of
    // bringing a window up.
    [[nodiscard]] virtual bool prefersGentleReminders() const = 0;
};

// The framework's running updater.
class UpdaterController {
public:
    virtual ~UpdaterController() = default;

    // Checks for an update now, showing the framework's own windows.
    virtual void checkForUpdates() = 0;
    // Whether a check can start now (none is running, say).
    [[nodiscard]] virtual bool canCheckForUpdates() const = 0;
};

class Updater {
public:
    virtual ~Updater() = default;

    // Makes the controller with its updater started at once, the delegate
    // answering as both the updater's and the user interface's delegate.
    [[nodiscard]] virtual std::unique_ptr<UpdaterController> startController(UpdaterDelegate& delegate) = 0;
};

}  // namespace vevu
