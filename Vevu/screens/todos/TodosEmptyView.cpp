/*
 * Stacks an icon, a heading and a sentence, and refills them in place for a new state. The
 * constructor builds the layout and labels first, because show() inserts the icon into that
 * layout.
 */
#include "Vevu/screens/todos/TodosEmptyView.hpp"

#include <QVBoxLayout>

#include "Vevu/screens/common/HeadingLabel.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

TodosEmptyView::TodosEmptyView(const TodosEmptyState& state, QWidget* parent)
    : QWidget(parent), title_(new HeadingLabel(this)), description_(new TextLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, topPadding, 0, 0);
    layout->setSpacing(8);
    title_->setTextStyle(TextStyle::title3);
    title_->setWeight(QFont::Bold);
    title_->setAlignment(Qt::AlignHCenter);
    description_->setTextStyle(TextStyle::callout);
    description_->setColorRole(ColorRole::secondary);
    description_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title_);
    layout->addWidget(description_);
    show(state);
}

void TodosEmptyView::show(const TodosEmptyState& state) {
    const QString icon = QString::fromStdString(state.icon);
    // The icon view is replaced only when the name differs, or on the first call, when there is
    // none. Deleting a widget also takes it out of its layout, so the new one goes in at index 0,
    // above the title.
    if (icon_ == nullptr || icon_->icon() != icon) {
        delete icon_;
        icon_ = new SymbolView(icon, TextStyle::title3, ColorRole::secondary, this);
        hideFromAccessibility(*icon_);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, icon_, 0, Qt::AlignHCenter);
    }
    title_->setText(QString::fromStdString(state.title));
    description_->setText(QString::fromStdString(state.description));
    state_ = state;
}

}  // namespace vevu
