// The panel's content: the composer over the recent list, the composer
// focused when it appears, and the mention menu drawn over the list rather
// than clipped by the composer.
#include <QTest>

#include <gtest/gtest.h>

#include "ComposerFixture.hpp"
#include "Vevu/composer/CaptureField.hpp"
#include "Vevu/composer/MentionMenu.hpp"
#include "Vevu/composer/PanelHome.hpp"
#include "Vevu/composer/RecentHomeScreen.hpp"

namespace vevu {
namespace {

using fixtures::ComposerTest;

// Shows the panel at a fixed 420 by 620 so the geometry can be checked in exact numbers, then
// types into the focused composer, as a user would, to bring up its menu.
TEST_F(ComposerTest, ThePanelHomeStacksTheFocusedComposerOverTheListWithItsMenuOnTop) {
    PanelHome home(*model);
    home.resize(420, 620);
    ASSERT_TRUE(fixtures::showAndWait(home));
    settle();
    CaptureComposer& panelComposer = home.composer();
    EXPECT_EQ(panelComposer.geometry().topLeft(), QPoint(14, 14));
    EXPECT_EQ(panelComposer.width(), 420 - 28);
    // QRect::bottom() is the last row inside the rectangle, so + 1 is the first row below the
    // composer and + 14 the gap before the list.
    EXPECT_EQ(home.recent().y(), panelComposer.geometry().bottom() + 1 + 14);
    EXPECT_EQ(home.recent().geometry().bottom(), 620 - 14 - 1);
    EXPECT_EQ(panelComposer.focusButton(), nullptr);
    ASSERT_NE(panelComposer.field(), nullptr);
    EXPECT_TRUE(panelComposer.field()->hasFocus());

    std::vector<Tag> tags;
    for (int i = 0; i < 8; ++i) {
        Tag tag;
        tag.id = "t" + std::to_string(i);
        tag.name = "topic" + std::to_string(i);
        tags.push_back(tag);
    }
    // The tags are in the model before the typing starts, and all eight names begin with the typed
    // "topic".
    model->tags.set(tags);
    QTest::keyClicks(panelComposer.field(), QStringLiteral("#topic"));
    settle();
    const MentionMenu& menu = panelComposer.mentionMenu();
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.parentWidget(), &home) << "the window holds the menu";
    const QRect menuRect(menu.mapTo(&home, QPoint(0, 0)), menu.size());
    EXPECT_TRUE(menuRect.intersects(home.recent().geometry())) << "it hangs over the list";
    // childAt returns the deepest visible child, so the answer is compared with what the menu has
    // at its own centre, or the menu itself when no child is there.
    EXPECT_EQ(home.childAt(menuRect.center()),
              menu.childAt(menu.rect().center()) != nullptr ? menu.childAt(menu.rect().center()) : &menu)
        << "nothing draws over it";
    EXPECT_TRUE(panelComposer.field()->hasFocus());
}

}  // namespace
}  // namespace vevu
