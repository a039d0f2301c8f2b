// The main window's content while the vault is open: the sidebar of
// sections beside the main columns in a splitter, the window's toolbar with
// the search field, and the rules that tie the columns, the search and
// focus mode to the model's window state:
//
// - the search field shows the model's search text and writes the user's
//   edits to it; a raised search focus request focuses it;
// - focus mode hides the sidebar and, when it ends, gives back whatever the
//   user had before (shown or hidden by the toolbar's control or by
//   dragging the splitter shut);
// - typing a search ends focus mode;
// - a new section ends focus mode, empties the search and, for Todos,
//   closes an open await (an open todo stays).
//
// The only state of its own is the sidebar's visibility and what it was
// before focus mode; the rest is the model's. The rules run for changes
// only, never for the model's values at construction; content built while
// focus mode is on starts with the sidebar hidden, and leaving focus mode
// then shows both columns.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "Vevu/model/state/WindowSection.hpp"
#include "Vevu/shell/sidebar/OrganizeSheets.hpp"
#include "kit/ObserveOnMain.hpp"

class QMainWindow;
class QSplitter;

namespace vevu {

class AppModel;
class WindowToolbar;

class WindowSplit final : public QWidget {
    Q_OBJECT
public:
    // Both columns, or the detail column alone (the sidebar hidden).
    enum class Columns { all, detailOnly };

    static constexpr int sidebarMinimumWidth = 190;
    static constexpr int sidebarIdealWidth = 230;
    static constexpr int sidebarMaximumWidth = 320;

    // Adds its toolbar to `host` and takes it away again when it goes.
    // `makeColumns` builds the detail column; empty shows a placeholder.
    // `makeSheet` makes the sidebar's brain and tag sheets.
    WindowSplit(AppModel& model, QMainWindow& host, const std::function<QWidget*()>& makeColumns,
                OrganizeSheets::SheetMaker makeSheet = {}, QWidget* parent = nullptr);
    ~WindowSplit() override;
    WindowSplit(const WindowSplit&) = delete;
    WindowSplit& operator=(const WindowSplit&) = delete;

    [[nodiscard]] Columns columns() const noexcept { return columns_; }
    // What the sidebar control does: shows or hides the sidebar.
    void setColumns(Columns columns);

    [[nodiscard]] QSplitter& splitter() const noexcept { return *splitter_; }
    [[nodiscard]] QWidget& sidebar() const noexcept { return *sidebar_; }
    [[nodiscard]] QWidget& detail() const noexcept { return *detail_; }
    [[nodiscard]] WindowToolbar& toolbar() const noexcept { return *toolbar_; }

    // The rules, each run when its model value changes.
    void searchFocusRequested();
    void windowFocusChanged(bool focus);
    void searchQueryChanged(const std::string& query);
    void windowSectionChanged(const WindowSection& section);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void observeModel();
    // Lays the splitter out as `columns_` says.
    void applyColumns();
    // The user dragged the splitter: shut, or open at a new width.
    void followSplitter();
    void labelSidebarControl();

    AppModel& model_;
    QSplitter* splitter_ = nullptr;
    QWidget* sidebar_ = nullptr;
    QWidget* detail_ = nullptr;
    // Owned by the window it sits in, which may delete it first.
    QPointer<WindowToolbar> toolbar_;
    Columns columns_ = Columns::all;
    Columns columnsBeforeFocus_ = Columns::all;
    // The width the sidebar opens at again.
    int sidebarWidth_ = sidebarIdealWidth;
    bool laidOut_ = false;
    // Last: cut before the widgets go.
    std::vector<Observation> observations_;
};

}  // namespace vevu
