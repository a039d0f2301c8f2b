// The todos section's templates menu: its rows follow the model's
// templates, a row makes a todo from its template and opens it, and "Edit
// Templates…" needs the app's window manager.
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

#include "Vevu/screens/common/SettingsKeys.hpp"
#include "Vevu/shell/windows/TemplatesMenu.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "tests/Vevu/screens/todos/TodoScreenTest.hpp"

namespace vevu {
namespace templates_menu_tests {

// Adds nothing to the shared fixture; the subclass only gives these tests a suite name of their
// own.
class TemplatesMenuTest : public fixtures::TodoScreenTest {};

TEST_F(TemplatesMenuTest, WithoutTemplatesOnlyEditTemplatesIsOffered) {
    TemplatesMenu menu(model());
    EXPECT_EQ(menuTexts(&menu), QStringList{QStringLiteral("Edit Templates…")});
}

TEST_F(TemplatesMenuTest, TemplatesAreListedInTheModelsOrderAndFollowItsChanges) {
    // The menu is built before any template is seeded, so the rows checked below can only come
    // from its following the model, not from its construction.
    TemplatesMenu menu(model());
    seedTemplate("Weekly review", {"Inbox zero"});
    seedTemplate("Morning routine");
    settle();
    QStringList expected;
    // The expected order is read back from the model, so the test holds whatever order the model
    // keeps. Two templates and the closing edit row make the 3 checked below.
    for (const TodoTemplate& each : model().todoTemplates.get()) expected << QString::fromStdString(each.name);
    expected << QStringLiteral("Edit Templates…");
    EXPECT_EQ(menuTexts(&menu), expected);
    ASSERT_EQ(expected.size(), 3);
    // The title is an action of the menu too, yet menuTexts leaves it out: it is the first action
    // here but has no place in the expected list.
    EXPECT_EQ(menu.actions().front()->text(), QStringLiteral("New todo from")) << "the section's title";
}

TEST_F(TemplatesMenuTest, ATemplateRowMakesATodoAndOpensIt) {
    const TodoTemplate weekly = seedTemplate("Weekly review", {"Inbox zero", "Plan the week"});
    TemplatesMenu menu(model());
    settle();
    ASSERT_TRUE(triggerMenu(&menu, QStringLiteral("Weekly review")));
    ASSERT_TRUE(waitFor([&] { return model().windowTodoId.get().has_value(); }));
    const std::optional<Todo> made = modelTodo(*model().windowTodoId.get());
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->title, "Weekly review");
}

TEST_F(TemplatesMenuTest, EditTemplatesDoesNothingWithoutTheWindowManager) {
    // States the precondition: a window manager left alive by another test would change what the
    // row does.
    ASSERT_TRUE(VevuWindows::shared.isNull());
    TemplatesMenu menu(model());
    ASSERT_TRUE(triggerMenu(&menu, QStringLiteral("Edit Templates…")));
    settle();
    EXPECT_FALSE(settings().value(settings_keys::settingsPane).has_value());
}

}  // namespace templates_menu_tests
}  // namespace vevu
