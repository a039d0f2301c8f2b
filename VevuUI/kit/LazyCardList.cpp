#include "kit/LazyCardList.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace vevu {

namespace {

// Widgets kept idle per kind beyond those the viewport needs.
constexpr std::size_t poolLimit = 12;
// Rounds of measuring before a layout settles; heights measured once are
// cached, so the second round rarely changes anything.
constexpr int layoutRounds = 4;

int measure(QWidget& widget, int width) {
    widget.ensurePolished();
    const int height = widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
    return std::max({height, widget.minimumHeight(), 0});
}

}  // namespace

LazyCardList::LazyCardList(Delegate delegate, QWidget* parent)
    : QAbstractScrollArea(parent), delegate_(std::move(delegate)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setAutoFillBackground(false);
}

LazyCardList::~LazyCardList() = default;

void LazyCardList::setSpacing(int spacing) {
    // Screens set these on every update: only a change lays the rows out.
    if (std::max(spacing, 0) == spacing_) return;
    spacing_ = std::max(spacing, 0);
    topsDirty_ = true;
    relayout();
}

void LazyCardList::setMargins(QMargins margins) {
    if (margins == margins_) return;
    margins_ = margins;
    topsDirty_ = true;
    relayout();
}

void LazyCardList::setOverscan(int points) {
    overscan_ = std::max(points, 0);
    relayout();
}

void LazyCardList::setEstimatedRowHeight(int height) { estimatedHeight_ = std::max(height, 1); }

void LazyCardList::setArrowKeysMoveFocus(std::function<void(const std::string&)> moved) {
    focusMoved_ = std::move(moved);
}

void LazyCardList::embed(std::function<void(int, int)> reveal) {
    embedded_ = true;
    reveal_ = std::move(reveal);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The outer area scrolls and takes the keys; the list is no stop of
    // its own.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // Where the rows' stops join the window's tab order: a stop that Tab
    // never lands on (hidden, click focus only), standing where the list
    // was made among its neighbours.
    tabAnchor_ = new QWidget(this);
    tabAnchor_->setFocusPolicy(Qt::ClickFocus);
    tabAnchor_->hide();
    relayout();
}

void LazyCardList::showBand(int top, int bottom) {
    if (top == bandTop_ && bottom == bandBottom_) return;
    bandTop_ = top;
    bandBottom_ = std::max(top, bottom);
    relayout();
}

std::optional<std::size_t> LazyCardList::indexOf(const std::string& key) const { return index_.find(key, rows_); }

std::uint64_t LazyCardList::revisionOf(std::size_t index) const {
    return delegate_.revision ? delegate_.revision(index) : rows_[index].revision;
}

bool LazyCardList::hasSize() const { return isVisible() || testAttribute(Qt::WA_Resized); }

QWidget* LazyCardList::widgetFor(const std::string& key) const {
    const auto found = live_.find(key);
    return found == live_.end() ? nullptr : found->second.widget.data();
}

std::vector<std::string> LazyCardList::liveKeys() const {
    std::vector<std::pair<std::size_t, std::string>> ordered;
    for (const auto& [key, row] : live_) {
        if (const auto index = indexOf(key)) ordered.emplace_back(*index, key);
    }
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::string> keys;
    keys.reserve(ordered.size());
    for (auto& [index, key] : ordered) keys.push_back(std::move(key));
    return keys;
}

std::size_t LazyCardList::pooledCount() const {
    std::size_t total = 0;
    for (const auto& [kind, widgets] : pool_) total += widgets.size();
    return total;
}

int LazyCardList::rowTop(std::size_t index) const {
    const_cast<LazyCardList*>(this)->ensureTops();
    return index < tops_.size() ? tops_[index] : contentHeight();
}

int LazyCardList::rowHeight(std::size_t index) const { return index < heights_.size() ? heights_[index] : 0; }

int LazyCardList::contentHeight() const {
    const_cast<LazyCardList*>(this)->ensureTops();
    if (rows_.empty()) return margins_.top() + margins_.bottom();
    return tops_.back() + heights_.back() + margins_.bottom();
}

int LazyCardList::scrollOffset() const { return verticalScrollBar()->value(); }

void LazyCardList::setScrollOffset(int offset) {
    if (embedded_) return;
    verticalScrollBar()->setValue(offset);
    relayout();
}

bool LazyCardList::sameKeys(const std::vector<LazyRow>& rows) const {
    if (rows.size() != rows_.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].key != rows_[i].key) return false;
    }
    return true;
}

void LazyCardList::takeRows(std::vector<LazyRow> rows) {
    if (delegate_.revision) {
        // Revisions are asked for the rows with widgets only (reconcileLive).
        rows_ = std::move(rows);
        return;
    }
    const int guess = estimate();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].revision == rows_[i].revision) continue;
        const auto known = measured_.find(rows[i].key);
        heights_[i] = known != measured_.end() ? known->second.height : guess;
        topsDirty_ = true;
    }
    rows_ = std::move(rows);
}

void LazyCardList::setRows(std::vector<LazyRow> rows) {
    const std::optional<Anchor> oldAnchor = anchor();
    std::vector<LazyRow> oldRows;
    if (sameKeys(rows)) {
        // An update of the rows shown (an edit, a new selection): the keys'
        // places stay, so nothing is looked up again.
        takeRows(std::move(rows));
    } else {
        oldRows = std::exchange(rows_, {});
        takeNewRows(std::move(rows));
    }
    reconcileLive();
    layoutWith(oldRows.empty() ? oldAnchor : survivingAnchor(oldAnchor, oldRows));
}

void LazyCardList::reviseRows() {
    const std::optional<Anchor> kept = anchor();
    reconcileLive();
    layoutWith(kept);
}

void LazyCardList::takeNewRows(std::vector<LazyRow> rows) {
    rows_ = index_.take(std::move(rows));
    heights_.assign(rows_.size(), estimate());
    // The rows ever measured are far fewer than the rows of a long list.
    for (const auto& [key, known] : measured_) {
        if (const auto index = indexOf(key)) heights_[*index] = known.height;
    }
    topsDirty_ = true;
}

void LazyCardList::reconcileLive() {
    // Rows whose key is gone give their widgets back; kept rows whose
    // content changed show it again in the same widget.
    for (auto it = live_.begin(); it != live_.end();) {
        const auto index = indexOf(it->first);
        if (!index || rows_[*index].kind != it->second.kind || it->second.widget.isNull()) {
            release(it->first, it->second);
            it = live_.erase(it);
            continue;
        }
        if (const std::uint64_t revision = revisionOf(*index); revision != it->second.revision) {
            delegate_.bind(*index, *it->second.widget);
            ++bound_;
            ++updated_;
            it->second.revision = revision;
        }
        ++it;
    }
}

void LazyCardList::relayout() { layoutWith(anchor()); }

void LazyCardList::scrollContentsBy(int /*dx*/, int /*dy*/) {
    if (inLayout_) return;
    relayout();
}

void LazyCardList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LazyCardList::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    relayout();
}

bool LazyCardList::viewportEvent(QEvent* event) {
    // A row asked for another size (its content changed on its own).
    if (event->type() == QEvent::LayoutRequest && !inLayout_) {
        remeasure_ = true;
        relayout();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LazyCardList::wheelEvent(QWheelEvent* event) {
    // An embedded list never scrolls: the outer area does.
    if (embedded_) {
        event->ignore();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void LazyCardList::keyPressEvent(QKeyEvent* event) {
    if (embedded_) {
        event->ignore();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool LazyCardList::eventFilter(QObject* watched, QEvent* event) {
    if (focusMoved_ && event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (widget != nullptr && widget->hasFocus() && plain &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            return moveFocus(widget, key->key() == Qt::Key_Up ? -1 : 1);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool LazyCardList::moveFocus(QWidget* from, int step) {
    for (const auto& [key, row] : live_) {
        if (row.widget != from) continue;
        const auto index = indexOf(key);
        if (!index) return false;
        const auto target = static_cast<std::ptrdiff_t>(*index) + step;
        if (target < 0 || static_cast<std::size_t>(target) >= rows_.size()) return true;
        const std::string next = rows_[static_cast<std::size_t>(target)].key;
        if (focusRow(next) && focusMoved_) focusMoved_(next);
        return true;
    }
    return false;
}

bool LazyCardList::scrollToRow(const std::string& key) {
    if (embedded_) return revealRow(key);
    for (int round = 0; round < 3; ++round) {
        const auto index = indexOf(key);
        if (!index) return false;
        ensureTops();
        const int top = tops_[*index] - margins_.top();
        const int bottom = tops_[*index] + heights_[*index] + margins_.bottom();
        const int height = viewport()->height();
        int offset = scrollOffset();
        if (top < offset) {
            offset = top;
        } else if (bottom > offset + height) {
            offset = std::min(top, bottom - height);
        } else {
            return true;
        }
        verticalScrollBar()->setValue(offset);
        // Measuring the rows that came in may move the target again.
        layoutWith(std::nullopt);
    }
    return true;
}

bool LazyCardList::revealRow(const std::string& key) {
    auto index = indexOf(key);
    if (!index) return false;
    ensureTops();
    if (tops_[*index] + heights_[*index] <= bandTop_ || tops_[*index] >= bandBottom_) {
        // Made (and measured) before the outer area scrolls to it; the
        // owner's next band holds it again.
        bandTop_ = tops_[*index];
        bandBottom_ = tops_[*index] + heights_[*index];
        layoutWith(std::nullopt);
        index = indexOf(key);
        if (!index) return false;
    }
    ensureTops();
    if (reveal_) reveal_(tops_[*index] - margins_.top(), tops_[*index] + heights_[*index] + margins_.bottom());
    return true;
}

bool LazyCardList::focusRow(const std::string& key) {
    if (!scrollToRow(key)) return false;
    QWidget* widget = widgetFor(key);
    if (widget == nullptr) return false;
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}

std::optional<LazyCardList::Anchor> LazyCardList::anchor() const {
    if (embedded_ || rows_.empty() || scrollOffset() <= 0) return std::nullopt;
    const_cast<LazyCardList*>(this)->ensureTops();
    const int offset = scrollOffset();
    const std::size_t index = firstRowBelow(offset);
    if (index >= rows_.size()) return std::nullopt;
    return Anchor{rows_[index].key, offset - tops_[index]};
}

std::optional<LazyCardList::Anchor> LazyCardList::survivingAnchor(const std::optional<Anchor>& old,
                                                                  const std::vector<LazyRow>& oldRows) const {
    if (!old || indexOf(old->key)) return old;
    // The anchor row went: hold on to the first row after it that stayed.
    const auto at =
        std::find_if(oldRows.begin(), oldRows.end(), [&](const LazyRow& row) { return row.key == old->key; });
    for (auto it = at; it != oldRows.end(); ++it) {
        if (indexOf(it->key)) return Anchor{it->key, 0};
    }
    return old;
}

void LazyCardList::ensureTops() {
    if (!topsDirty_ && tops_.size() == rows_.size()) return;
    tops_.resize(rows_.size());
    int y = margins_.top();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        tops_[i] = y;
        y += heights_[i] + spacing_;
    }
    topsDirty_ = false;
}

int LazyCardList::estimate() const {
    if (measuredRows_ == 0) return estimatedHeight_;
    return static_cast<int>(measuredSum_ / static_cast<std::int64_t>(measuredRows_));
}

int LazyCardList::rowWidth() const { return std::max(viewport()->width() - margins_.left() - margins_.right(), 0); }

std::size_t LazyCardList::firstRowBelow(int y) const {
    // The first row whose bottom edge lies below y.
    std::size_t low = 0;
    std::size_t high = rows_.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (tops_[mid] + heights_[mid] <= y) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

std::string LazyCardList::focusedKey() const {
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) return {};
    for (const auto& [key, row] : live_) {
        if (row.widget != nullptr && (row.widget == focused || row.widget->isAncestorOf(focused))) return key;
    }
    return {};
}

void LazyCardList::layoutWith(std::optional<Anchor> anchor) {
    // Without a size the rows would be made and measured at a width they
    // do not keep; the first resize or show lays them out.
    if (inLayout_) return;
    if (!hasSize()) {
        // Its height stands in its owner's layout before it shows.
        if (embedded_) fitEmbeddedHeight();
        return;
    }
    inLayout_ = true;
    const int width = rowWidth();
    if (width != lastWidth_) {
        lastWidth_ = width;
        remeasure_ = true;
    }
    const std::string keep = focusedKey();
    for (int round = 0; round < layoutRounds; ++round) {
        ensureTops();
        restore(anchor);
        const auto [top, bottom] = builtRange();
        const std::size_t first = firstRowBelow(top);
        std::size_t last = first;
        while (last < rows_.size() && tops_[last] < bottom) ++last;
        placeLive(first, last, keep);
        if (!measureLive()) break;
        topsDirty_ = true;
    }
    remeasure_ = false;
    ensureTops();
    restore(anchor);
    positionLive();
    if (embedded_) fitEmbeddedHeight();
    inLayout_ = false;
}

std::pair<int, int> LazyCardList::builtRange() const {
    if (embedded_) return {bandTop_ - overscan_, bandBottom_ + overscan_};
    return {scrollOffset() - overscan_, scrollOffset() + viewport()->height() + overscan_};
}

void LazyCardList::fitEmbeddedHeight() {
    const int height = contentHeight();
    if (minimumHeight() != height || maximumHeight() != height) setFixedHeight(height);
}

void LazyCardList::restore(const std::optional<Anchor>& anchor) {
    applyScrollRange();
    if (!anchor) return;
    const auto index = indexOf(anchor->key);
    if (!index) return;
    verticalScrollBar()->setValue(tops_[*index] + anchor->into);
}

void LazyCardList::applyScrollRange() {
    if (embedded_) {
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    const int page = viewport()->height();
    QScrollBar& bar = *verticalScrollBar();
    bar.setPageStep(std::max(page, 1));
    bar.setRange(0, std::max(contentHeight() - page, 0));
}

void LazyCardList::placeLive(std::size_t first, std::size_t last, const std::string& keep) {
    // Rows that left the range give their widgets back first, so the rows
    // coming in can take them.
    for (auto it = live_.begin(); it != live_.end();) {
        const auto index = indexOf(it->first);
        const bool inRange = index && *index >= first && *index < last;
        if (inRange || (it->first == keep && index)) {
            ++it;
            continue;
        }
        release(it->first, it->second);
        it = live_.erase(it);
    }
    for (std::size_t i = first; i < last; ++i) {
        if (live_.contains(rows_[i].key)) continue;
        QWidget* widget = acquire(i);
        if (widget == nullptr) continue;
        live_.emplace(rows_[i].key, LiveRow{widget, revisionOf(i), rows_[i].kind});
    }
}

void LazyCardList::release(const std::string& /*key*/, LiveRow& row) {
    if (row.widget.isNull()) return;
    QWidget* widget = row.widget.data();
    widget->hide();
    std::vector<QPointer<QWidget>>& pool = pool_[row.kind];
    if (pool.size() < poolLimit) {
        pool.emplace_back(widget);
        return;
    }
    widget->removeEventFilter(this);
    widget->deleteLater();
}

QWidget* LazyCardList::acquire(std::size_t index) {
    std::vector<QPointer<QWidget>>& pool = pool_[rows_[index].kind];
    while (!pool.empty()) {
        QPointer<QWidget> widget = pool.back();
        pool.pop_back();
        if (widget.isNull()) continue;
        delegate_.bind(index, *widget);
        ++bound_;
        return widget.data();
    }
    QWidget* widget = delegate_.make(index);
    if (widget == nullptr) return nullptr;
    ++made_;
    // Shown once placed (positionLive): shown before it has its size, a
    // card would lay itself out at a size of its own choosing first.
    widget->setParent(viewport());
    widget->installEventFilter(this);
    return widget;
}

bool LazyCardList::measureLive() {
    const int width = lastWidth_;
    bool changed = false;
    for (auto& [key, row] : live_) {
        const auto index = indexOf(key);
        if (!index || row.widget.isNull()) continue;
        Measure& known = measured_[key];
        const bool fresh = known.width == width && known.revision == row.revision && known.width >= 0;
        if (!fresh || remeasure_) {
            const int height = measure(*row.widget, width);
            if (known.width < 0) {
                ++measuredRows_;
            } else {
                measuredSum_ -= known.height;
            }
            measuredSum_ += height;
            known = Measure{row.revision, width, height};
        }
        if (heights_[*index] != known.height) {
            heights_[*index] = known.height;
            changed = true;
        }
    }
    return changed;
}

void LazyCardList::positionLive() {
    const int width = rowWidth();
    const int offset = scrollOffset();
    const int height = viewport()->height();
    std::vector<std::pair<std::size_t, QWidget*>> ordered;
    for (auto& [key, row] : live_) {
        const auto index = indexOf(key);
        if (!index || row.widget.isNull()) continue;
        int y = tops_[*index] - offset;
        // A focused row kept far away waits just outside the viewport (an
        // embedded list shows all of its content).
        const int far = height + overscan_ + heights_[*index];
        if (!embedded_ && y < -far) {
            y = -heights_[*index] - 1;
        } else if (!embedded_ && y > far) {
            y = height + 1;
        }
        row.widget->setGeometry(margins_.left(), y, width, heights_[*index]);
        if (row.widget->isHidden()) row.widget->show();
        ordered.emplace_back(*index, row.widget.data());
    }
    std::sort(ordered.begin(), ordered.end());
    if (embedded_) {
        if (tabAnchor_ != nullptr) chainTabStops(ordered, tabAnchor_);
        return;
    }
    for (std::size_t i = 1; i < ordered.size(); ++i) QWidget::setTabOrder(ordered[i - 1].second, ordered[i].second);
}

QWidget* LazyCardList::chainTabStopsAfter(QWidget* previous) {
    std::vector<std::pair<std::size_t, QWidget*>> ordered;
    for (const auto& [key, row] : live_) {
        const auto index = indexOf(key);
        if (index && !row.widget.isNull()) ordered.emplace_back(*index, row.widget.data());
    }
    std::sort(ordered.begin(), ordered.end());
    if (embedded_ && tabAnchor_ != nullptr) {
        if (previous != nullptr) QWidget::setTabOrder(previous, tabAnchor_);
        previous = tabAnchor_;
    }
    return chainTabStops(ordered, previous);
}

QWidget* LazyCardList::chainTabStops(const std::vector<std::pair<std::size_t, QWidget*>>& ordered, QWidget* previous) {
    // Rows hold their stops inside; made or recycled at any time, they would
    // stand wherever Qt put them last. Chained after the anchor in row order,
    // Tab walks them in order, and scrolling to the last one made (it lies
    // in the overscan) makes the next ones.
    if (window() == nullptr) return previous;
    const auto chain = [this, &previous](QWidget* stop) {
        // A row's menus and popups are windows of their own.
        if ((stop->focusPolicy() & Qt::TabFocus) == 0 || stop->window() != window()) return;
        if (previous != nullptr) QWidget::setTabOrder(previous, stop);
        previous = stop;
    };
    for (const auto& [index, row] : ordered) {
        chain(row);
        for (QWidget* child : row->findChildren<QWidget*>()) chain(child);
    }
    return previous;
}

}  // namespace vevu
