#include "Vevu/screens/todos/ProposedTodoCard.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Vevu/screens/todos/ProposedTodoActions.hpp"
#include "Vevu/screens/todos/TodoCardFrame.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/PlainText.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TokenChip.hpp"

namespace vevu {

namespace {

const QString fromThoughtText = QStringLiteral("From a thought");

}  // namespace

ProposedTodoCard::ProposedTodoCard(AppModel& model, Todo todo, QWidget* parent)
    : QWidget(parent),
      model_(model),
      todo_(std::move(todo)),
      title_(new TextLabel(QString(), TextStyle::body, ColorRole::primary, this)),
      chips_(new QWidget(this)),
      thought_(new QPushButton(mnemonicSafe(fromThoughtText), chips_)),
      actions_(new ProposedTodoActions(model_, todo_, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(todoCardPadding, todoCardPadding, todoCardPadding, todoCardPadding);
    row->setSpacing(12);
    auto* mark = new SymbolView(QStringLiteral("circle.dashed"), TextStyle::title3, ColorRole::amber, this);
    hideFromAccessibility(*mark);
    row->addWidget(mark, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    auto* chipRow = new QHBoxLayout(chips_);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    thought_->setFlat(true);
    thought_->setAutoDefault(false);
    thought_->setFont(textStyleFont(TextStyle::footnote, font()));
    thought_->setAccessibleName(fromThoughtText);
    chipRow->addWidget(thought_);
    chipRow->addStretch(1);
    column->addWidget(title_);
    column->addWidget(chips_);
    column->addWidget(actions_);
    row->addLayout(column, 1);
    // The card's own accessible name contains the title, which would otherwise be read twice.
    hideFromAccessibility(*title_);

    connect(thought_, &QPushButton::clicked, this, [this] {
        if (todo_.noteId) model_.setWindowNoteId(*todo_.noteId);
    });
    setTodo(todo_);
}

void ProposedTodoCard::setTodo(Todo todo) {
    todo_ = std::move(todo);
    title_->setText(QString::fromStdString(todo_.title));
    actions_->setTodo(todo_);
    thought_->setVisible(todo_.noteId.has_value());
    showBrain();
    announceNameChange(*this);
}

// Looks the brain up in the model at the time of the call. An id that matches no brain leaves
// chip_ null, and accessibleFacts then names no brain.
void ProposedTodoCard::showBrain() {
    const std::vector<Brain>& brains = model_.brains.get();
    const auto brain =
        std::find_if(brains.begin(), brains.end(), [&](const Brain& each) { return each.id == todo_.brainId; });
    // Deleting the chip also takes it out of the row's layout; on the first call it is null and
    // the delete does nothing.
    delete chip_;
    chip_ = nullptr;
    if (brain != brains.end()) {
        chip_ = new TokenChip(QString::fromStdString(brain->name), TokenKind::brain, *brain, false, chips_);
        // Index 0 puts the chip before the link, which the constructor has already added. The cast
        // holds because the constructor gave chips_ a QHBoxLayout.
        static_cast<QHBoxLayout*>(chips_->layout())->insertWidget(0, chip_);
    }
    chips_->setVisible(chip_ != nullptr || todo_.noteId.has_value());
}

AccessibleFacts ProposedTodoCard::accessibleFacts() const {
    QString name = QStringLiteral("Proposed todo, ") + QString::fromStdString(todo_.title);
    if (chip_ != nullptr) {
        const auto& brains = model_.brains.get();
        const auto brain =
            std::find_if(brains.begin(), brains.end(), [&](const Brain& each) { return each.id == todo_.brainId; });
        if (brain != brains.end()) name += QStringLiteral(", ") + QString::fromStdString(brain->name);
    }
    return AccessibleFacts{.role = QAccessible::Grouping, .name = name};
}

void ProposedTodoCard::paintEvent(QPaintEvent* /*event*/) { paintTodoCardFrame(*this, false); }

}  // namespace vevu
