/*
 * Adds selection to the kit's template row. A left click or arriving focus only asks for it
 * through select_; selected_ changes when the owner answers by calling show, which also announces
 * the change and repaints.
 */
#include "Vevu/screens/templates/TemplateListRow.hpp"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"

namespace vevu {

TemplateListRow::TemplateListRow(const TodoTemplate& todoTemplate, std::function<void(const std::string& id)> select,
                                 QWidget* parent)
    : TodoTemplateRow(todoTemplate, parent), templateId_(todoTemplate.id), select_(std::move(select)) {
    setContentsMargins(padding, padding / 2 + 2, padding, padding / 2 + 2);
    setFocusPolicy(Qt::StrongFocus);
}

void TemplateListRow::show(const TodoTemplate& todoTemplate, bool selected) {
    // Taken before any comparison, so later requests name the template shown now even if its texts
    // are the same.
    templateId_ = todoTemplate.id;
    if (name() != QString::fromStdString(todoTemplate.name) || summary() != TodoTemplateSummary::text(todoTemplate)) {
        setTemplate(todoTemplate);
    }
    if (selected_ == selected) return;
    selected_ = selected;
    // This marks which flag changed, not its new value, so it is true on deselection too.
    // selected_ is set first because accessibleFacts reports the value from it.
    QAccessible::State changed;
    changed.selected = true;
    announceStateChange(*this, changed);
    update();
}

AccessibleFacts TemplateListRow::accessibleFacts() const {
    AccessibleFacts facts = TodoTemplateRow::accessibleFacts();
    facts.selectable = true;
    facts.selected = selected_;
    return facts;
}

void TemplateListRow::paintEvent(QPaintEvent* event) {
    // The tint goes down before the base class paints, so the texts lie on top; when a row is both
    // selected and focused, the stronger tint wins.
    if (selected_ || hasFocus()) {
        QPainter painter(this);
        const QColor fill = roleColor(ColorRole::accent, *this);
        painter.fillRect(rect(), withOpacity(fill, selected_ ? 0.18 : 0.08));
    }
    TodoTemplateRow::paintEvent(event);
}

void TemplateListRow::mousePressEvent(QMouseEvent* event) {
    TodoTemplateRow::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // A click selects even the row that has the focus already.
    setFocus(Qt::MouseFocusReason);
    // If setFocus moved the focus, focusInEvent has asked as well; TemplatesPane::select ignores
    // the repeated id.
    requestSelection();
}

void TemplateListRow::focusInEvent(QFocusEvent* event) {
    TodoTemplateRow::focusInEvent(event);
    update();
    // The focus coming back with the window, or from a closed menu, is no
    // choice of the user's.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    requestSelection();
}

void TemplateListRow::requestSelection() {
    // The pane redraws its rows and its editor; not from inside this event.
    callSoon(*this, [this] {
        if (select_) select_(templateId_);
    });
}

void TemplateListRow::focusOutEvent(QFocusEvent* event) {
    TodoTemplateRow::focusOutEvent(event);
    // The tint depends on the focus, so losing it needs a repaint as gaining it does.
    update();
}

}  // namespace vevu
