// The app's side of an update framework (ports/Updater.hpp): the updater,
// which starts the framework's controller in a build configured for it and
// answers the framework's questions, and the target of the "Check for
// Updates…" menu item.
//
// A build is configured when its two update settings, the feed address and
// the public key that signs updates, are both present as non-empty texts.
// The project's builds leave both empty: the system's package manager
// updates the app, no controller is ever made, and the menu item stays
// disabled. The settings are UpdateBuildSettings.hpp's.
//
//     AppUpdater::shared().start(framework);             // while the app launches
//     menu item enabled = UpdateMenuTarget::shared().validateMenuItem();
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "Vevu/model/ports/Updater.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

class AppUpdater final : public UpdaterDelegate {
public:
    // The build's settings, by key; none when the build carries none.
    using BuildInfo = std::optional<JSONObject>;
    static constexpr std::string_view feedAddressKey = "VevuUpdateFeedURL";
    static constexpr std::string_view publicKeyKey = "VevuUpdatePublicKey";

    // The process's updater, made on first use over this build's settings.
    [[nodiscard]] static AppUpdater& shared();
    // This build's settings.
    [[nodiscard]] static BuildInfo buildInfo();

    explicit AppUpdater(BuildInfo info) : info_(std::move(info)) {}

    // Both settings are texts and neither is empty; a value of another
    // type counts as missing.
    [[nodiscard]] static bool isConfigured(const BuildInfo& info);
    [[nodiscard]] bool isConfigured() const { return isConfigured(info_); }

    // Makes the framework's controller, once, in a configured build only.
    void start(Updater& framework);
    // The framework quits the app after this: the quit goes through
    // instead of keeping the app in the tray.
    void willInstallUpdate() override;
    [[nodiscard]] bool prefersGentleReminders() const override { return true; }

    // None until a configured start.
    [[nodiscard]] UpdaterController* controller() const noexcept { return controller_.get(); }

private:
    BuildInfo info_;
    std::unique_ptr<UpdaterController> controller_;
};

class UpdateMenuTarget {
public:
    // The process's target, over AppUpdater::shared().
    [[nodiscard]] static UpdateMenuTarget& shared();

    explicit UpdateMenuTarget(AppUpdater& updater) : updater_(updater) {}

    // Brings the app to the front of other applications; bound by the app
    // (none: nothing comes forward).
    std::function<void()> activateApp;

    // The menu action: the app to the front, then a check when the updater
    // runs.
    void check();
    // Whether the item is enabled: only while the updater runs and can
    // check now.
    [[nodiscard]] bool validateMenuItem() const;

private:
    AppUpdater& updater_;
};

}  // namespace vevu
