/*
 * Builds the title and description once and fills them on each call of show. The symbol is made on
 * the first show and replaced when another one is asked for, while showNoResults words the search
 * case and goes through show as well.
 */
#include "Vevu/screens/window/UnavailableView.hpp"

#include <QVBoxLayout>

#include "kit/AccessibilityHidden.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

UnavailableView::UnavailableView(QWidget* parent)
    : QWidget(parent), symbol_(nullptr), title_(new TextLabel(this)), description_(new TextLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 40, 0, 0);
    layout->setSpacing(8);
    title_->setTextStyle(TextStyle::title3);
    title_->setWeight(QFont::Bold);
    title_->setAlignment(Qt::AlignHCenter);
    description_->setTextStyle(TextStyle::callout);
    description_->setColorRole(ColorRole::secondary);
    description_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title_);
    layout->addWidget(description_);
    // The stretch takes the spare height, so the texts stay at the top.
    layout->addStretch(1);
}

void UnavailableView::show(const QString& symbol, const QString& title, const QString& description) {
    // The same symbol keeps its widget. For another one the old widget is deleted, which also
    // takes it out of the layout, and the new one goes in at index 0, above the title.
    if (symbol_ == nullptr || symbol_->icon() != symbol) {
        delete symbol_;
        symbol_ = new SymbolView(symbol, TextStyle::title3, ColorRole::secondary, this);
        hideFromAccessibility(*symbol_);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, symbol_, 0, Qt::AlignHCenter);
    }
    title_->setText(title);
    description_->setText(description);
}

void UnavailableView::showNoResults(const QString& query) {
    show(QStringLiteral("magnifyingglass"), QStringLiteral("No Results for \u201C") + query + QStringLiteral("\u201D"),
         QStringLiteral("Check the spelling or try a new search."));
}

// Empty until show has run once.
QString UnavailableView::symbol() const { return symbol_ != nullptr ? symbol_->icon() : QString(); }

}  // namespace vevu
