/*
 * Paints a tinted capsule behind a child symbol label. The layout's padding is the room between
 * the capsule's edge and the label, which also holds the text and symbol that the getters return.
 */
#include "Vevu/composer/UnderstoodChip.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include "kit/CachedDiscs.hpp"
#include "kit/Colors.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {
namespace {

constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 3;
constexpr double capsuleOpacity = 0.12;

}  // namespace

UnderstoodChip::UnderstoodChip(const QString& text, const QString& symbol, QWidget* parent)
    : QWidget(parent), label_(new SymbolLabel(text, symbol, TextStyle::caption, ColorRole::forest, this)) {
    label_->textLabel().setWeight(QFont::Medium);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->addWidget(label_);
    // Keeps the chip at its size hint, so a layout does not stretch the capsule beyond its text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString UnderstoodChip::text() const { return label_->text(); }

QString UnderstoodChip::symbol() const { return label_->symbol(); }

void UnderstoodChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The role is resolved at each paint, so a repaint is enough to follow a changed appearance.
    paintCapsule(painter, QRectF(rect()), withOpacity(roleColor(ColorRole::forest, *this), capsuleOpacity));
}

}  // namespace vevu
