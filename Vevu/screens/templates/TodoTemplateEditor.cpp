#include "Vevu/screens/templates/TodoTemplateEditor.hpp"

#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/templates/TemplateItemRow.hpp"
#include "kit/AddSubItemField.hpp"
#include "kit/CallSoon.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/KeyedList.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

constexpr int formPadding = 20;
constexpr int sectionSpacing = 18;

QLineEdit* formField(const QString& name, const QString& prompt, QWidget& parent) {
    auto* field = new QLineEdit(&parent);
    field->setAccessibleName(name);
    field->setPlaceholderText(prompt);
    return field;
}

// A section of the form: its header over the content and an optional
// footer, both in the secondary colour.
struct Section {
    QWidget* box;
    QVBoxLayout* content;
    // Handed back so that the form can show and hide it later, as `showRows()` does with the order
    // hint.
    TextLabel* footer;
};

// The footer label is made even for an empty text and then hidden, so `footer` is never null. An
// empty header gets no label.
Section section(const QString& header, const QString& footer, QWidget& parent) {
    auto* box = new QWidget(&parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!header.isEmpty()) column->addWidget(new TextLabel(header, TextStyle::subheadline, ColorRole::secondary, box));
    // A nested layout holds the place between header and footer: widgets the caller adds
    // afterwards still land above the footer.
    auto* content = new QVBoxLayout();
    content->setSpacing(6);
    column->addLayout(content);
    auto* footerLabel = new TextLabel(footer, TextStyle::footnote, ColorRole::secondary, box);
    footerLabel->setVisible(!footer.isEmpty());
    column->addWidget(footerLabel);
    return {box, content, footerLabel};
}

}  // namespace

// The form is built before the first `showDraft()`, which uses its widgets without a null check,
// and `follower_` starts following only after that. `timers` must hold a callable factory, since
// it is called at once for the save wait.
TodoTemplateEditor::TodoTemplateEditor(AppModel& model, std::string templateId, std::function<void()> onDelete,
                                       OneShotTimerFactory timers, QWidget* parent)
    : QWidget(parent),
      model_(model),
      state_(std::move(templateId)),
      onDelete_(std::move(onDelete)),
      wait_(timers()),
      follower_(*this, [this] {
          if (state_.follow(stored())) showDraft();
      }) {
    setObjectName(QStringLiteral("TodoTemplateEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAccessibleName(QStringLiteral("Template"));
    scroll_->setWidget(buildForm());
    layout->addWidget(scroll_);

    (void)state_.load(stored());
    // Runs whatever `load` returned, because the new fields are still blank.
    showDraft();
    follower_.follow(model_.todoTemplates);
}

// Stopping the wait first keeps its callback, which captures `this`, from running on a dying
// editor. The write is spawned on the model's runtime instead of going through `startModelAction`,
// as no editor is left to take the answer.
TodoTemplateEditor::~TodoTemplateEditor() {
    wait_->stop();
    // The last values are written even though the editor goes: the model
    // runs the write to its end.
    if (std::optional<TodoTemplate> write = state_.save(stored())) {
        (void)async::spawn(model_.runtime(), model_.updateTodoTemplate(std::move(*write)));
    }
}

QWidget* TodoTemplateEditor::buildForm() {
    // Made without a parent: the scroll area takes ownership in `setWidget`.
    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(formPadding, formPadding, formPadding, formPadding);
    column->setSpacing(sectionSpacing);

    Section nameSection = section(QStringLiteral("Template name"), QString(), *form);
    name_ = formField(nameFieldName, QStringLiteral("Travel packing"), *nameSection.box);
    nameSection.content->addWidget(name_);
    column->addWidget(nameSection.box);

    Section titleSection = section(QStringLiteral("Todo title"),
                                   QStringLiteral("The todo gets this title when you use the template."), *form);
    title_ = formField(titleFieldName, QStringLiteral("Pack for the trip"), *titleSection.box);
    titleSection.content->addWidget(title_);
    column->addWidget(titleSection.box);

    Section itemsSection = section(QStringLiteral("Sub-items"), orderHint, *form);
    items_ = new KeyedList(6, itemsSection.box);
    items_->setAcceptDrops(true);
    // Drag events sent to the list come to `eventFilter` first, so the list itself needs no
    // knowledge of templates and positions arrive in its own coordinates.
    items_->installEventFilter(this);
    add_ = new AddSubItemField(
        QString(), false, [this](const QString& title) { addItem(title); }, itemsSection.box);
    itemsSection.content->addWidget(items_);
    itemsSection.content->addWidget(add_);
    orderHint_ = itemsSection.footer;
    column->addWidget(itemsSection.box);

    error_ = new TextLabel(QString(), TextStyle::callout, ColorRole::red, form);
    column->addWidget(error_);

    delete_ = new IconTextButton(
        QStringLiteral("trash"), deleteTitle, ColorRole::red, [this] { askToDelete(); }, form);
    column->addWidget(delete_, 0, Qt::AlignLeft);
    column->addStretch(1);

    // `textEdited` is emitted for typing but not for `setText`, so filling the fields in
    // `showDraft()` doesn't count as a change and starts no save.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (state_.setName(text.toStdString())) changed();
    });
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (state_.setTitle(text.toStdString())) changed();
    });
    return form;
}

// Searches the model's current list on each call and returns a copy, or nothing once the template
// is no longer listed.
std::optional<TodoTemplate> TodoTemplateEditor::stored() const {
    for (const TodoTemplate& listed : model_.todoTemplates.get()) {
        if (listed.id == state_.templateId()) return listed;
    }
    return std::nullopt;
}

TemplateItemRow* TodoTemplateEditor::row(const std::string& itemId) const {
    return items_->rowAs<TemplateItemRow>(itemId);
}

bool TodoTemplateEditor::savePending() const { return wait_->isActive(); }

void TodoTemplateEditor::changed() {
    // With the wait of 1000 ms, edits at 0 ms and 600 ms give one save at about 1600 ms.
    wait_->start(saveWait, [this] { save(); });
}

void TodoTemplateEditor::showDraft() {
    const TemplateDraft& draft = state_.draft();
    const QString name = QString::fromStdString(draft.name);
    const QString title = QString::fromStdString(draft.title);
    // A text already shown keeps its caret.
    if (name_->text() != name) name_->setText(name);
    if (title_->text() != title) title_->setText(title);
    showRows();
    showError();
}

void TodoTemplateEditor::showRows() {
    const std::vector<TodoTemplateItem>& items = state_.draft().items;
    const TemplateItemRow::Actions actions{
        .edited =
            [this](const std::string& id, const QString& text) {
                // No `showRows()` here: the row already shows what was typed into it.
                if (state_.setItemTitle(id, text.toStdString())) changed();
            },
        .remove = [this](const std::string& id) { removeItem(id); },
        .move = [this](const std::string& id, int by) { moveItem(id, by); },
        .canMove = [this](const std::string& id, int by) { return state_.canMove(id, by); },
    };
    // Rows are matched to items by id: an item with a row has it updated through `show`, and a new
    // one gets a row made.
    items_->reconcile(
        items, [](const TodoTemplateItem& item) { return item.id; },
        [&](const TodoTemplateItem& item) { return new TemplateItemRow(item, actions); },
        [](QWidget& row, const TodoTemplateItem& item) { static_cast<TemplateItemRow&>(row).show(item); });
    items_->setVisible(!items.empty());
    // A single item has no order to change, so the hint appears from the second one on.
    orderHint_->setVisible(items.size() >= 2);
}

void TodoTemplateEditor::showError() {
    const std::optional<std::string>& error = state_.error();
    error_->setText(error ? QString::fromStdString(*error) : QString());
    // A hidden label takes no room in the layout, so the form has no gap while there is no error.
    error_->setVisible(error.has_value());
}

// Runs from the wait or directly, hence the stop: a direct call leaves no second save behind. The
// error is shown before the early return, since a save that writes nothing may still have set or
// cleared it.
void TodoTemplateEditor::save() {
    wait_->stop();
    std::optional<TodoTemplate> write = state_.save(stored());
    showError();
    if (!write) return;
    // Taken before `write` is moved away. The answer has to be matched with the values that were
    // sent, as the user may have typed on in the meantime; `stored()` is read afresh at that time.
    TemplateDraft draft = TemplateDraft::of(*write);
    startModelAction(*this, model_, model_.updateTodoTemplate(std::move(*write)),
                     [this, draft = std::move(draft)](std::optional<std::string> failure) {
                         state_.written(draft, failure, stored());
                         showError();
                     });
}

void TodoTemplateEditor::addItem(const QString& title) {
    (void)state_.addItem(title.toStdString());
    showRows();
    changed();
}

void TodoTemplateEditor::removeItem(const std::string& itemId) {
    // An item that `state_` doesn't remove leaves the rows and the running wait untouched.
    if (!state_.removeItem(itemId)) return;
    showRows();
    changed();
}

void TodoTemplateEditor::moveItem(const std::string& itemId, int by) {
    if (!state_.moveItem(itemId, by)) return;
    showRows();
    changed();
}

// The target is counted with the dragged row still in its place. With row middles at 15, 51 and
// 87, a drop at 60 gives 2, before the third row, and a drop at 100 passes them all and gives 3,
// the end. The drop is handled late, so the item may be gone by then; nothing happens in that
// case.
void TodoTemplateEditor::dropItem(const std::string& itemId, int y) {
    const std::vector<TodoTemplateItem>& items = state_.draft().items;
    std::optional<std::size_t> from;
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (items[index].id == itemId) from = index;
    }
    if (!from) return;
    std::size_t to = items_->count();
    for (std::size_t index = 0; index < items_->count(); ++index) {
        const QRect place = items_->rows()[index]->geometry();
        if (y < place.center().y()) {
            to = index;
            break;
        }
    }
    if (!state_.moveItems({*from}, to)) return;
    showRows();
    changed();
}

bool TodoTemplateEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != items_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Enter and move events both derive from `QDropEvent`, so one cast serves both.
            auto* drag = static_cast<QDropEvent*>(event);
            if (!drag->mimeData()->hasFormat(TemplateItemRow::dragType)) return false;
            // Set explicitly with `accept()`, not `acceptProposedAction()`: a modifier key may
            // propose a copy, but a row is only ever moved.
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasFormat(TemplateItemRow::dragType)) return false;
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
            // Id and position are copied out now, because the event and its data don't last until
            // the queued call.
            const std::string itemId = drop->mimeData()->data(TemplateItemRow::dragType).toStdString();
            const int y = drop->position().toPoint().y();
            // The dragged row is rearranged after the drag has ended.
            callSoon(*this, [this, itemId, y] { dropItem(itemId, y); });
            return true;
        }
        default: return QWidget::eventFilter(watched, event);
    }
}

void TodoTemplateEditor::askToDelete() {
    // `question_` is a `QPointer` and the box deletes itself on closing, so it becomes null again
    // and the question can be asked anew; until then a second box is refused.
    if (question_) return;
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(deleteQuestionTitle);
    box->setText(deleteQuestionTitle);
    box->setInformativeText(deleteQuestionMessage);
    QPushButton* confirm = box->addButton(mnemonicSafe(deleteConfirm), QMessageBox::DestructiveRole);
    QPushButton* keep = box->addButton(mnemonicSafe(deleteKeep), QMessageBox::RejectRole);
    // Return and Escape both keep the template, so deleting takes a deliberate choice of the other
    // button.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(confirm, &QPushButton::clicked, this, [this] { deleteTemplate(); });
    question_ = box;
    // `open()` returns at once without an event loop of its own. If the editor goes while the
    // question is open, the box goes with it as its child.
    box->open();
}

void TodoTemplateEditor::deleteTemplate() {
    if (!state_.startDelete()) return;
    // Otherwise a waiting auto-save could fire while the delete is under way.
    wait_->stop();
    startModelAction(*this, model_, model_.deleteTodoTemplate(state_.templateId()),
                     [this](std::optional<std::string> failure) { deleteAnswered(failure); });
}

void TodoTemplateEditor::deleteAnswered(const std::optional<std::string>& failure) {
    if (!state_.deleteAnswered(failure)) {
        showError();
        return;
    }
    // The pane may destroy the editor from inside.
    if (std::function<void()> done = onDelete_) done();
}

}  // namespace vevu
