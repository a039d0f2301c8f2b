// One row of a todo's checklist in the editor: the tick, the title field
// with the item's due time under it when it has one, and the remove button.
// The row reports what the user does by the item's id; the editor's state
// decides and the row is shown the item again in place, so a row that stays
// keeps its focus and caret while other rows change.
//
// Main thread only.
#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <string>

#include "kit/AccessibleControl.hpp"
#include "kit/CardClock.hpp"
#include "model/TodoItem.hpp"

class QLineEdit;

namespace vevu {

class SymbolButton;
class TextLabel;

// The round tick in front of an item: filled in the forest colour when the
// item is done, an outline otherwise. Read as "Tick, Milk" or "Untick, Milk".
class SubItemTick : public QAbstractButton, public AccessibleControl {
public:
    explicit SubItemTick(QWidget* parent = nullptr);

    void setItem(bool done, const QString& title);
    [[nodiscard]] bool showsDone() const { return done_; }
    [[nodiscard]] QString spokenLabel() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool done_ = false;
    QString title_;
};

class SubItemRow : public QWidget {
public:
    struct Actions {
        std::function<void(const std::string& itemId)> toggle;
        std::function<void(const std::string& itemId, std::string title)> rename;
        std::function<void(const std::string& itemId)> remove;
    };

    SubItemRow(const TodoItem& item, CardClock clock, Actions actions, QWidget* parent = nullptr);

    // Shows the item (the same one again, or another one the row now
    // stands for); the field's text is set only when it differs, so a field
    // being typed in keeps its caret.
    void setItem(const TodoItem& item);

    [[nodiscard]] const std::string& itemId() const { return itemId_; }
    [[nodiscard]] SubItemTick& tick() const { return *tick_; }
    [[nodiscard]] QLineEdit& field() const { return *field_; }
    [[nodiscard]] TextLabel& dueLabel() const { return *due_; }
    [[nodiscard]] SymbolButton& removeButton() const { return *remove_; }

    // "Dec 16, 2026, 9:05 AM", or the date alone for a whole day.
    [[nodiscard]] static QString dueText(double dueAt, bool dateOnly, const time::Calendar& calendar);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showDone(bool done);

    std::string itemId_;
    CardClock clock_;
    Actions actions_;
    SubItemTick* tick_;
    QLineEdit* field_;
    TextLabel* due_;
    SymbolButton* remove_;
};

}  // namespace vevu
