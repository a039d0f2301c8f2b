// One row of the todo templates list: the template's name over a one-line
// summary of what it makes ("Weekly review · 3 sub-items"). Assistive
// technology reads the row as one element: the name, then the summary.
#pragma once

#include <QString>
#include <QWidget>

#include "kit/AccessibleControl.hpp"
#include "model/TodoTemplate.hpp"

namespace vevu {

class TextLabel;

namespace TodoTemplateSummary {

// "No items yet", "1 sub-item" or "<n> sub-items".
[[nodiscard]] QString countText(std::size_t items);

// The count alone when the todo title is empty or the name itself,
// otherwise the title, " · " and the count.
[[nodiscard]] QString text(const TodoTemplate& todoTemplate);

}  // namespace TodoTemplateSummary

class TodoTemplateRow : public QWidget, public AccessibleControl {
public:
    explicit TodoTemplateRow(const TodoTemplate& todoTemplate, QWidget* parent = nullptr);

    void setTemplate(const TodoTemplate& todoTemplate);

    [[nodiscard]] QString name() const;
    [[nodiscard]] QString summary() const;

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

private:
    void showTemplate(const TodoTemplate& todoTemplate);

    TextLabel* name_;
    TextLabel* summary_;
};

}  // namespace vevu
