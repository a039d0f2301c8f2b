/*
 * Joins a dozing figure that fills the widget to a reader of the window's visibility: the reader's
 * changes start and stop the figure's motion, and the other calls pass straight to one or the
 * other.
 */
#include "kit/LockArt.hpp"

#include "kit/AccessibilityHidden.hpp"
#include "kit/DozingPip.hpp"
#include "kit/PipShapes.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/WindowVisibilityReader.hpp"

namespace vevu {

LockArt::LockArt(qreal size, QWidget* parent)
    : QWidget(parent),
      side_(heldPipSide(size)),
      figure_(new DozingPip(side_, false, false, this)),
      reader_(new WindowVisibilityReader(*this, true)) {
    hideFromAccessibility(*this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The figure is the connection's context, so the captured pointer is never used after the
    // figure is destroyed.
    connect(reader_, &WindowVisibilityReader::visibleChanged, figure_,
            [figure = figure_](bool seen) { figure->setStill(!seen); });
}

void LockArt::setOpening(bool opening) { figure_->setOpening(opening); }

bool LockArt::opening() const { return figure_->opening(); }

bool LockArt::onScreen() const { return reader_->visible(); }

QSize LockArt::sizeHint() const { return {ceilToInt(1.4 * side_), ceilToInt(1.25 * side_)}; }

void LockArt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    figure_->setGeometry(rect());
}

}  // namespace vevu
