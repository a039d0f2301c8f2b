/*
 * Draws a rounded, bordered surface behind a single content widget, which it owns and lays out
 * inside the padding.
 */
#include "kit/VevuCard.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

VevuCard::VevuCard(int padding, QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setPadding(padding);
}

void VevuCard::setContent(QWidget* content) {
    // Passing the current content again must stop here, or the next line would delete the widget
    // about to be added.
    if (content == content_) return;
    delete content_.data();
    content_ = content;
    if (content_ != nullptr) layout_->addWidget(content_);
}

void VevuCard::setPadding(int padding) {
    padding_ = std::max(padding, 0);
    // The padding sits on the widget while the layout's own margins stay 0, so it is applied once.
    setContentsMargins(padding_, padding_, padding_, padding_);
}

void VevuCard::paintEvent(QPaintEvent* /*event*/) {
    const QRectF bounds = rect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(bounds, VevuMetrics::cardRadius), roleColor(ColorRole::surface, *this));
    const QColor border = withOpacity(roleColor(ColorRole::primary, *this), cardBorderOpacity);
    strokeBorder(painter, bounds, VevuMetrics::cardRadius, VevuMetrics::borderWidth, border);
}

}  // namespace vevu
