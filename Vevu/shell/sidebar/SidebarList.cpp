/*
 * Shows a long list with few widgets by binding them only to rows near the view. A new list or a
 * resize runs measure and then bind, while a scroll runs bind alone. measure adds up the heights
 * into tops_ and sets the scroll range; bind finds the rows in range from those offsets, takes
 * back the widgets of rows that left and places the rest. live_ maps row keys to bound widgets and
 * pool_ holds hidden spares, and a widget leaves one before it enters the other. Keys must be
 * unique within the list, since a key stands for one widget.
 */
#include "Vevu/shell/sidebar/SidebarList.hpp"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <unordered_set>

namespace vevu {
namespace {

// Rows built beyond the visible ones, above and below, so that a small
// scroll shows rows already laid out.
constexpr int overscan = 200;

}  // namespace

SidebarList::SidebarList(SidebarRowViews& views, QWidget* parent) : QAbstractScrollArea(parent), views_(views) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(28);
}

int SidebarList::gapAbove(SidebarRowKind kind) {
    switch (kind) {
        case SidebarRowKind::header: return 4;
        case SidebarRowKind::archived: return 10;
        default: return 0;
    }
}

void SidebarList::setRows(std::vector<SidebarRow> rows) {
    rows_ = std::move(rows);
    // bind passes over the kinds that keep their widgets, so this pass is what releases a kept
    // widget when its row is no longer listed.
    std::unordered_set<std::string> listed;
    listed.reserve(rows_.size());
    for (const SidebarRow& row : rows_) listed.insert(row.key);
    for (auto it = live_.begin(); it != live_.end();) {
        if (listed.contains(it->first)) {
            ++it;
            continue;
        }
        // Copied first, because erase destroys the entry that the iterator points to.
        const Bound bound = it->second;
        const std::string key = it->first;
        it = live_.erase(it);
        release(key, bound);
    }
    measure();
    bind();
}

void SidebarList::refill() {
    for (const SidebarRow& row : rows_) {
        if (QWidget* widget = widgetFor(row.key)) views_.fill(*widget, row);
    }
}

QWidget* SidebarList::widgetFor(const std::string& key) const {
    const auto found = live_.find(key);
    return found == live_.end() ? nullptr : found->second.widget;
}

// The caller has already taken the widget out of live_. Kept kinds are deleted once control is
// back in the event loop, so they are hidden at once; the others wait in the pool under their
// shared widget kind.
void SidebarList::release(const std::string& /*key*/, Bound bound) {
    bound.widget->hide();
    if (views_.keepsWidget(bound.kind)) {
        bound.widget->deleteLater();
        return;
    }
    pool_[views_.widgetKind(bound.kind)].push_back(bound.widget);
}

// Heights of the rows whose content decides them are asked of their kept
// widgets, which exist for as long as the row is listed.
void SidebarList::measure() {
    const int width = viewport()->width();
    // The extra entry lets tops_[i + 1] - tops_[i] give a row's full slot, the last row's too. A
    // header 30 high with its gap of 4, then an item 28 high, give 0, 34, 62.
    tops_.assign(rows_.size() + 1, 0);
    int y = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const SidebarRow& row = rows_[i];
        tops_[i] = y;
        QWidget* kept = views_.keepsWidget(row.kind) ? widgetForRow(row) : nullptr;
        y += gapAbove(row.kind) + views_.height(row, kept, width);
    }
    tops_[rows_.size()] = y;
    verticalScrollBar()->setPageStep(viewport()->height());
    // A shorter range can lower the scroll value, which runs bind through scrollContentsBy, so
    // tops_ has to be complete by now.
    verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
}

QWidget* SidebarList::widgetForRow(const SidebarRow& row) {
    if (const auto found = live_.find(row.key); found != live_.end()) {
        // A row may change its kind under the same key. If both kinds share a widget class the
        // widget stays and only the stored kind changes; otherwise it is released and another one
        // is taken below.
        if (views_.widgetKind(found->second.kind) == views_.widgetKind(row.kind)) {
            found->second.kind = row.kind;
            views_.fill(*found->second.widget, row);
            return found->second.widget;
        }
        const Bound stale = found->second;
        live_.erase(found);
        release(row.key, stale);
    }
    QWidget* widget = nullptr;
    auto& spare = pool_[views_.widgetKind(row.kind)];
    if (!spare.empty()) {
        widget = spare.back();
        spare.pop_back();
    } else {
        widget = views_.make(row, viewport());
        ++made_;
    }
    live_.emplace(row.key, Bound{widget, row.kind});
    views_.fill(*widget, row);
    return widget;
}

// Gives a half-open range. With rows 28 high, a scroll value of 1000 and a viewport 400 high, the
// bounds are 800 and 1600: row 28 is the first to end below 800 (at 812) and row 58 the first to
// start at or after 1600 (at 1624), so rows 28 to 57 are bound. tops_ must have been filled by
// measure, which leaves one entry even for an empty list.
std::pair<std::size_t, std::size_t> SidebarList::rangeInView() const {
    const int top = verticalScrollBar()->value() - overscan;
    const int bottom = verticalScrollBar()->value() + viewport()->height() + overscan;
    // The first row ending below `top`, and the first starting at or below `bottom`.
    const auto first = std::upper_bound(tops_.begin() + 1, tops_.end(), top) - (tops_.begin() + 1);
    const auto last = std::lower_bound(tops_.begin(), tops_.end() - 1, bottom) - tops_.begin();
    return {static_cast<std::size_t>(first), static_cast<std::size_t>(std::max(first, last))};
}

void SidebarList::bind() {
    const auto [first, end] = rangeInView();
    std::unordered_set<std::string> inView;
    for (std::size_t i = first; i < end && i < rows_.size(); ++i) inView.insert(rows_[i].key);
    // Rows that left the view give their widgets back first, so that rows
    // coming in reuse them.
    for (auto it = live_.begin(); it != live_.end();) {
        if (inView.contains(it->first) || views_.keepsWidget(it->second.kind)) {
            // Kept widgets out of range are hidden but stay bound, so measure can still ask them
            // for their height.
            if (!inView.contains(it->first)) it->second.widget->hide();
            ++it;
            continue;
        }
        const Bound bound = it->second;
        const std::string key = it->first;
        it = live_.erase(it);
        release(key, bound);
    }
    const int scroll = verticalScrollBar()->value();
    const int width = viewport()->width();
    for (std::size_t i = first; i < end && i < rows_.size(); ++i) {
        const SidebarRow& row = rows_[i];
        QWidget* widget = widgetForRow(row);
        const int gap = gapAbove(row.kind);
        // The gap is part of the row's slot but not of its widget: a header slot from 0 to 34 at
        // scroll value 10 puts the widget at -6 with a height of 30.
        widget->setGeometry(0, tops_[i] + gap - scroll, width, tops_[i + 1] - tops_[i] - gap);
        widget->show();
    }
}

// A row above the view is brought to its top edge, one below to its bottom edge, and a row fully
// in view moves nothing. Setting the bar's value binds the new rows through scrollContentsBy.
void SidebarList::scrollToRow(std::size_t index) {
    if (index >= rows_.size()) return;
    const int top = tops_[index];
    const int bottom = tops_[index + 1];
    QScrollBar& bar = *verticalScrollBar();
    if (top < bar.value()) {
        bar.setValue(top);
    } else if (bottom > bar.value() + viewport()->height()) {
        bar.setValue(bottom - viewport()->height());
    }
}

void SidebarList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    measure();
    bind();
}

// bind places the widgets from the scroll value itself, so the distances are not needed.
void SidebarList::scrollContentsBy(int /*dx*/, int /*dy*/) { bind(); }

bool SidebarList::viewportEvent(QEvent* event) {
    // The rows are widgets of their own; the viewport paints nothing.
    if (event->type() == QEvent::Paint) return true;
    return QAbstractScrollArea::viewportEvent(event);
}

void SidebarList::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    // Keys not taken here go to the base class, which scrolls on Up and Down when onStep is not
    // set.
    if (step == 0 || !onStep || event->modifiers() != Qt::NoModifier) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    onStep(step);
    event->accept();
}

}  // namespace vevu
