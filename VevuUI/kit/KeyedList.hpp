// A column of row widgets kept by key: each reconcile with the items to show
// keeps the widget of every key that stays (updated in place), makes one for
// each new key, drops the rows whose key is gone (hidden at once, deleted
// from the event loop) and puts the rows in the items' order. A row that
// stays is never rebuilt, re-parented or hidden, so its keyboard focus, its
// caret and selection, an open popover and its place in an observer's eye
// all survive a change of the list: a clock tick or a sync that rewrites
// every item leaves the focused row where the user is.
//
//   list->reconcile(notes, [](const Note& n) { return n.id; },
//                   [](const Note& n) { return new Row(n); },
//                   [](QWidget& row, const Note& n) { static_cast<Row&>(row).show(n); });
//
// Keys are compared as given (byte for byte). When two items share a key,
// the first one is shown and the later ones are skipped. A reconcile costs
// linear time in the rows plus the work of the callbacks; the rows' tab order
// follows their order. The callbacks must not reconcile the same list.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace vevu {

class KeyedList : public QWidget {
public:
    // The rows stand `spacing` points apart, edge to edge.
    explicit KeyedList(int spacing = 0, QWidget* parent = nullptr);

    // `keyOf(item)` gives an item's key (a std::string); `make(item)` a new
    // row for it (the list takes ownership); `update(row, item)` brings a kept
    // row up to date.
    template <class Item, class KeyOf, class Make, class Update>
    void reconcile(const std::vector<Item>& items, KeyOf keyOf, Make make, Update update) {
        std::vector<std::string> keys;
        keys.reserve(items.size());
        for (const Item& item : items) keys.push_back(keyOf(item));
        apply(
            keys, [&](std::size_t index) -> QWidget* { return make(items[index]); },
            [&](std::size_t index, QWidget& row) { update(row, items[index]); });
    }

    // The same with the items given by index: rows for keys[i] are made by
    // make(i) and updated by update(i, row).
    void apply(const std::vector<std::string>& keys, const std::function<QWidget*(std::size_t)>& make,
               const std::function<void(std::size_t, QWidget&)>& update);

    // The rows in order, and their keys.
    [[nodiscard]] const std::vector<QWidget*>& rows() const noexcept { return rows_; }
    [[nodiscard]] std::vector<std::string> keys() const;
    [[nodiscard]] std::size_t count() const noexcept { return rows_.size(); }
    // The row shown for a key; null when none is.
    [[nodiscard]] QWidget* row(const std::string& key) const;
    template <class Row>
    [[nodiscard]] Row* rowAs(const std::string& key) const {
        return dynamic_cast<Row*>(row(key));
    }
    // The key of a row of this list; empty for any other widget.
    [[nodiscard]] std::string keyOf(const QWidget* row) const;

private:
    // Hides the row, takes it out of the layout and deletes it later.
    void drop(QWidget* row);
    // Lays the rows out again in the order of rows_ when the layout's order
    // differs, and chains their tab order.
    void arrange();

    QVBoxLayout* layout_;
    std::vector<QWidget*> rows_;
    std::vector<std::string> keys_;
    // Guarded: a row deleted behind the list's back is made again, never
    // touched.
    std::unordered_map<std::string, QPointer<QWidget>> byKey_;
};

}  // namespace vevu
