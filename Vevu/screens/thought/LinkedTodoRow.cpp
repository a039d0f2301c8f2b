#include "Vevu/screens/thought/LinkedTodoRow.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/screens/thought/LinkedTodoCheck.hpp"
#include "Vevu/screens/thought/LinkedTodoFacts.hpp"
#include "Vevu/screens/todos/ProposedTodoActions.hpp"
#include "kit/CallSoon.hpp"
#include "kit/TextLabel.hpp"
#include "kit/Utf8Text.hpp"

namespace vevu {

namespace {

const QString editTitle = QStringLiteral("Edit");

}  // namespace

LinkedTodoRow::LinkedTodoRow(AppModel& model, Todo todo, Options options, QWidget* parent)
    : VevuCard(padding, parent),
      model_(model),
      todo_(std::move(todo)),
      options_(std::move(options)),
      check_(new LinkedTodoCheck(model, todo_, options_.locked)),
      title_(new TextLabel(QString(), TextStyle::body)),
      status_(new TextLabel(QString(), TextStyle::footnote, ColorRole::secondary)),
      lines_(new QVBoxLayout) {
    auto* content = new QWidget(this);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(check_, 0, Qt::AlignTop);

    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(lineSpacing);
    lines_->addWidget(title_);
    lines_->addWidget(status_);
    row->addLayout(lines_, 1);

    // Edit is made here or not at all, so a row can't change between locked and unlocked; its
    // owner has to make a new one.
    if (!options_.locked) {
        edit_ = new QPushButton(editTitle, content);
        edit_->setFlat(true);
        edit_->setAutoDefault(false);
        edit_->setCursor(Qt::PointingHandCursor);
        row->addWidget(edit_, 0, Qt::AlignTop);
        connect(edit_, &QPushButton::clicked, this, [this] { edit(); });
    }
    setContent(content);
    showTodo();
}

void LinkedTodoRow::setTodo(Todo todo) {
    todo_ = std::move(todo);
    check_->setTodo(todo_);
    showTodo();
}

void LinkedTodoRow::showTodo() {
    const bool done = linked_todo::isDone(todo_);
    title_->setText(toQString(todo_.title));
    title_->setColorRole(done ? ColorRole::secondary : ColorRole::primary);
    QFont font = title_->font();
    font.setStrikeOut(done);
    title_->setFont(font);

    const linked_todo::StatusLine line = linked_todo::statusLine(todo_, options_.clock());
    status_->setText(toQString(line.text));
    status_->setColorRole(line.overdue ? ColorRole::red : ColorRole::secondary);

    if (edit_ != nullptr) edit_->setAccessibleName(QStringLiteral("Edit todo ") + toQString(todo_.title));
    showProposedActions();
}

void LinkedTodoRow::showProposedActions() {
    const bool shown = linked_todo::isProposed(todo_) && !options_.locked;
    if (!shown) {
        if (proposed_ != nullptr) {
            // It may be inside its own click (the accept that changed the
            // todo): it goes once that is over.
            proposed_->hide();
            proposed_->deleteLater();
            proposed_ = nullptr;
        }
        return;
    }
    if (proposed_ != nullptr) {
        proposed_->setTodo(todo_);
        return;
    }
    proposed_ = new ProposedTodoActions(model_, todo_, content());
    lines_->addWidget(proposed_);
}

void LinkedTodoRow::edit() {
    if (const auto openTodo = options_.openTodo) {
        callSoon(*this, [openTodo, id = todo_.id] { openTodo(id); });
        return;
    }
    if (options_.editInSheet) {
        openSheet();
        return;
    }
    model_.setWindowTodoId(todo_.id);
}

void LinkedTodoRow::openSheet() {
    // One sheet per row: a second Edit brings the open one forward instead of stacking another.
    if (!sheet_.isNull()) {
        sheet_->raise();
        return;
    }
    // The sheet's parent is the window rather than the row, so removing the row doesn't delete a
    // sheet that is being edited.
    sheet_ = new LinkedTodoSheet(todo_.id, options_.sheetContent, window());
    // Done, the editor's request for the thought or the desktop's own close:
    // the editing ends with the sheet.
    connect(sheet_, &QDialog::finished, this, [this] { sheet_ = nullptr; });
    // Unlike exec, open returns at once; the end of the editing arrives through the finished
    // signal.
    sheet_->open();
}

}  // namespace vevu
