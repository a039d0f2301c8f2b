// A long scrolling column of cards that makes widgets only for the rows in
// and near the viewport. The owner describes every row by key, content
// revision and kind (LazyRow) and gives two callbacks: `make(index)` builds
// a new widget for a row, `bind(index, widget)` shows a row in a widget that
// another row of the same kind used before, or in the row's own widget once
// its revision changed. Rows leaving the visible range (plus a margin) give
// their widgets back to a pool of their kind, so scrolling through 50,000
// rows costs a handful of widgets and no new ones once the pool is full.
//
//   list->setRows(rows);   // then scrolling, resizing and arrow keys call
//                          // make/bind with indices into these rows
//
// What a long list of changing data needs is kept:
// - A row whose key stays keeps its widget across setRows (bound again only
//   when its revision changed), and the row holding the keyboard focus is
//   never recycled while its key lives, even when scrolled far away: its
//   focus, caret and selection survive every update.
// - Heights are measured (heightForWidth, else sizeHint) for live rows and
//   cached per key with the revision and width they were measured at; rows
//   never shown count with their last known height or the running estimate.
// - The scroll position is anchored on the first visible row: updates above
//   it, re-measured heights and inserted or removed rows never move what the
//   user looks at. At the very top the list stays at the top, so a row added
//   first shows.
//
// Rows scroll inside the viewport's own coordinates, so no widget sits
// millions of points down. Nothing is made or measured before the list has
// a size (shown, or resized by its owner or a layout): a column built before
// its window lays it out makes its cards once, at their width. The
// callbacks must not call setRows.
//
// A list can also stand at its full height among other widgets inside an
// outer scroll area (embed): it then never scrolls itself, keeps its height
// at its content's, and makes widgets only for the band of its content that
// the owner says the outer area shows (showBand, at every scroll of the
// outer area and every move of the list in it).
#pragma once

#include <QAbstractScrollArea>
#include <QMargins>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/LazyCardListRows.hpp"

namespace vevu {

class LazyCardList : public QAbstractScrollArea {
public:
    struct Delegate {
        std::function<QWidget*(std::size_t index)> make;
        std::function<void(std::size_t index, QWidget& widget)> bind;
        // When given, a row's revision is asked for only while the row has a
        // widget (when it gets one and at each setRows) and LazyRow::revision
        // is not read: for lists whose revisions cost time to work out over
        // tens of thousands of rows. A row without a widget keeps its
        // measured height until it gets one again and is measured anew.
        std::function<std::uint64_t(std::size_t index)> revision;
    };

    explicit LazyCardList(Delegate delegate, QWidget* parent = nullptr);
    ~LazyCardList() override;
    LazyCardList(const LazyCardList&) = delete;
    LazyCardList& operator=(const LazyCardList&) = delete;

    // The rows to show, in order. A key given twice shows its first row only.
    void setRows(std::vector<LazyRow> rows);
    // The rows stay as they are (same keys, kinds and places) but what they
    // show may have changed: setRows with the rows the list has, without the
    // owner copying tens of thousands of keys. With a revision delegate the
    // rows with widgets are asked again; otherwise nothing changed.
    void reviseRows();

    // Points between two rows, around all rows, and kept built beyond the
    // viewport's edges.
    void setSpacing(int spacing);
    void setMargins(QMargins margins);
    void setOverscan(int points);
    // The height assumed for a row never measured while none has been.
    void setEstimatedRowHeight(int height);
    // Up and Down on a focused row move the focus to the row above or below
    // (scrolled into view), then report the new row's key.
    void setArrowKeysMoveFocus(std::function<void(const std::string& key)> moved);

    // Makes this an embedded list (see above). To bring a row into view
    // (the arrow keys, focusRow) it asks `reveal` to scroll the outer area
    // until the band from `top` to `bottom` of its content shows.
    void embed(std::function<void(int top, int bottom)> reveal);
    // The band of an embedded list's content the outer area shows, in
    // content points (it may reach beyond either end).
    void showBand(int top, int bottom);
    // Chains the Tab stops of the rows made, in row order, after `previous`
    // (an embedded list's anchor first), and returns the last one chained:
    // how a page puts the list's rows in its own order.
    QWidget* chainTabStopsAfter(QWidget* previous);

    [[nodiscard]] std::size_t count() const noexcept { return rows_.size(); }
    [[nodiscard]] const std::vector<LazyRow>& rows() const noexcept { return rows_; }
    [[nodiscard]] std::optional<std::size_t> indexOf(const std::string& key) const;
    // The widget showing the row; null while the row has none.
    [[nodiscard]] QWidget* widgetFor(const std::string& key) const;
    // The keys of the rows that have a widget, in row order.
    [[nodiscard]] std::vector<std::string> liveKeys() const;
    // The widgets waiting in the pools.
    [[nodiscard]] std::size_t pooledCount() const;

    // Geometry in content points (0 is the top of the first margin).
    [[nodiscard]] int rowTop(std::size_t index) const;
    [[nodiscard]] int rowHeight(std::size_t index) const;
    [[nodiscard]] int contentHeight() const;
    [[nodiscard]] int scrollOffset() const;
    void setScrollOffset(int offset);
    // Scrolls the least that shows the whole row; false for an unknown key.
    bool scrollToRow(const std::string& key);
    // Scrolls the row into view and gives its widget the keyboard focus.
    bool focusRow(const std::string& key);

    // Lays the rows out now (the list does so by itself on changes, scrolls
    // and resizes).
    void relayout();

    // Widgets made, binds run (recycled widgets and updated rows) and, among
    // them, rows bound again in place because their revision changed, since
    // the list was made or the counts reset.
    [[nodiscard]] std::size_t madeCount() const noexcept { return made_; }
    [[nodiscard]] std::size_t boundCount() const noexcept { return bound_; }
    [[nodiscard]] std::size_t updatedCount() const noexcept { return updated_; }
    void resetCounts() noexcept { made_ = bound_ = updated_ = 0; }

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LiveRow {
        QPointer<QWidget> widget;
        std::uint64_t revision = 0;
        int kind = 0;
    };
    struct Measure {
        std::uint64_t revision = 0;
        int width = -1;
        int height = 0;
    };
    // The row at the viewport's top and how far into it the top lies.
    struct Anchor {
        std::string key;
        int into = 0;
    };

    [[nodiscard]] std::optional<Anchor> anchor() const;
    [[nodiscard]] std::uint64_t revisionOf(std::size_t index) const;
    [[nodiscard]] bool hasSize() const;
    // Takes rows with the same keys in the same order: only revisions and
    // kinds may differ, so the index and the heights stay.
    [[nodiscard]] bool sameKeys(const std::vector<LazyRow>& rows) const;
    void takeRows(std::vector<LazyRow> rows);
    // Takes rows of other keys or another order: the index and the heights
    // are made again (known heights by key, from the rows measured).
    void takeNewRows(std::vector<LazyRow> rows);
    void reconcileLive();
    [[nodiscard]] std::optional<Anchor> survivingAnchor(const std::optional<Anchor>& old,
                                                        const std::vector<LazyRow>& oldRows) const;
    void layoutWith(std::optional<Anchor> anchor);
    // The content points rows are made for: the viewport's, or an embedded
    // list's band, each with the overscan around it.
    [[nodiscard]] std::pair<int, int> builtRange() const;
    void fitEmbeddedHeight();
    void ensureTops();
    [[nodiscard]] int estimate() const;
    [[nodiscard]] int rowWidth() const;
    [[nodiscard]] std::size_t firstRowBelow(int y) const;
    [[nodiscard]] std::string focusedKey() const;
    void placeLive(std::size_t first, std::size_t last, const std::string& keep);
    void release(const std::string& key, LiveRow& row);
    QWidget* acquire(std::size_t index);
    bool measureLive();
    void restore(const std::optional<Anchor>& anchor);
    void applyScrollRange();
    void positionLive();
    bool moveFocus(QWidget* from, int step);
    // An embedded list's scrollToRow: makes the row and asks the owner to
    // scroll to it.
    bool revealRow(const std::string& key);
    QWidget* chainTabStops(const std::vector<std::pair<std::size_t, QWidget*>>& ordered, QWidget* previous);

    Delegate delegate_;
    std::vector<LazyRow> rows_;
    LazyRowIndex index_;
    std::vector<int> heights_;
    std::vector<int> tops_;
    bool topsDirty_ = true;
    std::unordered_map<std::string, LiveRow> live_;
    std::unordered_map<int, std::vector<QPointer<QWidget>>> pool_;
    std::unordered_map<std::string, Measure> measured_;
    std::int64_t measuredSum_ = 0;
    std::size_t measuredRows_ = 0;
    std::function<void(const std::string&)> focusMoved_;
    std::function<void(int, int)> reveal_;
    bool embedded_ = false;
    QWidget* tabAnchor_ = nullptr;
    int bandTop_ = 0;
    int bandBottom_ = 0;

    int spacing_ = 0;
    QMargins margins_;
    int overscan_ = 400;
    int estimatedHeight_ = 120;
    int lastWidth_ = -1;
    bool inLayout_ = false;
    bool remeasure_ = false;
    std::size_t made_ = 0;
    std::size_t bound_ = 0;
    std::size_t updated_ = 0;
};

}  // namespace vevu
