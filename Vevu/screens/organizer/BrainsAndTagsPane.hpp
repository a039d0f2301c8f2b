// The brains and tags pane of the settings window: the vault's brains and
// tags as two indented trees of row buttons, each tree followed by its new
// button ("New Brain", "New Tag"), the brains with the footer on what
// removing does, the tags with a line on where tags come from while there
// are none. A click on a row opens its editor; a row's menu edits it, nests
// a new one inside, makes a brain the default, removes it after asking, or,
// for what belongs to a shared brain, opens the web app. While the vault is
// locked the pane shows only that it is locked.
//
// The pane never writes the vault: the editors, the removal confirmation and
// "Make Default" go through the model's actions. It follows the model's
// brains, tags, notes, settings and key; any number of changes in one turn
// redraw it once, with the counts of every row from one pass over the notes,
// and the trees live in a lazy list, so thousands of rows cost only the
// ones in view. Up and Down move between the rows and buttons.
//
//   auto* pane = new BrainsAndTagsPane(model, defaultScreenSeams(model));
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/common/ScreenSeams.hpp"
#include "Vevu/screens/organizer/OrganizerRows.hpp"
#include "Vevu/shell/sidebar/OrganizeMenus.hpp"

class QMenu;

namespace vevu {

class AppModel;
class LazyCardList;
class LockedNotice;
class OrganizeSheets;

class BrainsAndTagsPane : public QWidget {
public:
    static constexpr int paneWidth = 520;
    static constexpr int paneHeight = 560;

    BrainsAndTagsPane(AppModel& model, ScreenSeams seams, QWidget* parent = nullptr);
    ~BrainsAndTagsPane() override;

    // The editor sheet and the removal waiting for its confirmation: set by
    // the rows, their menus and the new buttons, cleared when they close.
    [[nodiscard]] OrganizeSheets& sheets() const { return *sheets_; }
    [[nodiscard]] LazyCardList& list() const { return *list_; }
    [[nodiscard]] LockedNotice& lockedNotice() const { return *locked_; }
    [[nodiscard]] const OrganizerRows& rows() const { return rows_; }
    // The row menu that is open, if any.
    [[nodiscard]] QMenu* openMenu() const;

    // The keys of the list's rows other than brains and tags.
    static constexpr const char* newBrainKey = "new:brain";
    static constexpr const char* newTagKey = "new:tag";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class EntryKind { heading, item, newBrain, newTag, footer, emptyLine };
    struct Entry {
        EntryKind kind;
        const OrganizerRow* row = nullptr;  // items
        QString text;                       // headings, footer and empty line
    };

    void redraw();
    void relist();
    [[nodiscard]] QWidget* makeEntry(std::size_t index);
    void bindEntry(std::size_t index, QWidget& widget);
    void showMenu(const OrganizerRow& row, QPoint globalPosition);
    void closeMenuOfGoneRow();
    void step(const std::string& fromKey, int by);
    [[nodiscard]] static bool takesFocus(EntryKind kind);
    [[nodiscard]] OrganizerBrainRoles brainRoles() const;

    AppModel& model_;
    ScreenSeams seams_;
    OrganizeRequests requests_;
    LockedNotice* locked_;
    LazyCardList* list_;
    OrganizeSheets* sheets_;
    OrganizerRows rows_;
    std::vector<Entry> entries_;
    QPointer<QMenu> menu_;
    std::string menuKey_;
    ScreenRedraws redraws_;
};

}  // namespace vevu
