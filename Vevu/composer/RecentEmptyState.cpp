/*
 * Builds the page shown for an empty recent list: a large symbol, a title and a description
 * centred in a column. The widgets are children of the page, which belongs to the given parent;
 * without one, the caller owns it.
 */
#include "Vevu/composer/RecentEmptyState.hpp"

#include <QVBoxLayout>
#include <QWidget>

#include "Vevu/composer/RecentHomeScreen.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/FontSize.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

QWidget* makeRecentEmptyState(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 30, 0, 0);
    column->setSpacing(6);
    auto* symbol = new SymbolView(QStringLiteral("tray"), TextStyle::title3, ColorRole::secondary, page);
    // The symbol leads the page at twice the size of its title's text.
    QFont large = symbol->font();
    // Replaces the size that came with the text style and leaves the rest of the font as it was.
    setFontPixelSize(large, 2 * defaultApplicationFontSize);
    symbol->setFont(large);
    // The symbol is decoration; the two texts carry the message.
    hideFromAccessibility(*symbol);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    const auto centred = [&](std::string_view text, TextStyle style, ColorRole color) {
        auto* label =
            new TextLabel(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), style, color, page);
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        return label;
    };
    centred(RecentHomeScreen::emptyTitle, TextStyle::headline, ColorRole::primary);
    centred(RecentHomeScreen::emptyDescription, TextStyle::callout, ColorRole::secondary);
    // Takes up the height left over, so the content stays at the top.
    column->addStretch(1);
    return page;
}

}  // namespace vevu
