#include "kit/TabChain.hpp"

#include <QLayout>
#include <QWidget>

#include "kit/LazyCardList.hpp"

namespace vevu {

namespace {

bool takesTab(const QWidget& widget) { return (widget.focusPolicy() & Qt::TabFocus) != 0; }

QWidget* chainWidget(QWidget& widget, QWidget* previous, const QWidget* window);

QWidget* chainLayout(const QLayout& layout, QWidget* previous, const QWidget* window) {
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        if (QWidget* widget = item->widget()) {
            previous = chainWidget(*widget, previous, window);
        } else if (const QLayout* inner = item->layout()) {
            previous = chainLayout(*inner, previous, window);
        }
    }
    return previous;
}

QWidget* chainWidget(QWidget& widget, QWidget* previous, const QWidget* window) {
    // Widgets hidden on purpose and those of other windows (menus, popups)
    // take no Tab; one a layout has yet to show (Qt shows a widget added to
    // a shown layout a turn later) is chained already.
    const bool hiddenOnPurpose = widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (hiddenOnPurpose || widget.window() != window) return previous;
    if (auto* list = dynamic_cast<LazyCardList*>(&widget)) return list->chainTabStopsAfter(previous);
    if (takesTab(widget)) {
        if (previous != nullptr) QWidget::setTabOrder(previous, &widget);
        return &widget;
    }
    if (const QLayout* layout = widget.layout()) return chainLayout(*layout, previous, window);
    // Children placed by hand stand in the order they were made.
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        previous = chainWidget(*child, previous, window);
    }
    return previous;
}

}  // namespace

QWidget* chainTabStopsInLayoutOrder(QWidget& root, QWidget* previous) {
    return chainWidget(root, previous, root.window());
}

}  // namespace vevu
