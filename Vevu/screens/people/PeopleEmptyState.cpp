/*
 * Stacks a symbol, a title and a description from the top down; both labels start out empty until
 * setTexts fills them.
 */
#include "Vevu/screens/people/PeopleEmptyState.hpp"

#include <QVBoxLayout>

#include "Vevu/screens/people/PeopleTexts.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

PeopleEmptyState::PeopleEmptyState(QWidget* parent)
    : QWidget(parent),
      title_(new TextLabel(QString(), TextStyle::title3, ColorRole::primary, this)),
      description_(new TextLabel(QString(), TextStyle::callout, ColorRole::secondary, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, topPadding, 0, 0);
    layout->setSpacing(8);
    auto* symbol = new SymbolView(people_texts::emptySymbol, TextStyle::title3, ColorRole::secondary, this);
    // The symbol is decoration, so a screen reader meets only the two texts.
    hideFromAccessibility(*symbol);
    title_->setWeight(QFont::Bold);
    title_->setAlignment(Qt::AlignHCenter);
    description_->setAlignment(Qt::AlignHCenter);
    // The symbol is centred by the layout, while the labels take the full width and centre their
    // text within it.
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    layout->addWidget(title_);
    layout->addWidget(description_);
    // Takes up the spare height, which would otherwise be spread among the items above.
    layout->addStretch(1);
}

void PeopleEmptyState::setTexts(const QString& title, const QString& description) {
    title_->setText(title);
    description_->setText(description);
}

}  // namespace vevu
