/*
 * Sets a brain's mark and its name side by side in a row without margins, both as children of the
 * label.
 */
#include "forms/BrainLabel.hpp"

#include <QHBoxLayout>

#include "kit/AccessibilityHidden.hpp"
#include "kit/BrainMark.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

BrainLabel::BrainLabel(const Brain& brain, QWidget* parent)
    : QWidget(parent),
      mark_(new BrainMark(brain, markSize, TextStyle::body, this)),
      name_(new TextLabel(QString::fromStdString(brain.name), TextStyle::body, ColorRole::primary, this)) {
    hideFromAccessibility(*mark_);
    name_->setLineLimit(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(mark_, 0, Qt::AlignVCenter);
    // The name alone stretches, so it takes the spare width while the mark keeps its own.
    layout->addWidget(name_, 1, Qt::AlignVCenter);
}

}  // namespace vevu
