/*
 * A layout for a single item that either passes sizes and rectangles straight through or treats
 * them as a page. The size queries add the same padding that contentRect takes away, so the two
 * sides must change together.
 */
#include "Vevu/composer/PageLayout.hpp"

#include <algorithm>
#include <utility>

namespace vevu {

PageLayout::PageLayout(bool on, QWidget* parent) : QLayout(parent), on_(on) { setContentsMargins(0, 0, 0, 0); }

// QLayout leaves its items to the subclass, so the one still held is deleted here.
PageLayout::~PageLayout() { delete item_; }

QRect PageLayout::contentRect(const QRect& offered, bool on) {
    if (!on) return offered;
    const QRect inner = offered.adjusted(sidePadding, endPadding, -sidePadding, -endPadding);
    // An offer of 1000 by 600 at the origin leaves 944 inside the padding, cut to 680, so the item
    // starts at 28 + 132 = 160. An offer narrower than the padding gives width 0, not a negative
    // one.
    const int width = std::clamp(inner.width(), 0, pageWidth);
    const int left = inner.left() + (inner.width() - width) / 2;
    return {left, inner.top(), width, std::max(inner.height(), 0)};
}

void PageLayout::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    invalidate();
}

void PageLayout::addItem(QLayoutItem* item) {
    if (item_ != nullptr) {
        qWarning("PageLayout holds one item");
        // The layout owns what it is handed, so a refused item must be deleted here or it leaks.
        delete item;
        return;
    }
    item_ = item;
}

int PageLayout::count() const { return item_ != nullptr ? 1 : 0; }

QLayoutItem* PageLayout::itemAt(int index) const { return index == 0 ? item_ : nullptr; }

QLayoutItem* PageLayout::takeAt(int index) {
    if (index != 0) return nullptr;
    // Emptying the slot hands ownership to the caller and keeps the destructor from deleting the
    // item too.
    return std::exchange(item_, nullptr);
}

Qt::Orientations PageLayout::expandingDirections() const {
    if (on_) return Qt::Horizontal | Qt::Vertical;
    return item_ != nullptr ? item_->expandingDirections() : Qt::Orientations();
}

bool PageLayout::hasHeightForWidth() const { return item_ != nullptr && item_->hasHeightForWidth(); }

int PageLayout::heightForWidth(int width) const {
    if (item_ == nullptr) return 0;
    if (!on_) return item_->heightForWidth(width);
    // The same width contentRect gives the item: 500 offered leaves 444, and 800 leaves 680.
    const int inner = std::clamp(width - 2 * sidePadding, 0, pageWidth);
    return item_->heightForWidth(inner) + 2 * endPadding;
}

QSize PageLayout::padded(QSize size) const {
    if (!on_) return size;
    return {std::min(size.width(), pageWidth) + 2 * sidePadding, size.height() + 2 * endPadding};
}

QSize PageLayout::sizeHint() const { return item_ != nullptr ? padded(item_->sizeHint()) : QSize(); }

QSize PageLayout::minimumSize() const { return item_ != nullptr ? padded(item_->minimumSize()) : QSize(); }

void PageLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (item_ != nullptr) item_->setGeometry(contentRect(rect, on_));
}

}  // namespace vevu
