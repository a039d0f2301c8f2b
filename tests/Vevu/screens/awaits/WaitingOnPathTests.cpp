// The whole way from a todo to an await in the main window, through real
// widgets over the model signed in to the fake service: the open todo's
// "Waiting on…", a person chosen in the sheet, "Start waiting", the await's
// page with its just-started line in the detail pane, and the await on a
// card of the Awaits column beside it.
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Vevu/screens/awaits/AwaitCard.hpp"
#include "Vevu/screens/awaits/AwaitDetail.hpp"
#include "Vevu/screens/awaits/AwaitRow.hpp"
#include "Vevu/screens/awaits/WaitOnSheet.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "Vevu/screens/window/ListColumn.hpp"
#include "Vevu/screens/window/MainColumns.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/PickerRow.hpp"
#include "kit/TextLabel.hpp"
#include "support/WidgetProbe.hpp"
#include "tests/Vevu/screens/awaits/AwaitScreenTest.hpp"

namespace vevu {
namespace waiting_on_path_tests {

class WaitingOnPathTest : public fixtures::AwaitScreenTest {};

TEST_F(WaitingOnPathTest, ATodoBecomesAnAwaitOnAPersonFromTheEditorToTheAwaitsColumn) {
    const VaultPerson ann = seedPerson("Ann Lee");
    const Todo todo = held(seedTodo("Quote from the roofer"));
    model().windowSection.set(WindowSection::of(WindowSection::Kind::todos));
    model().setWindowTodoId(todo.id);
    MainColumns columns(model(), [this] { return CardMoment{.now = now(), .calendar = calendar()}; });
    columns.resize(1100, 760);
    ASSERT_TRUE(fixtures::showAndWait(columns));
    settle();

    auto* editor = dynamic_cast<TodoEditor*>(columns.detail());
    ASSERT_NE(editor, nullptr);
    IconTextButton* waitingOn = editor->handOff().findChildren<IconTextButton*>().front();
    ASSERT_EQ(waitingOn->label(), QStringLiteral("Waiting on…"));
    click(waitingOn);
    QPointer<WaitOnSheet> sheet = dynamic_cast<WaitOnSheet*>(editor->openWaitingOn());
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Waiting on"));
    QPushButton* start = sheet->buttons().saveButton();
    EXPECT_EQ(start->text(), QStringLiteral("Start waiting"));

    ASSERT_EQ(sheet->personRows().size(), 1u);
    PickerRow* annRow = sheet->personRows().front();
    EXPECT_EQ(annRow->label(), QStringLiteral("Ann Lee"));
    click(annRow);
    ASSERT_EQ(sheet->draft().personIds, std::vector<std::string>{ann.id});
    EXPECT_TRUE(sheet->personRows().front()->isOn());
    click(start);

    ASSERT_TRUE(waitFor([&] { return modelTodo(todo.id) && modelTodo(todo.id)->isActiveAwait(); }));
    EXPECT_TRUE(waitFor([&] { return sheet.isNull(); })) << "the sheet closes after the save";
    EXPECT_EQ(modelTodo(todo.id)->personIds, std::vector<std::string>{ann.id});
    EXPECT_EQ(modelTodo(todo.id)->followUpAt, model().defaultCheckOnAt());
    settle();

    // The detail pane shows the await's page, just started.
    ASSERT_EQ(columns.detail(), editor) << "the same page follows the todo into an await";
    auto* detail = dynamic_cast<AwaitDetail*>(editor->awaitPage());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(model().justStartedAwaitId.get(), std::optional<std::string>(todo.id));
    EXPECT_EQ(detail->heading().text(), QStringLiteral("Await"));
    EXPECT_EQ(detail->titleLabel().text(), QStringLiteral("Quote from the roofer"));
    EXPECT_EQ(detail->statusLabel().text(), QStringLiteral("Waiting on Ann · since today"));
    ASSERT_TRUE(detail->startedSection().isVisible());
    EXPECT_EQ(detail->startedLabel().text(), QStringLiteral("Waiting on Ann. It's on Awaits now. Check on Dec 17."));
    EXPECT_FALSE(detail->gotItButton().isVisible());

    // The list beside it is the Awaits column, holding the new await.
    EXPECT_EQ(model().windowSection->kind, WindowSection::Kind::awaits);
    EXPECT_TRUE(waitFor([&] { return columns.listColumn().shows() == ListColumn::Shows::awaits; }));
    settle();
    AwaitCard* card = nullptr;
    for (QWidget* widget : columns.listColumn().findChildren<QWidget*>()) {
        auto* candidate = dynamic_cast<AwaitCard*>(widget);
        if (candidate != nullptr && candidate->todo().id == todo.id && candidate->isVisible()) card = candidate;
    }
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->row().title().text(), QStringLiteral("Quote from the roofer"));
    EXPECT_TRUE(card->selected()) << "the open await is the selected card";

    // Leaving the await clears the mark: the next visit offers "Got it".
    model().setWindowTodoId(std::nullopt);
    settle();
    EXPECT_EQ(model().justStartedAwaitId.get(), std::nullopt);
}

}  // namespace waiting_on_path_tests
}  // namespace vevu
