/*
 * Builds the function that the settings window calls with a pane to get a new page for it. The
 * model and the parts are bound once, then handed to whichever pages need them.
 */
#include "Vevu/screens/settings/SettingsPages.hpp"

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/organizer/BrainsAndTagsPane.hpp"
#include "Vevu/screens/settings/GeneralSettingsPane.hpp"
#include "Vevu/screens/settings/HostedMCPPane.hpp"
#include "Vevu/screens/settings/VaultSettingsPane.hpp"
#include "Vevu/screens/templates/TemplatesPane.hpp"

namespace vevu {

WindowViews::SettingsPageMaker settingsPages(AppModel& model, SettingsPageParts parts) {
    // The model is captured by reference but the parts are owned by the closure, which copies from
    // them for a page, so it can be called repeatedly. No parent is passed, leaving the caller to
    // take ownership.
    return [&model, parts = std::move(parts)](SettingsPane pane) -> QWidget* {
        switch (pane) {
            case SettingsPane::general:
                return new GeneralSettingsPane(
                    model, {.seams = parts.seams, .notifications = nullptr, .menuBarItemChanged = {}});
            case SettingsPane::brains: return new BrainsAndTagsPane(model, parts.seams);
            case SettingsPane::templates: return new TemplatesPane(model, parts.timers);
            case SettingsPane::vault: return new VaultSettingsPane(model);
            case SettingsPane::mcp: return new HostedMCPPane(model);
        }
        return nullptr;
    };
}

WindowViews::SettingsPageMaker settingsPages(AppModel& model) {
    return settingsPages(model, {.seams = defaultScreenSeams(model), .timers = makePreciseOneShotTimer});
}

}  // namespace vevu
