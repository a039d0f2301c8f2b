#include "Vevu/screens/todos/editor/TodoEditor.hpp"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "Vevu/screens/common/TabOrder.hpp"
#include "Vevu/screens/todos/ProposedTodoActions.hpp"
#include "Vevu/screens/todos/TodoCard.hpp"
#include "Vevu/screens/todos/TodoCheck.hpp"
#include "Vevu/screens/todos/editor/SubItemsSection.hpp"
#include "Vevu/screens/todos/editor/TodoDueSection.hpp"
#include "Vevu/screens/todos/editor/TodoEditorSaves.hpp"
#include "Vevu/screens/todos/editor/TodoOrganizeSection.hpp"
#include "Vevu/screens/todos/editor/TodoReminderSection.hpp"
#include "Vevu/screens/todos/editor/TodoSectionWrites.hpp"
#include "Vevu/screens/todos/editor/TodoSourceThought.hpp"
#include "Vevu/screens/todos/editor/TodoTitleField.hpp"
#include "kit/AddSubItemField.hpp"
#include "kit/Colors.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/KeyedList.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuCard.hpp"

namespace vevu {

namespace {

constexpr int pageMargin = 20;
constexpr int sectionGap = 16;
constexpr int cardPadding = 14;
constexpr int titleRowSpacing = 10;
constexpr int handOffSpacing = 8;
constexpr double backgroundOpacity = 0.6;

VevuCard* card(QWidget* content) {
    auto* holder = new VevuCard(cardPadding);
    holder->setContent(content);
    return holder;
}

// Starts an await from the todo as the vault holds it in the write's turn,
// when it can still become one; the marker that highlights it in the
// awaits list is set for the time of the change.
async::Task<> startAwait(AppModel& model, std::string id, std::optional<double> checkOnAt) {
    model.markAwaitStarted(id);
    VaultWrites::AwaitEdit change = [checkOnAt](const Todo& todo, double now) {
        return AppModel::awaitStart(todo, checkOnAt, now);
    };
    co_await model.changeAwait(id, std::move(change));
    model.clearAwaitStarted(id);
}

}  // namespace

TodoEditor::TodoEditor(AppModel& model, std::string todoId, std::function<void()> back, QWidget* parent)
    : TodoEditor(model, std::move(todoId), std::move(back), TodoScreenParts{}, parent) {}

TodoEditor::TodoEditor(AppModel& model, std::string todoId, std::function<void()> back, TodoScreenParts parts,
                       QWidget* parent)
    : QWidget(parent),
      model_(model),
      back_(std::move(back)),
      parts_(std::move(parts)),
      state_(std::make_unique<TodoEditorState>(std::move(todoId), todoEditorRead(model), todoEditorWrite(model),
                                               parts_.timers)),
      redraws_(*this, [this] { redraw(); }) {
    // Built first, because a redraw writes into these widgets without checking them.
    buildForm();
    state_->onChange([this] { redraws_.redrawSoon(); });
    state_->load();
    redraws_.follow(model_.todos);
    redraws_.follow(model_.todoItems);
    redraws_.follow(model_.brains);
    redraws_.follow(model_.tags);
    redraws_.follow(model_.notes);
    redraws_.follow(model_.remoteSnapshot);
    redraws_.follow(model_.dek);
    redraws_.redrawNow();
}

// The flush belongs in this body, where state_ is still alive. If the page is deleted while
// visible, the hide comes from the base class destructor and no longer reaches the hideEvent
// below.
TodoEditor::~TodoEditor() {
    // The page goes with its last edits handed to the model.
    state_->flushOnDisappear();
}

void TodoEditor::buildForm() {
    pages_ = new QStackedLayout(this);

    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    column->setSpacing(sectionGap);

    auto* header = new QWidget();
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    // Without a back action there is no button, and focusOrder checks for that.
    if (back_) {
        backButton_ = new IconTextButton(
            QStringLiteral("chevron.left"), QStringLiteral("Todos"), ColorRole::accent, [this] { back_(); }, header);
        headerColumn->addWidget(backButton_, 0, Qt::AlignLeading);
    }
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(titleRowSpacing);
    check_ = new TodoCheck(model_, Todo{}, parts_, header);
    title_ = new TodoTitleField({.edited = [this](const QString& text) { state_->editTitle(text.toStdString()); },
                                 .submitted = [this] { state_->submitTitle(); }},
                                header);
    titleRow->addWidget(check_, 0, Qt::AlignTop);
    titleRow->addWidget(title_, 1);
    headerColumn->addLayout(titleRow);
    proposed_ = new ProposedTodoActions(model_, Todo{}, header);
    headerColumn->addWidget(proposed_);
    column->addWidget(card(header));

    // Each action changes state_ first and then shows the items at once, without waiting for the
    // redraw that a state change schedules. itemId isn't read after showItems, which can give the
    // row to another item or drop it.
    SubItemRow::Actions rowActions{.toggle =
                                       [this](const std::string& itemId) {
                                           state_->toggleItem(itemId);
                                           showItems();
                                       },
                                   .rename =
                                       [this](const std::string& itemId, std::string title) {
                                           state_->renameItem(itemId, std::move(title));
                                           showItems();
                                       },
                                   .remove =
                                       [this](const std::string& itemId) {
                                           state_->removeItem(itemId);
                                           showItems();
                                       }};
    // Adding changes the rows, so showItems follows. A draft edit is only stored, since the field
    // already shows the typed text.
    subItems_ = new SubItemsSection(
        parts_.clock, {.rows = std::move(rowActions),
                       .add =
                           [this](const QString& text) {
                               state_->addItem(text.toStdString());
                               showItems();
                           },
                       .draft = [this](const QString& text) { state_->editNewItem(text.toStdString()); }});
    column->addWidget(card(subItems_));
    due_ = new TodoDueSection(model_, parts_);
    column->addWidget(due_);
    reminder_ = new TodoReminderSection(model_, parts_);
    column->addWidget(reminder_);
    organize_ = new TodoOrganizeSection(model_, parts_.clock);
    column->addWidget(organize_);

    // One widget around the card and its footer, so showForm shows or hides both together.
    handOff_ = new QWidget();
    auto* handOffColumn = new QVBoxLayout(handOff_);
    handOffColumn->setContentsMargins(0, 0, 0, 0);
    auto* handOffButtons = new QWidget();
    auto* handOffRow = new QHBoxLayout(handOffButtons);
    handOffRow->setContentsMargins(0, 0, 0, 0);
    handOffRow->setSpacing(handOffSpacing);
    handOffRow->addWidget(new IconTextButton(QStringLiteral("hourglass"), QStringLiteral("Waiting on…"),
                                             ColorRole::accent, [this] { openWaitingOn(); }));
    handOffRow->addWidget(
        new IconTextButton(QStringLiteral("pause"), QStringLiteral("Park"), ColorRole::accent, [this] { park(); }));
    handOffRow->addStretch(1);
    handOffColumn->addWidget(card(handOffButtons));
    auto* footer = new TextLabel(handOffFooter, TextStyle::footnote, ColorRole::secondary);
    handOffColumn->addWidget(footer);
    column->addWidget(handOff_);
    // Goes through openSourceThought and not straight to showThought, so the title is submitted
    // first.
    source_ = new TodoSourceThought([this](const std::string& noteId) { openSourceThought(noteId); });
    column->addWidget(source_);

    delete_ = new IconTextButton(QStringLiteral("trash"), QStringLiteral("Delete Todo…"), ColorRole::red,
                                 [this] { confirmDelete(); });
    auto* deleteRow = new QWidget();
    auto* deleteLayout = new QHBoxLayout(deleteRow);
    deleteLayout->setContentsMargins(0, 0, 0, 0);
    deleteLayout->addWidget(delete_);
    deleteLayout->addStretch(1);
    column->addWidget(card(deleteRow));
    column->addStretch(1);

    formScroll_ = new QScrollArea(this);
    formScroll_->setFrameShape(QFrame::NoFrame);
    formScroll_->setWidgetResizable(true);
    formScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    formScroll_->setWidget(form);
    // The viewport and the form must not paint a background, or they would cover the translucent
    // one from paintEvent. The form's flag has to be cleared after setWidget, because
    // QScrollArea::setWidget turns it on.
    formScroll_->viewport()->setAutoFillBackground(false);
    form->setAutoFillBackground(false);
    pages_->addWidget(formScroll_);

    gone_ = new EmptyStateView(QStringLiteral("checkmark.circle"), goneTitle, goneDescription, this);
    pages_->addWidget(gone_);

    awaitHolder_ = new QWidget(this);
    auto* awaitColumn = new QVBoxLayout(awaitHolder_);
    awaitColumn->setContentsMargins(0, 0, 0, 0);
    // The await's page from the parts has its own "Back"; the stand-in
    // gets the editor's.
    if (back_ && !parts_.awaitPage) {
        awaitBack_ = new IconTextButton(
            QStringLiteral("chevron.left"), QStringLiteral("Todos"), ColorRole::accent, [this] { back_(); },
            awaitHolder_);
        awaitColumn->addWidget(awaitBack_, 0, Qt::AlignLeading);
    }
    await_ = new EmptyStateView(QStringLiteral("hourglass"), QString(), QString(), awaitHolder_);
    awaitColumn->addWidget(await_, 1);
    pages_->addWidget(awaitHolder_);
}

void TodoEditor::showAwaitPage(const Todo& todo) {
    if (!parts_.awaitPage) {
        await_->show(QStringLiteral("hourglass"), QString::fromStdString(todo.title),
                     QStringLiteral("This is an await now: find it in Awaits."));
        return;
    }
    // Redraws come often while an await is shown. Without this test each would rebuild the page
    // and lose what the user was doing in it.
    if (awaitPage_ != nullptr && awaitPageId_ == todo.id) return;
    // A page per await: the one left goes as a page that disappears.
    delete awaitPage_;
    // The page goes back and opens thoughts as the editor does, through
    // the editor's actions as they stand when it is used.
    AwaitPageActions actions{.openThought = [this](const std::string& noteId) { showThought(noteId); }};
    // Left empty when the editor has no back action, so the page can tell that there is nowhere to
    // go back to.
    if (back_) actions.back = [this] { back_(); };
    awaitPage_ = parts_.awaitPage(todo.id, std::move(actions), awaitHolder_);
    awaitPageId_ = todo.id;
    await_->hide();
    // The factory may return null. The holder then stays without a page, and the next redraw asks
    // again.
    if (awaitPage_ != nullptr) {
        // The cast relies on buildForm giving awaitHolder_ a QVBoxLayout. The layout there and the
        // cast here must change together.
        static_cast<QVBoxLayout*>(awaitHolder_->layout())->addWidget(awaitPage_, 1);
        awaitPage_->show();
    }
}

void TodoEditor::setTodoId(std::string todoId) {
    if (todoId == state_->todoId()) return;
    state_->switchTo(std::move(todoId));
    if (deleteAlert_ != nullptr) deleteAlert_->reject();
    redraws_.redrawNow();
}

std::optional<Todo> TodoEditor::currentTodo() const {
    const std::vector<Todo>& todos = model_.todos.get();
    const auto found =
        std::find_if(todos.begin(), todos.end(), [this](const Todo& todo) { return todo.id == state_->todoId(); });
    return found == todos.end() ? std::nullopt : std::optional<Todo>(*found);
}

void TodoEditor::redraw() {
    state_->followModel();
    const std::optional<Todo> todo = currentTodo();
    if (todo && todo->isAwait()) {
        // The await's own page takes over; the editor leaves as it would
        // leave the screen.
        if (shows_ == Shows::form) state_->flushOnDisappear();
        // Set after the test above, so the flush runs once, on the way from the form to the await,
        // and not on later redraws.
        shows_ = Shows::await;
        showAwaitPage(*todo);
        pages_->setCurrentWidget(awaitHolder_);
        return;
    }
    if (!todo) {
        shows_ = Shows::gone;
        pages_->setCurrentWidget(gone_);
        return;
    }
    shows_ = Shows::form;
    showForm(*todo);
    pages_->setCurrentWidget(formScroll_);
}

void TodoEditor::showForm(const Todo& todo) {
    check_->setTodo(todo);
    title_->setTitle(QString::fromStdString(state_->title()));
    title_->setStruckThrough(todo.status.rawValue() == "done");
    proposed_->setTodo(todo);
    proposed_->setVisible(todo.status.rawValue() == "proposed");
    handOff_->setVisible(todo.canBecomeAwait());
    showItems();
    // Worked out once, so the three sections agree on whether they can be edited.
    const bool writable = vaultWritable(model_);
    due_->showTodo(todo, writable);
    reminder_->showTodo(todo, writable);
    organize_->showTodo(todo, writable);
    source_->showTodo(todo, model_.notes.get());
}

// The title is submitted before the thought opens, so an edit in progress isn't left behind when
// the user moves on.
void TodoEditor::openSourceThought(const std::string& noteId) {
    state_->submitTitle();
    showThought(noteId);
}

// Shared by the source thought and the await page. A set openThought_ takes over completely;
// otherwise the model's window note id is changed.
void TodoEditor::showThought(const std::string& noteId) {
    if (openThought_) {
        openThought_(noteId);
    } else {
        model_.setWindowNoteId(noteId);
    }
}

// Used by showForm and by the row actions, so both draw the rows and the draft from state_.
void TodoEditor::showItems() { subItems_->setItems(state_->items(), QString::fromStdString(state_->newItem())); }

// Lists the stops from top to bottom, hidden ones included; keepTabStopsReachable at the end takes
// care of those. It is built on each call because rows and pickers come and go.
std::vector<QWidget*> TodoEditor::focusOrder() const {
    std::vector<QWidget*> order;
    if (backButton_ != nullptr) order.push_back(backButton_);
    order.push_back(check_);
    order.push_back(title_);
    order.push_back(&proposed_->acceptButton());
    order.push_back(&proposed_->dismissButton());
    const std::vector<QWidget*> items = subItems_->focusOrder();
    order.insert(order.end(), items.begin(), items.end());
    for (const std::vector<QWidget*>& section :
         {due_->focusOrder(), reminder_->focusOrder(), organize_->focusOrder()}) {
        order.insert(order.end(), section.begin(), section.end());
    }
    // Found by type, so another IconTextButton put into the hand-off card becomes a stop without a
    // change here.
    for (QWidget* button : handOff_->findChildren<IconTextButton*>()) order.push_back(button);
    order.push_back(&source_->button());
    order.push_back(delete_);
    keepTabStopsReachable(order);
    return order;
}

// Qt calls this for Tab and Shift+Tab. Its own order is the fallback when moveFocusAlong doesn't
// move the focus.
bool TodoEditor::focusNextPrevChild(bool next) {
    return moveFocusAlong(focusOrder(), next) || QWidget::focusNextPrevChild(next);
}

QMessageBox* TodoEditor::confirmDelete() {
    if (deleteAlert_ != nullptr) return deleteAlert_;
    const std::optional<Todo> todo = currentTodo();
    if (!todo) return nullptr;
    const QString title = QStringLiteral("Delete this todo?");
    auto* alert = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    alert->setInformativeText(todo->noteId ? TodoCard::deleteMessageWithThought
                                           : TodoCard::deleteMessageWithoutThought);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setTextFormat(Qt::PlainText);
    QPushButton* remove = alert->addButton(QStringLiteral("Delete todo"), QMessageBox::DestructiveRole);
    alert->addButton(QMessageBox::Cancel);
    // Return then cancels, and deleting takes a deliberate choice.
    alert->setDefaultButton(QMessageBox::Cancel);
    AppModel& model = model_;
    const std::string id = todo->id;
    connect(remove, &QPushButton::clicked, alert,
            [&model, id] { (void)async::spawn(model.runtime(), model.deleteTodo(id)); });
    // The alert deletes itself on close, so the pointer has to be cleared for the next
    // confirmDelete to open a new one.
    connect(alert, &QObject::destroyed, this, [this] { deleteAlert_ = nullptr; });
    deleteAlert_ = alert;
    // open() returns at once, unlike exec(), so the caller gets an alert that is still showing.
    alert->open();
    return alert;
}

// Returns the sheet already open, if there is one, so a second click doesn't stack another. A
// factory that returns null opens nothing.
QWidget* TodoEditor::openWaitingOn() {
    if (waitingOn_ != nullptr) return waitingOn_;
    QWidget* sheet = parts_.waitOnSheet ? parts_.waitOnSheet(state_->todoId(), this) : waitingOnStandIn();
    if (sheet == nullptr) return nullptr;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QObject::destroyed, this, [this] { waitingOn_ = nullptr; });
    waitingOn_ = sheet;
    // A dialog is opened window-modal; another kind of widget can only be shown.
    if (auto* dialog = qobject_cast<QDialog*>(sheet)) {
        dialog->open();
    } else {
        sheet->show();
    }
    return sheet;
}

QWidget* TodoEditor::waitingOnStandIn() {
    // Without the awaits' own sheet, the sheet says so and closes.
    auto* sheet = new QDialog(this);
    sheet->setWindowTitle(QStringLiteral("Waiting on"));
    auto* column = new QVBoxLayout(sheet);
    column->addWidget(new TextLabel(QStringLiteral("Waiting on"), TextStyle::headline, ColorRole::primary, sheet));
    column->addWidget(new TextLabel(QStringLiteral("Choosing who or what this waits on comes soon."), TextStyle::body,
                                    ColorRole::secondary, sheet));
    column->addWidget(new SheetButtons(
        QStringLiteral("Cancel"), false, [sheet] { sheet->reject(); }, {}, sheet));
    return sheet;
}

void TodoEditor::park() {
    const std::optional<Todo> todo = currentTodo();
    if (!todo) return;
    (void)async::spawn(model_.runtime(), startAwait(model_, todo->id, model_.defaultCheckOnAt()));
}

// The counterpart of hideEvent: edits were flushed when the page was hidden, so on return the
// state is loaded again and drawn immediately.
void TodoEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    state_->load();
    redraws_.redrawNow();
}

// Leaving the screen doesn't destroy the page, so pending edits are handed over here and not only
// in the destructor.
void TodoEditor::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    state_->flushOnDisappear();
}

// Fills at 0.6 opacity, so what lies behind the page shows through. The colour is looked up on
// each paint, so a changed palette takes effect at the next one.
void TodoEditor::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(roleColor(ColorRole::surface, *this), backgroundOpacity));
}

}  // namespace vevu
