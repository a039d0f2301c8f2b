/*
 * Lays out an icon and a text label in a row and presents them to assistive technology as one
 * element. Text and colour are read back from the label, so changes made through textLabel() show
 * up here too.
 */
#include "kit/SymbolLabel.hpp"

#include <QHBoxLayout>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Icons.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

SymbolLabel::SymbolLabel(const QString& text, const QString& symbol, TextStyle style, ColorRole color, QWidget* parent)
    : QWidget(parent),
      icon_(new SymbolView(symbol, style, color, nullptr, SymbolPlacement::onTextLine)),
      text_(new TextLabel(text, style, color)) {
    text_->setLineLimit(1);
    // The row itself reports the words; a visible label would have them read twice.
    hideFromAccessibility(*text_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(iconTextGap));
    // Adding the children to the row's layout also makes them children of this widget, which then
    // owns them.
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString SymbolLabel::text() const { return text_->text(); }

QString SymbolLabel::symbol() const { return icon_->icon(); }

ColorRole SymbolLabel::colorRole() const { return text_->colorRole(); }

void SymbolLabel::setSpokenText(const QString& spoken) {
    if (spoken == spoken_) return;
    // Stored before the announcement, so that a reader asking for the name in response gets the
    // new one.
    spoken_ = spoken;
    announceNameChange(*this);
}

QString SymbolLabel::spokenText() const { return spoken_; }

AccessibleFacts SymbolLabel::accessibleFacts() const {
    return {QAccessible::StaticText, spoken_.isEmpty() ? text_->text() : spoken_};
}

}  // namespace vevu
