/*
 * Lays out an optional icon and a text label side by side, and keeps the row's accessible name
 * equal to the label's text.
 */
#include "Vevu/shell/account/MessageRow.hpp"

#include <QHBoxLayout>

#include <utility>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Icons.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

MessageRow::MessageRow(std::optional<QString> symbol, TextStyle style, ColorRole color, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), label_(new TextLabel(QString(), style, color)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(iconTextGap));
    // Reads the member, not the parameter, whose string has been moved from by now.
    if (symbol_) {
        auto* icon = new SymbolView(*symbol_, style, color, nullptr, SymbolPlacement::onTextLine);
        // Top alignment keeps the icon by the first line when the text wraps; centred, it would
        // drift down.
        layout->addWidget(icon, 0, Qt::AlignTop);
    }
    layout->addWidget(label_, 1);
}

void MessageRow::setText(const QString& text) {
    label_->setText(text);
    setAccessibleName(text);
}

QString MessageRow::text() const { return label_->text(); }

}  // namespace vevu
