/*
 * Lets a layout inset one content widget and paints a rounded surface over the whole tile, so that
 * the colour shows in the margin around the content.
 */
#include "forms/FieldTile.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"

namespace vevu {

FieldTile::FieldTile(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    // Adding the content makes it the tile's child; a null content leaves an empty tile.
    if (content_ != nullptr) layout->addWidget(content_);
    // Never wider than the content asks.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

void FieldTile::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(rect(), radius), roleColor(ColorRole::surface, *this));
}

FieldTile* fieldTile(QWidget* content) { return new FieldTile(content); }

}  // namespace vevu
