// The linked todo sheet around a stand-in for the todo editor: its frame,
// the keys and buttons that close it, and a todo deleted while it is open.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/thought/LinkedTodoSheet.hpp"
#include "kit/ObserveOnMain.hpp"
#include "tests/Vevu/screens/todos/TodoScreenTest.hpp"

namespace vevu {
namespace linked_todo_sheet_tests {

// Stands in for the todo editor: the todo's title while the model holds it,
// "This todo is gone." once it does not, and a button that asks for the
// thought the todo came from.
class StandInEditor : public QWidget {
public:
    // The button's lambda keeps the sheet by reference, which holds because the sheet is this
    // widget's parent and so outlives the button. The closing call to show() fills the label from
    // the list as it is now, so the title does not have to wait for a first change.
    StandInEditor(AppModel& model, std::string todoId, LinkedTodoSheet& sheet)
        : QWidget(&sheet), model_(model), todoId_(std::move(todoId)), title_(new QLabel(this)) {
        auto* column = new QVBoxLayout(this);
        column->addWidget(title_);
        auto* openThought = new QPushButton(QStringLiteral("Open thought"), this);
        openThought->setAccessibleName(QStringLiteral("Open thought"));
        // Inside a dialog a push button is auto-default unless told otherwise and could take
        // Return when focused. Turning that off leaves Return to the sheet's Done button.
        openThought->setAutoDefault(false);
        column->addWidget(openThought);
        connect(openThought, &QPushButton::clicked, this, [&sheet] { sheet.openThought(); });
        observation_ = observeOnMain<std::vector<Todo>>(*this, model_.todos, [this](const auto&) { show(); });
        show();
    }
    [[nodiscard]] QString shown() const { return title_->text(); }

private:
    void show() {
        const std::vector<Todo>& todos = model_.todos.get();
        const auto found = std::find_if(todos.begin(), todos.end(), [&](const Todo& t) { return t.id == todoId_; });
        title_->setText(found == todos.end() ? QStringLiteral("This todo is gone.")
                                             : QString::fromStdString(found->title));
    }

    AppModel& model_;
    std::string todoId_;
    QLabel* title_;
    // Declared last and so destroyed first, before the id that its callback reads.
    Observation observation_;
};

class LinkedTodoSheetTest : public fixtures::TodoScreenTest {
protected:
    void SetUp() override {
        TodoScreenTest::SetUp();
        thoughtWindow_.resize(800, 800);
        thoughtWindow_.show();
    }

    // Each call puts a new sheet and a new spy in place of the last ones, so the returned
    // reference and editor() are good only until the sheet closes or the next call.
    LinkedTodoSheet& openSheet(const std::string& todoId) {
        AppModel& shown = model();
        sheet_ = new LinkedTodoSheet(
            todoId,
            [&shown](const std::string& id, QWidget* sheet) {
                // The cast relies on the sheet handing itself to the factory as the parent.
                return new StandInEditor(shown, id, *static_cast<LinkedTodoSheet*>(sheet));
            },
            &thoughtWindow_);
        // The spy has to be there before open(), so that no finished signal can be missed and its
        // count starts at zero for this sheet.
        finished_.emplace(sheet_.data(), &QDialog::finished);
        sheet_->open();
        settle();
        return *sheet_;
    }
    [[nodiscard]] StandInEditor& editor() const { return *static_cast<StandInEditor*>(sheet_->content()); }
    // Exactly one finished signal is asked for, so a sheet that finished twice does not count as
    // closed. The sheet may then be either deleted, which empties the QPointer, or just hidden.
    [[nodiscard]] bool closed() const { return finished_->count() == 1 && (sheet_.isNull() || !sheet_->isVisible()); }

    // Declared before the sheet's pointer and the spy, so it is destroyed after both and takes
    // along a sheet that is still its child.
    QWidget thoughtWindow_;
    QPointer<LinkedTodoSheet> sheet_;
    std::optional<QSignalSpy> finished_;
};

TEST_F(LinkedTodoSheetTest, FramesTheEditorOfItsTodoOverTheThoughtsWindow) {
    const Todo todo = seedTodoWith("Pay rent", TodoStatus::open());
    LinkedTodoSheet& sheet = openSheet(todo.id);
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.parentWidget(), &thoughtWindow_);
    EXPECT_EQ(sheet.minimumSize(), QSize(560, 600));
    EXPECT_EQ(sheet.size(), QSize(640, 700));
    ASSERT_NE(sheet.content(), nullptr);
    EXPECT_EQ(sheet.content()->parentWidget(), &sheet);
    EXPECT_EQ(editor().shown(), QStringLiteral("Pay rent"));
    EXPECT_TRUE(sheet.doneButton().isDefault());
    EXPECT_EQ(readingOf(sheet.doneButton()).name, QStringLiteral("Done"));
}

TEST_F(LinkedTodoSheetTest, DoneReturnAndTheThoughtLinkEachCloseIt) {
    const Todo todo = seedTodoWith("Pay rent", TodoStatus::open());
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    // The closers capture the fixture and read sheet_ only when run. No sheet is open yet while
    // this list is built, and each round opens another one.
    const std::vector<Case> cases{
        {"Done", [this] { click(&sheet_->doneButton()); }},
        {"Return", [this] { press(sheet_.data(), Qt::Key_Return); }},
        {"the editor's link to its thought",
         [this] { click(find<QPushButton>(*sheet_, QStringLiteral("Open thought"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSheet(todo.id);
        c.close();
        EXPECT_TRUE(waitFor([&] { return closed(); }));
        EXPECT_TRUE(thoughtWindow_.isVisible()) << "the thought stays under it";
    }
}

TEST_F(LinkedTodoSheetTest, ATodoDeletedElsewhereLeavesTheSheetOpenOnItsGoneState) {
    const Todo todo = seedTodoWith("Pay rent", TodoStatus::open());
    LinkedTodoSheet& sheet = openSheet(todo.id);
    // Kept only to compare addresses later: the same pointer after the delete shows that the
    // editor itself moved to its gone state.
    QWidget* const content = sheet.content();
    (void)runtime().run(model().deleteTodo(todo.id));
    settle();
    // The reference above would dangle if the delete had destroyed the sheet, so the test stops
    // here in that case.
    ASSERT_FALSE(sheet_.isNull());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.content(), content) << "the page is not made again";
    EXPECT_EQ(editor().shown(), QStringLiteral("This todo is gone."));
    click(&sheet.doneButton());
    EXPECT_TRUE(waitFor([&] { return closed(); }));
}

}  // namespace linked_todo_sheet_tests
}  // namespace vevu
