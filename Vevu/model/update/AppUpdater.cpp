/*
 * Starts an update framework's controller when both settings are filled in, and lets the menu item
 * act through it. UpdateMenuTarget keeps no update state: it asks the AppUpdater for the
 * controller on each call, so a check before a successful start only brings the app forward.
 */
#include "Vevu/model/update/AppUpdater.hpp"

#include <string>
#include <utility>

#include "Vevu/model/update/QuitPolicy.hpp"
#include "Vevu/model/update/UpdateBuildSettings.hpp"

namespace vevu {

namespace app_updater {

// The setting's text; empty when it is absent or no text.
std::string_view settingText(const JSONObject& info, std::string_view key) {
    const std::string* text = info.findString(key);
    // The view points into `info`, so it must not outlive that object.
    return text ? std::string_view(*text) : std::string_view();
}

}  // namespace app_updater

AppUpdater& AppUpdater::shared() {
    static AppUpdater updater(buildInfo());
    return updater;
}

AppUpdater::BuildInfo AppUpdater::buildInfo() {
    return JSONObject{{std::string(feedAddressKey), JSONValue(std::string(UpdateBuildSettings::feedAddress))},
                      {std::string(publicKeyKey), JSONValue(std::string(UpdateBuildSettings::publicSigningKey))}};
}

bool AppUpdater::isConfigured(const BuildInfo& info) {
    if (!info) return false;
    return !app_updater::settingText(*info, feedAddressKey).empty() &&
           !app_updater::settingText(*info, publicKeyKey).empty();
}

void AppUpdater::start(Updater& framework) {
    // A repeated call keeps the controller already made.
    if (controller_ || !isConfigured()) return;
    controller_ = framework.startController(*this);
}

void AppUpdater::willInstallUpdate() { QuitPolicy::setQuitsCompletely(true); }

UpdateMenuTarget& UpdateMenuTarget::shared() {
    // The updater is fully built before the target, so at exit it is destroyed after it and the
    // reference stays valid.
    static UpdateMenuTarget target(AppUpdater::shared());
    return target;
}

void UpdateMenuTarget::check() {
    if (activateApp) activateApp();
    if (UpdaterController* const controller = updater_.controller()) controller->checkForUpdates();
}

bool UpdateMenuTarget::validateMenuItem() const {
    const UpdaterController* const controller = updater_.controller();
    return controller && controller->canCheckForUpdates();
}

}  // namespace vevu
