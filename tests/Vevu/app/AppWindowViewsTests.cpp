// The windows the app assembles: the sidebar's brain and tag rows and menus
// open the real editors, not the sidebar's plain sheet, and the settings
// window shows the real panes.
#include <gtest/gtest.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "Vevu/app/AppWindowViews.hpp"
#include "Vevu/screens/organizer/BrainEditor.hpp"
#include "Vevu/screens/organizer/BrainsAndTagsPane.hpp"
#include "Vevu/screens/organizer/TagEditor.hpp"
#include "Vevu/screens/settings/GeneralSettingsPane.hpp"
#include "Vevu/screens/settings/HostedMCPPane.hpp"
#include "Vevu/screens/settings/VaultSettingsPane.hpp"
#include "Vevu/screens/templates/TemplatesPane.hpp"
#include "Vevu/shell/sidebar/WindowSidebar.hpp"
#include "support/AppModelFixture.hpp"

namespace vevu {
namespace {

// The sidebar is built with the organizerSheet that appWindowViews supplies, so the sheets checked
// here come from the app's own assembly. A dynamic_cast gives null both for another class and for
// no sheet at all, so either one fails the test.
TEST(AppWindowViews, TheSidebarsNewBrainAndNewTagOpenTheEditors) {
    fixtures::AppModelParts parts;
    // Locals are destroyed in reverse order: the sidebar goes before the views and the model it
    // was built from, and parts goes last.
    const std::unique_ptr<AppModel> model = parts.makeModel();
    const WindowViews views = appWindowViews(*model);
    ASSERT_TRUE(views.mainColumns);
    WindowSidebar sidebar(*model, views.organizerSheet);

    sidebar.organizer().setEditing(OrganizeSheet::newBrain());
    EXPECT_NE(dynamic_cast<BrainEditor*>(sidebar.organizer().sheet()), nullptr);

    // The brain's sheet is still set here, so this also checks that one editor replaces the other
    // without a close in between.
    sidebar.organizer().setEditing(OrganizeSheet::newTag());
    EXPECT_NE(dynamic_cast<TagEditor*>(sidebar.organizer().sheet()), nullptr);

    sidebar.organizer().setEditing(std::nullopt);
    parts.rt.drain();
}

TEST(AppWindowViews, TheSettingsWindowGetsTheRealPanes) {
    fixtures::AppModelParts parts;
    const std::unique_ptr<AppModel> model = parts.makeModel();
    const WindowViews views = appWindowViews(*model);
    // An unset factory ends the test here, because the loop below calls it for each case.
    ASSERT_TRUE(views.settingsPage);
    struct Case {
        SettingsPane pane;
        // A class cannot be stored in a table, so each case carries its dynamic_cast as a
        // predicate.
        std::function<bool(QWidget*)> isPane;
    };
    const std::vector<Case> cases{
        {SettingsPane::general, [](QWidget* page) { return dynamic_cast<GeneralSettingsPane*>(page) != nullptr; }},
        {SettingsPane::brains, [](QWidget* page) { return dynamic_cast<BrainsAndTagsPane*>(page) != nullptr; }},
        {SettingsPane::templates, [](QWidget* page) { return dynamic_cast<TemplatesPane*>(page) != nullptr; }},
        {SettingsPane::vault, [](QWidget* page) { return dynamic_cast<VaultSettingsPane*>(page) != nullptr; }},
        {SettingsPane::mcp, [](QWidget* page) { return dynamic_cast<HostedMCPPane*>(page) != nullptr; }},
    };
    for (const Case& test : cases) {
        // The page has no parent to delete it, so the pointer owns it and ends it with each round,
        // while the model still lives. A null page fails the expectation, since casting null gives
        // null.
        const std::unique_ptr<QWidget> page(views.settingsPage(test.pane));
        EXPECT_TRUE(test.isPane(page.get())) << rawValue(test.pane);
    }
    parts.rt.drain();
}

}  // namespace
}  // namespace vevu
