#include "kit/KeyedList.hpp"

#include <QLayoutItem>
#include <QVBoxLayout>

#include <algorithm>

namespace vevu {

KeyedList::KeyedList(int spacing, QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
}

void KeyedList::apply(const std::vector<std::string>& keys, const std::function<QWidget*(std::size_t)>& make,
                      const std::function<void(std::size_t, QWidget&)>& update) {
    std::unordered_map<std::string, QPointer<QWidget>> next;
    next.reserve(keys.size());
    std::vector<QWidget*> rows;
    std::vector<std::string> rowKeys;
    std::vector<QWidget*> made;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const std::string& key = keys[index];
        if (next.contains(key)) continue;  // a repeated key: the first item holds the row
        QWidget* row = nullptr;
        if (const auto kept = byKey_.find(key); kept != byKey_.end() && !kept->second.isNull()) {
            row = kept->second.data();
            byKey_.erase(kept);
            update(index, *row);
        } else {
            row = make(index);
            if (row == nullptr) continue;
            made.push_back(row);
        }
        next.emplace(key, row);
        rows.push_back(row);
        rowKeys.push_back(key);
    }
    // What is left had its key taken away.
    for (const auto& [key, row] : byKey_) {
        if (!row.isNull()) drop(row.data());
    }
    byKey_ = std::move(next);
    rows_ = std::move(rows);
    keys_ = std::move(rowKeys);

    for (QWidget* row : made) {
        // A row its maker hid on purpose stays hidden.
        const bool keptHidden = row->testAttribute(Qt::WA_WState_ExplicitShowHide) && row->isHidden();
        row->setParent(this);
        if (!keptHidden) row->show();
    }
    arrange();
}

void KeyedList::drop(QWidget* row) {
    row->hide();
    layout_->removeWidget(row);
    row->deleteLater();
}

void KeyedList::arrange() {
    const auto count = static_cast<int>(rows_.size());
    bool inOrder = layout_->count() == count;
    for (int index = 0; inOrder && index < count; ++index) {
        inOrder = layout_->itemAt(index)->widget() == rows_[static_cast<std::size_t>(index)];
    }
    if (inOrder) return;

    // All items out and back in the new order: linear, where moving rows one
    // by one would cost a search and a shift each. Kept rows keep their item,
    // so Qt neither re-parents nor shows them again.
    std::unordered_map<QWidget*, QLayoutItem*> items;
    items.reserve(rows_.size());
    while (layout_->count() > 0) {
        QLayoutItem* item = layout_->takeAt(layout_->count() - 1);
        if (item->widget() != nullptr) {
            items.emplace(item->widget(), item);
        } else {
            delete item;
        }
    }
    for (QWidget* row : rows_) {
        if (const auto found = items.find(row); found != items.end()) {
            layout_->addItem(found->second);
            items.erase(found);
        } else {
            layout_->addWidget(row);
        }
    }
    for (const auto& [widget, item] : items) delete item;  // rows not ours any more
    for (std::size_t index = 1; index < rows_.size(); ++index) setTabOrder(rows_[index - 1], rows_[index]);
}

std::vector<std::string> KeyedList::keys() const { return keys_; }

QWidget* KeyedList::row(const std::string& key) const {
    const auto found = byKey_.find(key);
    return found == byKey_.end() ? nullptr : found->second.data();
}

std::string KeyedList::keyOf(const QWidget* row) const {
    const auto found = std::find(rows_.begin(), rows_.end(), row);
    return found == rows_.end() ? std::string() : keys_[static_cast<std::size_t>(found - rows_.begin())];
}

}  // namespace vevu
