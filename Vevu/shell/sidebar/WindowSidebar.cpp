/*
 * Connects the model to a list of rows and turns clicks, arrow keys and menus back into model
 * changes. Changes to the listed data are gathered into one relist(), which computes all rows and
 * hands them to the list; changes that affect only how rows look just refill it. The list asks
 * back through make, fill, height, keepsWidget and widgetKind, and these must agree on which
 * widget class belongs to which row kind. Adding, editing and removing go to the organizer, which
 * is reached from the headers and, through requests_, from the menus.
 */
#include "Vevu/shell/sidebar/WindowSidebar.hpp"

#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/sidebar/CollapsedSections.hpp"
#include "Vevu/shell/sidebar/OrganizeSheets.hpp"
#include "Vevu/shell/sidebar/SectionTiles.hpp"
#include "Vevu/shell/sidebar/SharedInviteRow.hpp"
#include "Vevu/shell/sidebar/SidebarGroupHeader.hpp"
#include "Vevu/shell/sidebar/SidebarItemRow.hpp"
#include "Vevu/shell/sidebar/SyncFooter.hpp"
#include "kit/CallSoon.hpp"

namespace vevu {
namespace {

// The tiles' row insets: top 4, leading, bottom and trailing 8.
constexpr int tilesTop = 4;
constexpr int tilesSide = 8;

}  // namespace

WindowSidebar::WindowSidebar(AppModel& model, OrganizeSheets::SheetMaker makeSheet, QWidget* parent)
    : QWidget(parent),
      model_(model),
      list_(new SidebarList(*this, this)),
      footer_(new SyncFooter(model, this)),
      organizer_(new OrganizeSheets(model, *this, std::move(makeSheet))) {
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    setAccessibleName(QStringLiteral("Sidebar"));
    list_->setAccessibleName(QStringLiteral("Sections"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(list_, 1);
    column->addWidget(footer_);

    // These callbacks are handed to the brain and tag menus in menuFor, so a menu item reaches the
    // organizer without knowing the sidebar.
    requests_.edit = [this](OrganizeSheet sheet) { organizer_->setEditing(std::move(sheet)); };
    requests_.remove = [this](OrganizeRemoval removal) { organizer_->setRemoving(std::move(removal)); };
    list_->onStep = [this](int by) { step(by); };

    // The observed values below all feed sidebarRows or the busy state of an invitation, so any of
    // them may call for new rows.
    const auto later = [this](const auto&) { scheduleRelist(); };
    observations_.push_back(observeOnMain<std::vector<Brain>>(*this, model.brains, later));
    observations_.push_back(observeOnMain<std::vector<Tag>>(*this, model.tags, later));
    observations_.push_back(observeOnMain<std::vector<Note>>(*this, model.notes, later));
    observations_.push_back(observeOnMain<std::vector<VaultPerson>>(*this, model.people, later));
    observations_.push_back(observeOnMain<std::vector<SharedBrainContents>>(*this, model.sharedBrains, later));
    observations_.push_back(observeOnMain<std::vector<PendingSharedBrainInvite>>(*this, model.sharedInvites, later));
    observations_.push_back(observeOnMain<AppModel::Strings>(*this, model.sharedInviteBusy, later));
    observations_.push_back(observeOnMain<std::map<std::string, std::string>>(*this, model.sharedBrainNotes, later));
    observations_.push_back(observeOnMain<std::optional<std::string>>(*this, model.openSharedBrainId, later));
    observations_.push_back(observeOnMain<VaultSnapshot>(*this, model.remoteSnapshot, later));
    // The key and the shown section change no row, only what fill passes along: whether a key is
    // present for the headers, and which row is selected. Filling again is enough, without
    // computing the list.
    observations_.push_back(
        observeOnMain<std::optional<crypto::SymmetricKey>>(*this, model.dek, [this](const auto&) { list_->refill(); }));
    observations_.push_back(
        observeOnMain<WindowSection>(*this, model.windowSection, [this](const auto&) { list_->refill(); }));
    // Called directly and not scheduled, so the rows are there when the constructor ends.
    relist();
}

WindowSidebar::~WindowSidebar() = default;

SectionTiles* WindowSidebar::tiles() const { return tiles_.data(); }

QSize WindowSidebar::sizeHint() const { return {idealWidth, 600}; }

void WindowSidebar::toggleSection(SidebarGroup group) {
    // The setting is written first, because relist() reads the collapsed groups back from the
    // settings.
    CollapsedSections::toggleStored(model_.settings(), groupKey(group));
    relist();
}

// A store of the catalog changes several fields in a row: list once, after.
void WindowSidebar::scheduleRelist() {
    // One pending call covers all changes until it runs: brains, tags and notes replaced in one go
    // lead to one relist, not three.
    if (relistPending_) return;
    relistPending_ = true;
    callSoon(*this, [this] {
        // Cleared before listing, so that a change arriving during relist() can schedule another
        // run and is not lost.
        relistPending_ = false;
        relist();
    });
}

void WindowSidebar::relist() {
    const CollapsedSections collapsed = CollapsedSections::read(model_.settings());
    list_->setRows(sidebarRows(model_, collapsed, model_.runtime().clock().nowMillis()));
}

// These two kinds are the ones whose height is asked of a live widget in height(); the others have
// a fixed row height.
bool WindowSidebar::keepsWidget(SidebarRowKind kind) const {
    return kind == SidebarRowKind::tiles || kind == SidebarRowKind::invite;
}

// Rows that map to the same kind here can share a widget, so the mapping has to match the classes
// made in make() and the casts in fill(). A kind with its own widget class needs a case in all
// three.
SidebarRowKind WindowSidebar::widgetKind(SidebarRowKind kind) const {
    switch (kind) {
        case SidebarRowKind::tiles:
        case SidebarRowKind::header:
        case SidebarRowKind::invite: return kind;
        default: return SidebarRowKind::brain;  // every other row is a SidebarItemRow
    }
}

// Makes the widget and its callbacks only; the row's content arrives through fill(). The callbacks
// take the group or row as an argument instead of capturing `row`, so they stay right when the
// widget is filled with another row.
QWidget* WindowSidebar::make(const SidebarRow& row, QWidget* parent) {
    switch (row.kind) {
        case SidebarRowKind::tiles: {
            auto* holder = new QWidget(parent);
            auto* inset = new QVBoxLayout(holder);
            inset->setContentsMargins(tilesSide, tilesTop, tilesSide, tilesSide);
            // tiles_ is a QPointer, so it turns null by itself when the holder is deleted together
            // with the tiles.
            tiles_ = new SectionTiles(model_, holder);
            inset->addWidget(tiles_);
            return holder;
        }
        case SidebarRowKind::header: {
            auto* header = new SidebarGroupHeader(parent);
            header->onToggle = [this](SidebarGroup group) { toggleSection(group); };
            header->onAdd = [this](SidebarGroup group) {
                // Every group other than tags leads to the new brain sheet.
                organizer_->setEditing(group == SidebarGroup::tags ? OrganizeSheet::newTag()
                                                                   : OrganizeSheet::newBrain());
            };
            return header;
        }
        case SidebarRowKind::invite: return new SharedInviteRow(model_, parent);
        default: {
            auto* item = new SidebarItemRow(parent);
            item->onPick = [this](const SidebarRow& picked) { pick(picked); };
            item->onMenu = [this](const SidebarRow& asked, QPoint at) { showMenu(asked, at); };
            return item;
        }
    }
}

// The static casts rely on the widget having been made for a row of the same widgetKind; nothing
// checks this at run time.
void WindowSidebar::fill(QWidget& widget, const SidebarRow& row) {
    switch (row.kind) {
        case SidebarRowKind::tiles: return;
        case SidebarRowKind::header:
            static_cast<SidebarGroupHeader&>(widget).setRow(row, model_.dek->has_value());
            return;
        case SidebarRowKind::invite:
            // Busy invitations are looked up by the brain's id, not by the invitation's id that
            // makes up the row key.
            static_cast<SharedInviteRow&>(widget).setRow(
                row, row.invite && model_.sharedInviteBusy->contains(row.invite->brainId));
            return;
        // A row without a selection never equals the shown section, so "All People" or a brain can
        // be highlighted but a row that selects nothing cannot.
        default: static_cast<SidebarItemRow&>(widget).setRow(row, row.selection == model_.windowSection.get()); return;
    }
}

int WindowSidebar::height(const SidebarRow& row, QWidget* widget, int width) {
    switch (row.kind) {
        case SidebarRowKind::tiles:
            // The tiles get the width left between the side insets, and the insets above and below
            // are added to their height: at width 230 they are measured at 214, and 4 + 8 = 12 is
            // added. Until the tiles exist the height is 0.
            return tiles_ ? tilesTop + tiles_->heightForWidth(width - 2 * tilesSide) + tilesSide : 0;
        case SidebarRowKind::invite:
            // Without a widget to measure, the ordinary row height stands in.
            return widget != nullptr ? widget->heightForWidth(width) : SidebarItemRow::rowHeight;
        case SidebarRowKind::header: return SidebarGroupHeader::rowHeight;
        default: return SidebarItemRow::rowHeight;
    }
}

// The list takes the focus, so that the arrows go on from the row picked.
void WindowSidebar::pick(const SidebarRow& row) {
    list_->setFocus(Qt::MouseFocusReason);
    if (row.selection) model_.setWindowSection(*row.selection);
}

// Up and Down move the selection over the rows that carry a section.
void WindowSidebar::step(int by) {
    const auto& rows = list_->rows();
    const WindowSection& shown = model_.windowSection.get();
    const auto current = std::ranges::find_if(rows, [&](const SidebarRow& row) { return row.selection == shown; });
    // With no row for the shown section, the start lies just outside the list: -1 going down, so
    // that row 0 is tried first, or the row count going up, so that the last row is. The index is
    // signed because it may pass below 0.
    std::ptrdiff_t index =
        current == rows.end() ? (by > 0 ? -1 : static_cast<std::ptrdiff_t>(rows.size())) : current - rows.begin();
    for (index += by; index >= 0 && index < static_cast<std::ptrdiff_t>(rows.size()); index += by) {
        const SidebarRow& row = rows[static_cast<std::size_t>(index)];
        // Skips the tiles, headers and invitations. If no selectable row is left in that direction
        // the loop runs out and the selection stays where it is; it does not wrap around.
        if (!row.selection) continue;
        model_.setWindowSection(*row.selection);
        list_->scrollToRow(static_cast<std::size_t>(index));
        return;
    }
}

// The kind is tested as well as the mark, because shared brains and invitations carry a mark too
// but get no menu. The caller owns the menu, although the sidebar is its Qt parent, and may delete
// it earlier.
std::unique_ptr<QMenu> WindowSidebar::menuFor(const SidebarRow& row) {
    if (row.kind == SidebarRowKind::brain && row.mark) {
        auto menu = std::make_unique<QMenu>(this);
        fillBrainMenu(*menu, model_, *row.mark, requests_);
        return menu;
    }
    if (row.kind == SidebarRowKind::tag && row.tag) {
        auto menu = std::make_unique<QMenu>(this);
        fillTagMenu(*menu, model_, *row.tag, requests_);
        return menu;
    }
    return nullptr;
}

void WindowSidebar::showMenu(const SidebarRow& row, QPoint globalPosition) {
    std::unique_ptr<QMenu> menu = menuFor(row);
    if (!menu) return;
    // popup() returns while the menu is still open, so the unique_ptr must let go of it here;
    // otherwise the menu would be deleted at the end of this method. From then on Qt deletes it
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu.release()->popup(globalPosition);
}

}  // namespace vevu
