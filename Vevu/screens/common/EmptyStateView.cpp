/*
 * Stacks an icon, a title and a description in one column. The constructor makes the labels empty
 * and lets show() fill them, so the first display and later updates take the same path.
 */
#include "Vevu/screens/common/EmptyStateView.hpp"

#include <QVBoxLayout>

#include "Vevu/screens/common/HeadingLabel.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

constexpr int topMargin = 40;
constexpr int sideMargin = 24;
constexpr int spacing = 8;

}  // namespace

EmptyStateView::EmptyStateView(const QString& icon, const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent),
      title_(new HeadingLabel(QString(), TextStyle::title3, ColorRole::primary, this)),
      description_(new TextLabel(QString(), TextStyle::callout, ColorRole::secondary, this)) {
    setObjectName(QStringLiteral("EmptyStateView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, topMargin, sideMargin, 0);
    column->setSpacing(spacing);
    title_->setWeight(QFont::Bold);
    title_->setAlignment(Qt::AlignHCenter);
    description_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);
    column->addWidget(description_);
    column->addStretch(1);
    show(icon, title, description);
}

// This overload hides QWidget::show() for callers that hold an EmptyStateView; setVisible(true)
// still works.
void EmptyStateView::show(const QString& icon, const QString& title, const QString& description) {
    // The icon is replaced only when its name changes. Deleting the old view also takes it out of
    // the layout, and inserting at index 0 keeps the new one above the title.
    if (icon_ == nullptr || icon_->icon() != icon) {
        delete icon_;
        icon_ = new SymbolView(icon, TextStyle::title3, ColorRole::secondary, this);
        hideFromAccessibility(*icon_);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, icon_, 0, Qt::AlignHCenter);
    }
    title_->setText(title);
    description_->setText(description);
}

void EmptyStateView::setInsets(int top, int sides) { layout()->setContentsMargins(sides, top, sides, 0); }

QString EmptyStateView::icon() const { return icon_->icon(); }

}  // namespace vevu
