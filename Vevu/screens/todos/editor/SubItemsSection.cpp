#include "Vevu/screens/todos/editor/SubItemsSection.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Vevu/screens/common/SectionHeading.hpp"
#include "kit/AddSubItemField.hpp"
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
      rowsBox_(new QWidget(this)),
      rowsLayout_(new QVBoxLayout(rowsBox_)),
      add_(new AddSubItemField(
          QString(), false,
          [this](const QString& text) {
              // An empty callback is allowed: the text is then not reported.
              if (actions_.add) actions_.add(text);
          },
          this)),
      progress_(new TextLabel(QString(), TextStyle::footnote, ColorRole::secondary, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowGap);
    column->addWidget(new SectionHeading(QStringLiteral("Sub-items"), std::nullopt, this));
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(rowGap);
    column->addWidget(rowsBox_);
    column->addWidget(add_);
    column->addWidget(progress_);
    connect(add_, &AddSubItemField::textEdited, this, [this](const QString& text) {
        if (actions_.draft) actions_.draft(text);
    });
    // Hidden until setItems has a progress line to show, so an empty label takes no room in the
    // column.
    progress_->hide();
}

// Worked example: with rows A, B, C and items C, D, row C is kept and A and B become spare. D
// takes B, the last spare, and A is dropped, so rows_ ends as C, D.
void SubItemsSection::setItems(const std::vector<TodoItem>& items, const QString& draft) {
    std::unordered_set<std::string> wanted;
    wanted.reserve(items.size());
    for (const TodoItem& item : items) wanted.insert(item.id);
    std::unordered_map<std::string, SubItemRow*> kept;
    std::vector<SubItemRow*> spare;
    // The focus is looked up for the whole application, so the isAncestorOf test below is what
    // limits the rule to a row with the focus inside it.
    QWidget* focused = QApplication::focusWidget();
    for (SubItemRow* row : rows_) {
        if (wanted.count(row->itemId()) != 0 && kept.count(row->itemId()) == 0) {
            kept.emplace(row->itemId(), row);
        } else if (focused != nullptr && row->isAncestorOf(focused)) {
            // The row being typed in never turns into another item's.
            drop(row);
        } else {
            spare.push_back(row);
        }
    }
    std::vector<SubItemRow*> shown;
    shown.reserve(items.size());
    std::unordered_set<std::string> placed;
    for (const TodoItem& item : items) {
        // The first of items sharing an id is shown.
        if (!placed.insert(item.id).second) continue;
        SubItemRow* row = nullptr;
        if (const auto found = kept.find(item.id); found != kept.end()) {
            row = found->second;
        } else if (!spare.empty()) {
            row = spare.back();
            spare.pop_back();
        } else {
            // The row gets its own copy of the callbacks, since later rows need them too. It has a
            // parent but no place in the layout until arrange runs.
            row = new SubItemRow(item, clock_, actions_.rows, rowsBox_);
        }
        // Kept rows are set as well: their id is the same, but the title, tick or due may have
        // changed.
        row->setItem(item);
        shown.push_back(row);
    }
    // Spares that no new item took go now, before arrange compares the layout with rows_.
    for (SubItemRow* row : spare) drop(row);
    rows_ = std::move(shown);
    arrange();
    add_->setText(draft);
    const QString progress = progressText(items);
    progress_->setText(progress);
    progress_->setVisible(!progress.isEmpty());
}

// deleteLater matters because this can run inside the row's own remove callback, which leads back
// to setItems; deleting at once would destroy a widget whose code is still running. Hiding keeps
// it from showing until then.
void SubItemsSection::drop(SubItemRow* row) {
    row->hide();
    rowsLayout_->removeWidget(row);
    row->deleteLater();
}

void SubItemsSection::arrange() {
    const auto count = static_cast<int>(rows_.size());
    // A differing count settles it without looking at the items, and also keeps itemAt below
    // within the layout's range.
    bool inOrder = rowsLayout_->count() == count;
    for (int index = 0; inOrder && index < count; ++index) {
        inOrder = rowsLayout_->itemAt(index)->widget() == rows_[static_cast<std::size_t>(index)];
    }
    if (inOrder) return;
    // All out and back in the new order: linear, where moving rows one by
    // one would cost a search and a shift each.
    while (rowsLayout_->count() > 0) delete rowsLayout_->takeAt(rowsLayout_->count() - 1);
    // Only the layout items were deleted above. The widgets stayed children of rowsBox_, so they
    // can be added again as they are.
    for (SubItemRow* row : rows_) rowsLayout_->addWidget(row);
}

// Returns null for an id that no row stands for.
SubItemRow* SubItemsSection::row(const std::string& itemId) const {
    for (SubItemRow* row : rows_) {
        if (row->itemId() == itemId) return row;
    }
    return nullptr;
}

std::vector<QWidget*> SubItemsSection::focusOrder() const {
    std::vector<QWidget*> order;
    // Three stops a row and one for the add field: two rows give 7.
    order.reserve(rows_.size() * 3 + 1);
    for (SubItemRow* row : rows_) {
        order.push_back(&row->tick());
        order.push_back(&row->field());
        order.push_back(&row->removeButton());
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
