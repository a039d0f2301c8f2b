// One row of the window sidebar that opens something (a brain, a shared
// brain, a tag, all people, a person, the archive): its icon, its name,
// the markers after a shared brain's name, and its count, indented by its
// depth; drawn in the accent fill while its section is shown. It paints
// itself, so thousands of rows cost only the ones in view, and the list
// gives it a new row to show as it scrolls.
#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>
#include <vector>

#include "Vevu/shell/sidebar/SidebarRows.hpp"
#include "kit/AccessibleControl.hpp"

namespace vevu {

class SidebarItemRow : public QWidget, public AccessibleControl {
public:
    explicit SidebarItemRow(QWidget* parent = nullptr);

    void setRow(const SidebarRow& row, bool selected);
    [[nodiscard]] const SidebarRow& row() const noexcept { return row_; }
    [[nodiscard]] bool selected() const noexcept { return selected_; }
    // Whether the count is drawn (an invitation's name line has none).
    void setShowsBadge(bool shows);

    // A press picks the row; a context-menu request asks for the row's menu.
    std::function<void(const SidebarRow&)> onPick;
    std::function<void(const SidebarRow&, QPoint globalPosition)> onMenu;

    // Where the name starts: 8 points in, 14 more per level of depth.
    [[nodiscard]] static qreal leadingInset(std::size_t depth);
    static constexpr int rowHeight = 28;
    static constexpr qreal iconSize = 18;
    static constexpr qreal depthIndent = 14;

    [[nodiscard]] QSize sizeHint() const override { return {200, rowHeight}; }
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paintIcon(QPainter& painter, const QRectF& square, const QColor& ink) const;
    qreal paintMarkers(QPainter& painter, qreal x, qreal centerY);

    SidebarRow row_;
    bool selected_ = false;
    bool showsBadge_ = true;
    // Where each marker was last drawn, for its help text.
    std::vector<QRectF> markerRects_;
};

}  // namespace vevu
