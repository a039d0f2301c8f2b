// The main window's sidebar: the section tiles, the brains, the shared
// brains with their invitations, the tags, the people named in notes and
// the archive, each group collapsible (kept in the settings), with the
// New Brain and New Tag buttons, the brain and tag menus, and the sync
// footer. Picking a row shows its section; the rows follow the model.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/shell/sidebar/OrganizeMenus.hpp"
#include "Vevu/shell/sidebar/OrganizeSheets.hpp"
#include "Vevu/shell/sidebar/SidebarList.hpp"
#include "Vevu/shell/sidebar/SidebarRows.hpp"
#include "kit/ObserveOnMain.hpp"

class QMenu;

namespace vevu {

class AppModel;
class SectionTiles;
class SyncFooter;

class WindowSidebar : public QWidget, private SidebarRowViews {
public:
    // `makeSheet` makes its brain and tag sheets (empty: the plain sheet).
    explicit WindowSidebar(AppModel& model, OrganizeSheets::SheetMaker makeSheet = {}, QWidget* parent = nullptr);
    ~WindowSidebar() override;

    // Collapses an expanded group or expands a collapsed one, in the
    // settings, and lists the rows again.
    void toggleSection(SidebarGroup group);

    // The row's context menu (brains and tags; none for the others), made
    // afresh: the list shows it on a right click, tests trigger its items.
    [[nodiscard]] std::unique_ptr<QMenu> menuFor(const SidebarRow& row);

    [[nodiscard]] SidebarList& list() const noexcept { return *list_; }
    [[nodiscard]] SyncFooter& footer() const noexcept { return *footer_; }
    [[nodiscard]] OrganizeSheets& organizer() const noexcept { return *organizer_; }
    // The tiles, once their row was built (it is kept while listed).
    [[nodiscard]] SectionTiles* tiles() const;

    static constexpr int minimumWidth = 190;
    static constexpr int idealWidth = 230;
    static constexpr int maximumWidth = 320;
    [[nodiscard]] QSize sizeHint() const override;

private:
    // SidebarRowViews
    [[nodiscard]] QWidget* make(const SidebarRow& row, QWidget* parent) override;
    void fill(QWidget& widget, const SidebarRow& row) override;
    [[nodiscard]] int height(const SidebarRow& row, QWidget* widget, int width) override;
    [[nodiscard]] bool keepsWidget(SidebarRowKind kind) const override;
    [[nodiscard]] SidebarRowKind widgetKind(SidebarRowKind kind) const override;

    void relist();
    void scheduleRelist();
    void pick(const SidebarRow& row);
    void step(int by);
    void showMenu(const SidebarRow& row, QPoint globalPosition);

    AppModel& model_;
    SidebarList* list_;
    SyncFooter* footer_;
    OrganizeSheets* organizer_;
    QPointer<SectionTiles> tiles_;
    OrganizeRequests requests_;
    bool relistPending_ = false;
    std::vector<Observation> observations_;
};

}  // namespace vevu
