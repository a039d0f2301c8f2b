// The body of a picker: a search field on top and, below it, a scrolling
// column of rows followed by the empty-state line or the add row. The list
// knows nothing of people or tags: the concrete lists (PeoplePickerList,
// TagPickerList) compute the rows from the typed query and hand them in.
//
// The search field takes the keyboard focus each time the list is shown.
// Return in it runs the submit action and the add row the add action, both
// through callSoon (kit/CallSoon.hpp). The list adds no other keys.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace vevu {

class IconTextButton;
class PickerRow;
class TextLabel;

class PickerList : public QWidget {
public:
    static constexpr int padding = 12;
    static constexpr int spacing = 8;
    static constexpr int rowSpacing = 2;

    // `placeholder` prompts in the search field and names it for assistive
    // technology; `empty` is the line shown when there are no rows and
    // nothing to add.
    PickerList(QString placeholder, QString empty, QWidget* parent = nullptr);

    // Called with the new text on every change of the query, typed or set.
    void setOnQueryChanged(std::function<void(const QString&)> changed);
    void setOnSubmit(std::function<void()> submit);
    void setOnAdd(std::function<void()> add);

    [[nodiscard]] QString query() const;
    void setQuery(const QString& query);

    // Replaces the rows (taking them as children) and the line below them:
    // with an add label the add row, else the empty line when `isEmpty`.
    void setRows(std::vector<PickerRow*> rows, bool isEmpty, const std::optional<QString>& addLabel);

    [[nodiscard]] QLineEdit& searchField() const { return *search_; }
    [[nodiscard]] const std::vector<PickerRow*>& rows() const { return rows_; }
    // The empty line and the add row; each shown only when it applies.
    [[nodiscard]] TextLabel& emptyLine() const { return *empty_; }
    [[nodiscard]] IconTextButton& addRow() const { return *add_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* search_;
    QVBoxLayout* column_;
    TextLabel* empty_;
    IconTextButton* add_;
    std::vector<PickerRow*> rows_;
    std::function<void(const QString&)> queryChanged_;
    std::function<void()> submit_;
    std::function<void()> addAction_;
};

}  // namespace vevu
