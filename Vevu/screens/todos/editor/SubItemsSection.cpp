#include "Vevu/screens/todos/editor/SubItemsSection.hpp"

#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/screens/common/SectionHeading.hpp"
#include "kit/AddSubItemField.hpp"
#include "kit/KeyedList.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/TextLabel.hpp"
#include "writes/TodoItems.hpp"

namespace vevu {

namespace {

constexpr int rowGap = 6;

}  // namespace

SubItemsSection::SubItemsSection(CardClock clock, Actions actions, QWidget* parent)
    : QWidget(parent),
      clock_(std::move(clock)),
      actions_(std::move(actions)),
      rows_(new KeyedList(rowGap, this)),
      add_(new AddSubItemField(QString(), false,
                               [this](const QString& text) {
                                   if (actions_.add) actions_.add(text);
                               },
                               this)),
      progress_(new TextLabel(QString(), TextStyle::footnote, ColorRole::secondary, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowGap);
    column->addWidget(new SectionHeading(QStringLiteral("Sub-items"), std::nullopt, this));
    column->addWidget(rows_);
    column->addWidget(add_);
    column->addWidget(progress_);
    connect(add_, &AddSubItemField::textEdited, this, [this](const QString& text) {
        if (actions_.draft) actions_.draft(text);
    });
    progress_->hide();
}

void SubItemsSection::setItems(const std::vector<TodoItem>& items, const QString& draft) {
    rows_->reconcile(
        items, [](const TodoItem& item) { return item.id; },
        [this](const TodoItem& item) { return new SubItemRow(item, clock_, actions_.rows); },
        [](QWidget& row, const TodoItem& item) { static_cast<SubItemRow&>(row).setItem(item); });
    add_->setText(draft);
    const QString progress = progressText(items);
    progress_->setText(progress);
    progress_->setVisible(!progress.isEmpty());
}

SubItemRow* SubItemsSection::row(const std::string& itemId) const { return rows_->rowAs<SubItemRow>(itemId); }

std::vector<QWidget*> SubItemsSection::focusOrder() const {
    std::vector<QWidget*> order;
    order.reserve(rows_->count() * 3 + 1);
    for (QWidget* widget : rows_->rows()) {
        auto& row = static_cast<SubItemRow&>(*widget);
        order.push_back(&row.tick());
        order.push_back(&row.field());
        order.push_back(&row.removeButton());
    }
    order.push_back(&add_->field());
    return order;
}

QString SubItemsSection::progressText(const std::vector<TodoItem>& items) {
    const TodoItems::Progress progress = TodoItems::progress(items);
    if (progress.total < 1) return {};
    return QStringLiteral("%1 of %2 done.").arg(progress.done).arg(progress.total);
}

}  // namespace vevu
