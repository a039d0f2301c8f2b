/*
 * Builds a bare widget whose layout holds a single centred label with the given name.
 */
#include "Vevu/shell/windows/WindowPlaceholder.hpp"

#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "kit/ColorRole.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

QWidget* makePlaceholderPage(const QString& name, QWidget* parent) {
    // Without a parent the caller owns the page until a container such as WindowSplit's splitter
    // takes it.
    auto* page = new QWidget(parent);
    page->setObjectName("PlaceholderPage");
    auto* layout = new QVBoxLayout(page);
    auto* label = new TextLabel(name, TextStyle::body, ColorRole::secondary, page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    return page;
}

}  // namespace vevu
