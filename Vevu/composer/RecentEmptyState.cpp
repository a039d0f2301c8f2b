#include "Vevu/composer/RecentEmptyState.hpp"

#include <QVBoxLayout>
#include <QWidget>

#include "Vevu/composer/RecentHomeScreen.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

QWidget* makeRecentEmptyState(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 30, 0, 0);
    column->setSpacing(6);
    auto* symbol = new SymbolView(QStringLiteral("tray"), TextStyle::title3, ColorRole::secondary, page);
    hideFromAccessibility(*symbol);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    const auto centred = [&](std::string_view text, TextStyle style, ColorRole color) {
        auto* label = new TextLabel(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), style, color,
                                    page);
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        return label;
    };
    centred(RecentHomeScreen::emptyTitle, TextStyle::headline, ColorRole::primary);
    centred(RecentHomeScreen::emptyDescription, TextStyle::callout, ColorRole::secondary);
    column->addStretch(1);
    return page;
}

}  // namespace vevu
