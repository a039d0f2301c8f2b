// The window sidebar's scrolling list. It knows every row's height but
// builds widgets only for the rows in view and a screen's height around
// them: as the list scrolls, rows that leave give their widgets back to a
// pool from which rows that come in take theirs. A row whose key stays
// keeps its widget across a new list of rows, so a pressed button or an
// open menu survives a model change. Rows of the kinds the views keep
// (the tiles, invitations) hold their widgets while they are listed.
#pragma once

#include <QAbstractScrollArea>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Vevu/shell/sidebar/SidebarRows.hpp"

namespace vevu {

// Makes and fills the widgets of the rows.
class SidebarRowViews {
public:
    virtual ~SidebarRowViews() = default;
    // A new widget for rows of the row's kind, a child of `parent`.
    [[nodiscard]] virtual QWidget* make(const SidebarRow& row, QWidget* parent) = 0;
    // Shows the row in a widget made for its kind.
    virtual void fill(QWidget& widget, const SidebarRow& row) = 0;
    // The row's height at the width (the widget given, filled, for kinds
    // whose height follows their content; null for the others).
    [[nodiscard]] virtual int height(const SidebarRow& row, QWidget* widget, int width) = 0;
    // Whether rows of the kind keep their widget while listed.
    [[nodiscard]] virtual bool keepsWidget(SidebarRowKind kind) const = 0;
    // The kind whose widgets rows of this kind share (one widget class for
    // several kinds).
    [[nodiscard]] virtual SidebarRowKind widgetKind(SidebarRowKind kind) const = 0;
};

class SidebarList : public QAbstractScrollArea {
public:
    explicit SidebarList(SidebarRowViews& views, QWidget* parent = nullptr);

    void setRows(std::vector<SidebarRow> rows);
    [[nodiscard]] const std::vector<SidebarRow>& rows() const noexcept { return rows_; }
    // Fills every built widget again from its row (a selection change).
    void refill();

    // The widget of the row with this key, when it is built and bound.
    [[nodiscard]] QWidget* widgetFor(const std::string& key) const;
    // The top of the row in the list's content, and its height.
    [[nodiscard]] int rowTop(std::size_t index) const { return tops_.at(index); }
    [[nodiscard]] int contentHeight() const noexcept { return tops_.empty() ? 0 : tops_.back(); }
    // Scrolls the least needed to show the row.
    void scrollToRow(std::size_t index);

    // Every row widget made so far, and those bound to rows now.
    [[nodiscard]] std::size_t widgetsMade() const noexcept { return made_; }
    [[nodiscard]] std::size_t widgetsBound() const noexcept { return live_.size(); }

    // Up and Down with the list focused: the step asked for.
    std::function<void(int step)> onStep;

    // Space kept above rows of a kind: between groups, before the archive.
    [[nodiscard]] static int gapAbove(SidebarRowKind kind);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Bound {
        QWidget* widget;
        SidebarRowKind kind;
    };

    void measure();
    void bind();
    [[nodiscard]] QWidget* widgetForRow(const SidebarRow& row);
    void release(const std::string& key, Bound bound);
    [[nodiscard]] std::pair<std::size_t, std::size_t> rangeInView() const;

    SidebarRowViews& views_;
    std::vector<SidebarRow> rows_;
    std::vector<int> tops_;  // one more than rows: the last is the content's height
    std::unordered_map<std::string, Bound> live_;
    std::map<SidebarRowKind, std::vector<QWidget*>> pool_;
    std::size_t made_ = 0;
};

}  // namespace vevu
