// The line under a todo's sub-items that adds one more. The draft text and
// whether the field has the keyboard focus belong to the caller (the todo
// editor): it sets them, and the field reports each change the user makes
// with the whole new value, never a change the caller set. After an item is
// added the field reports an empty text and the focus held.
#pragma once

#include "kit/AddItemRow.hpp"

namespace vevu {

class AddSubItemField : public AddItemRow {
    Q_OBJECT

public:
    AddSubItemField(const QString& text, bool focused, AddAction add, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] QString text() const;

    // True puts the keyboard focus into the field, false takes it out.
    void setFocused(bool focused);
    [[nodiscard]] bool focused() const { return focused_; }

signals:
    void textEdited(const QString& text);
    void focusedChanged(bool focused);

protected:
    void afterSubmission() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void report(bool focused);

    bool focused_;
};

}  // namespace vevu
