// The windows the app assembles: the sidebar's brain and tag rows and menus
// open the real editors, not the sidebar's plain sheet.
#include <gtest/gtest.h>

#include <QDialog>

#include <memory>

#include "Vevu/app/AppWindowViews.hpp"
#include "Vevu/screens/organizer/BrainEditor.hpp"
#include "Vevu/screens/organizer/TagEditor.hpp"
#include "Vevu/shell/sidebar/WindowSidebar.hpp"
#include "support/AppModelFixture.hpp"

namespace vevu {
namespace {

TEST(AppWindowViews, TheSidebarsNewBrainAndNewTagOpenTheEditors) {
    fixtures::AppModelParts parts;
    const std::unique_ptr<AppModel> model = parts.makeModel();
    const WindowViews views = appWindowViews(*model);
    ASSERT_TRUE(views.mainColumns);
    WindowSidebar sidebar(*model, views.organizerSheet);

    sidebar.organizer().setEditing(OrganizeSheet::newBrain());
    EXPECT_NE(dynamic_cast<BrainEditor*>(sidebar.organizer().sheet()), nullptr);

    sidebar.organizer().setEditing(OrganizeSheet::newTag());
    EXPECT_NE(dynamic_cast<TagEditor*>(sidebar.organizer().sheet()), nullptr);

    sidebar.organizer().setEditing(std::nullopt);
    parts.rt.drain();
}

}  // namespace
}  // namespace vevu
