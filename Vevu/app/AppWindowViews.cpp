/*
 * Supplies the app's windows with factories for their screens, all working on one model.
 */
#include "Vevu/app/AppWindowViews.hpp"

#include "Vevu/screens/common/ScreenSeams.hpp"
#include "Vevu/screens/organizer/OrganizerEditors.hpp"
#include "Vevu/screens/settings/SettingsPages.hpp"
#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/window/MainColumns.hpp"

namespace vevu {

WindowViews appWindowViews(AppModel& model) {
    WindowViews views;
    // The lambdas hold the model by reference, so it must outlive the returned views; each call
    // makes a new widget and keeps no pointer to it.
    views.mainColumns = [&model] { return new MainColumns(model); };
    views.thoughtEditor = [&model](const std::string& noteId) -> QWidget* {
        return new ThoughtEditor(model, noteId, {.ownWindow = true, .mainWindow = false});
    };
    views.organizerSheet = organizerEditors(model, defaultScreenSeams(model).openAddress);
    views.settingsPage = settingsPages(model);
    return views;
}

}  // namespace vevu
