#include "Vevu/screens/todos/SharedTodoCard.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Vevu/screens/todos/TodoCardFacts.hpp"
#include "Vevu/screens/todos/TodoCardFrame.hpp"
#include "Vevu/screens/todos/TodoCheck.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TodoCardContent.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

SharedTodoCard::SharedTodoCard(AppModel& model, const SharedBrainContents& brain, const Todo& todo,
                               TodoScreenParts parts, QWidget* parent)
    : QWidget(parent), model_(model), todo_(todo), parts_(std::move(parts)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(todoCardPadding, todoCardPadding, todoCardPadding, todoCardPadding);
    column->setSpacing(6);
    content_ = new TodoCardContent(
        sharedTodoCardValues(model_, brain, todo_),
        [this] {
            // The content takes ownership of the check through the returned pointer; check_ only
            // observes it. show uses check_ without a null test, so this factory must have run
            // before the constructor gets there.
            auto check = std::make_unique<TodoCheck>(model_, todo_, parts_);
            check_ = check.get();
            return check;
        },
        TextStyle::body, parts_.clock, this);
    foot_ = new QWidget(this);
    auto* foot = new QHBoxLayout(foot_);
    foot->setContentsMargins(footIndent, 0, 0, 0);
    foot->setSpacing(8);
    assignment_ = new SymbolLabel(QString(), QStringLiteral("person.crop.circle"), TextStyle::footnote,
                                  ColorRole::secondary, foot_);
    pending_ = new SymbolLabel(notSyncedText, QStringLiteral("icloud.and.arrow.up"), TextStyle::footnote,
                               ColorRole::secondary, foot_);
    foot->addWidget(assignment_);
    foot->addWidget(pending_);
    foot->addStretch(1);
    // The card speaks for these parts through spokenLabel. The check isn't in the list, so it
    // isn't hidden here.
    for (QWidget* part : {static_cast<QWidget*>(&content_->title()), static_cast<QWidget*>(&content_->status()),
                          &content_->facts(), foot_}) {
        hideFromAccessibility(*part);
    }
    column->addWidget(content_);
    column->addWidget(foot_);
    show(brain, todo);
}

void SharedTodoCard::show(const SharedBrainContents& brain, const Todo& todo) {
    todo_ = todo;
    content_->setValues(sharedTodoCardValues(model_, brain, todo_));
    check_->setTodo(todo_);
    const std::optional<std::string> assignment = model_.assignmentLabel(todo_);
    assignment_->textLabel().setText(assignment ? QString::fromStdString(*assignment) : QString());
    assignment_->setVisible(assignment.has_value());
    // The id is brought to its canonical form first, so the set must hold ids in that form.
    pending_->setVisible(brain.pendingTodoIds.contains(canonicalText(todo_.id)));
    // isHidden tells whether a line itself was hidden. isVisible would also be false whenever
    // foot_ or the card is not showing, so a foot hidden once would never come back.
    foot_->setVisible(!assignment_->isHidden() || !pending_->isHidden());
    update();
    // Comes last because the name is put together from the values and lines set above.
    announceNameChange(*this);
}

// The clock is read at each call, so the label is worded for the moment it is asked for, not for
// the last show.
QString SharedTodoCard::spokenLabel() const {
    QString label = spokenTodoLabel(content_->values(), parts_.clock());
    if (!assignment_->isHidden()) label += QStringLiteral(", ") + assignment_->textLabel().text();
    if (!pending_->isHidden()) label += QStringLiteral(", ") + notSyncedText;
    return label;
}

AccessibleFacts SharedTodoCard::accessibleFacts() const {
    return AccessibleFacts{.role = QAccessible::Grouping, .name = spokenLabel()};
}

void SharedTodoCard::paintEvent(QPaintEvent* /*event*/) { paintTodoCardFrame(*this, false); }

}  // namespace vevu
