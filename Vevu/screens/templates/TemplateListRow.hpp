// One row of the templates pane's list: the kit's template row (name over
// summary) that can be selected. A click or the keyboard focus selects it;
// it reads as a selectable list item, selected while it is the pane's
// selection.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "kit/TodoTemplateRow.hpp"

namespace vevu {

class TemplateListRow : public TodoTemplateRow {
public:
    static constexpr int padding = 8;

    TemplateListRow(const TodoTemplate& todoTemplate, std::function<void(const std::string& id)> select,
                    QWidget* parent = nullptr);

    void show(const TodoTemplate& todoTemplate, bool selected);
    [[nodiscard]] const std::string& templateId() const { return templateId_; }
    [[nodiscard]] bool selected() const { return selected_; }

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void requestSelection();

    std::string templateId_;
    std::function<void(const std::string&)> select_;
    bool selected_ = false;
};

}  // namespace vevu
