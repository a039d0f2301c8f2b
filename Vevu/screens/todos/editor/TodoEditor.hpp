// The page that edits one todo: its title beside the done check, the
// proposed-todo buttons, the sub-items, the hand-off to the awaits and the
// delete button. It keeps the title and the checklist being edited in a
// TodoEditorState, which saves them after a pause, on Return in the title,
// when the page is pointed at another todo and when it is hidden or
// destroyed; everything else follows the model at once. A todo that is gone
// shows "This todo is gone"; an await shows the await's page instead.
//
// The detail pane points one page at the todo it shows (setTodoId): the
// page is not rebuilt, the todo left is saved and the new one loaded.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"
#include "Vevu/screens/todos/editor/TodoEditorState.hpp"

class QMessageBox;
class QScrollArea;
class QStackedLayout;

namespace vevu {

class EmptyStateView;
class IconTextButton;
class ProposedTodoActions;
class SubItemsSection;
class TextLabel;
class TodoCheck;
class TodoDueSection;
class TodoOrganizeSection;
class TodoReminderSection;
class TodoSourceThought;
class TodoTitleField;

class TodoEditor : public QWidget {
    Q_OBJECT

public:
    TodoEditor(AppModel& model, std::string todoId, std::function<void()> back, QWidget* parent = nullptr);
    TodoEditor(AppModel& model, std::string todoId, std::function<void()> back, TodoScreenParts parts,
               QWidget* parent = nullptr);
    ~TodoEditor() override;

    [[nodiscard]] const std::string& todoId() const { return state_->todoId(); }
    [[nodiscard]] bool hasBack() const { return static_cast<bool>(back_); }
    // Saves what is unsaved of the todo shown so far and loads this one.
    void setTodoId(std::string todoId);

    enum class Shows { form, gone, await };
    [[nodiscard]] Shows shows() const { return shows_; }
    [[nodiscard]] const TodoEditorState& state() const { return *state_; }

    [[nodiscard]] TodoTitleField& titleField() const { return *title_; }
    [[nodiscard]] TodoCheck* check() const { return check_; }
    [[nodiscard]] ProposedTodoActions* proposedActions() const { return proposed_; }
    [[nodiscard]] SubItemsSection& subItems() const { return *subItems_; }
    [[nodiscard]] IconTextButton* backButton() const { return backButton_; }
    [[nodiscard]] QWidget& handOff() const { return *handOff_; }
    [[nodiscard]] IconTextButton& deleteButton() const { return *delete_; }
    [[nodiscard]] EmptyStateView& goneView() const { return *gone_; }
    [[nodiscard]] TodoDueSection& dueSection() const { return *due_; }
    [[nodiscard]] TodoReminderSection& reminderSection() const { return *reminder_; }
    [[nodiscard]] TodoOrganizeSection& organizeSection() const { return *organize_; }
    [[nodiscard]] TodoSourceThought& sourceThought() const { return *source_; }

    // Where the source thought opens, the await page's too; without one, in
    // the main window's detail (the model's windowNoteId).
    void setOpenThought(std::function<void(const std::string& noteId)> openThought) {
        openThought_ = std::move(openThought);
    }
    // Saves the title as it stands and opens the thought, without waiting
    // for the save.
    void openSourceThought(const std::string& noteId);

    // The delete question, opened (the one open already when it is).
    QMessageBox* confirmDelete();
    // The waiting-on sheet, opened (the one open already when it is).
    QWidget* openWaitingOn();
    // The await's page while it shows one; null otherwise.
    [[nodiscard]] QWidget* awaitPage() const { return shows_ == Shows::await ? awaitPage_ : nullptr; }
    // Turns the todo into an await set aside until the default check-on day.
    void park();

    inline static const QString goneTitle = QStringLiteral("This todo is gone");
    inline static const QString goneDescription = QStringLiteral("It may have been deleted on another device.");
    inline static const QString handOffFooter = QStringLiteral(
        "Waiting on… when someone owes you something. Park sets it aside with your default check-on date. Either "
        "way it moves to Awaits.");

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Tab walks the page in reading order, rows in the checklist's order
    // (rows added later included), without rechaining Qt's focus list.
    bool focusNextPrevChild(bool next) override;

private:
    [[nodiscard]] std::optional<Todo> currentTodo() const;
    void buildForm();
    void redraw();
    void showForm(const Todo& todo);
    void showItems();
    void showAwaitPage(const Todo& todo);
    void showThought(const std::string& noteId);
    [[nodiscard]] QWidget* waitingOnStandIn();
    [[nodiscard]] std::vector<QWidget*> focusOrder() const;

    AppModel& model_;
    std::function<void()> back_;
    TodoScreenParts parts_;
    std::unique_ptr<TodoEditorState> state_;
    Shows shows_ = Shows::gone;

    QStackedLayout* pages_ = nullptr;
    QScrollArea* formScroll_ = nullptr;
    EmptyStateView* gone_ = nullptr;
    EmptyStateView* await_ = nullptr;
    // The await's page from the parts, made for the await it shows.
    QWidget* awaitHolder_ = nullptr;
    QWidget* awaitPage_ = nullptr;
    std::string awaitPageId_;
    IconTextButton* backButton_ = nullptr;
    IconTextButton* awaitBack_ = nullptr;
    TodoCheck* check_ = nullptr;
    TodoTitleField* title_ = nullptr;
    ProposedTodoActions* proposed_ = nullptr;
    SubItemsSection* subItems_ = nullptr;
    TodoDueSection* due_ = nullptr;
    TodoReminderSection* reminder_ = nullptr;
    TodoOrganizeSection* organize_ = nullptr;
    TodoSourceThought* source_ = nullptr;
    std::function<void(const std::string& noteId)> openThought_;
    QWidget* handOff_ = nullptr;
    IconTextButton* delete_ = nullptr;
    QMessageBox* deleteAlert_ = nullptr;
    QWidget* waitingOn_ = nullptr;
    ScreenRedraws redraws_;
};

}  // namespace vevu
