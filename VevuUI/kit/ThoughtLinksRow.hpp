// A thought's tags and people as a wrapping line of chips, and, when the
// thought may be edited, two buttons that open the person picker and the tag
// picker in a popover. A chip opens its tag or person; the small cross
// beside it unlinks it, unless the thought's text mentions the item, which
// the chip's tool tip explains. Nothing here changes the vault: every act
// goes to the owner's Actions, which run through callSoon (kit/CallSoon.hpp)
// and so may rebuild or destroy this row, its open popover included.
//
// The owner hands in new links with setLinks whenever they change; the open
// picker keeps its typed query. At most one picker is open (`picking`).
// Not editable and with no link that resolves, the row hides itself and
// takes no room.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalog/ThoughtPickers.hpp"
#include "kit/ThoughtPickerKind.hpp"
#include "model/Tag.hpp"
#include "people/VaultPerson.hpp"

namespace vevu {

class FlowLayout;
class Popover;
class SymbolButton;
class ThoughtPickerList;
class TokenChip;

// What a thought links to, and what the row may offer.
struct ThoughtLinks {
    std::vector<std::string> tagIds;     // linked tags, in link order
    std::vector<std::string> personIds;  // linked people, in link order
    std::vector<Tag> tagPool;            // the tags the tag picker offers
    // The tags chips and paths are resolved in; the pool when absent.
    std::optional<std::vector<Tag>> chipTags;
    std::vector<VaultPerson> people;        // chips and the person picker
    std::unordered_set<std::string> typed;  // tag and person ids the text mentions
    // Tag usage for the tag picker's order; called only while the tag picker
    // is built or refreshed.
    std::function<TagUsage()> usage;
    bool editable = false;
};

class ThoughtLinksRow : public QWidget {
public:
    struct Actions {
        std::function<void(const Tag&)> openTag;
        std::function<void(const VaultPerson&)> openPerson;
        std::function<void(const std::string& tagId, bool on)> toggleTag;
        std::function<void(const std::string& personId, bool on)> togglePerson;
        std::function<void(const std::string& typed)> createTag;
        std::function<void(const std::string& typed)> createPerson;
    };

    static constexpr double spacing = 6;
    static constexpr int chipSpacing = 2;
    static constexpr QSize crossFrame{28, 28};
    static constexpr QSize addButtonFrame{28, 26};
    static constexpr QSize pickerSize{280, 320};

    ThoughtLinksRow(ThoughtLinks links, Actions actions, QWidget* parent = nullptr);
    ~ThoughtLinksRow() override;
    ThoughtLinksRow(const ThoughtLinksRow&) = delete;
    ThoughtLinksRow& operator=(const ThoughtLinksRow&) = delete;

    void setLinks(ThoughtLinks links);
    [[nodiscard]] const ThoughtLinks& links() const { return links_; }

    [[nodiscard]] Actions& actions() { return actions_; }
    void setActions(Actions actions) { actions_ = std::move(actions); }

    // Which picker is open. Setting another kind closes the open one first;
    // none closes it. Ignored while the row is not editable.
    [[nodiscard]] std::optional<ThoughtPickerKind> picking() const { return picking_; }
    void setPicking(std::optional<ThoughtPickerKind> kind);

    // What the row shows, in order.
    [[nodiscard]] std::vector<TokenChip*> chips() const;
    // The cross beside a chip; null when the chip has none.
    [[nodiscard]] SymbolButton* crossOf(const TokenChip& chip) const;
    // Null while the row is not editable.
    [[nodiscard]] SymbolButton* addButton(ThoughtPickerKind kind) const;
    [[nodiscard]] Popover* popover() const { return popover_; }
    [[nodiscard]] ThoughtPickerList* picker() const;

private:
    struct ChipGroup {
        QWidget* group;
        TokenChip* chip;
        SymbolButton* cross;
    };

    void rebuild();
    void clearChips();
    // Hides the row when it has nothing to show, and shows it again once
    // it has, unless its owner hid it.
    void showOrHide(bool shown);
    [[nodiscard]] ChipGroup tagChip(const Tag& tag, const QString& path);
    [[nodiscard]] ChipGroup personChip(const VaultPerson& person);
    [[nodiscard]] ChipGroup chipGroup(std::unique_ptr<TokenChip> chip, bool typed, const QString& crossName,
                                      std::function<void()> open, std::function<void()> remove);
    [[nodiscard]] const std::vector<Tag>& chipTags() const;
    [[nodiscard]] bool isTyped(const std::string& id) const;
    [[nodiscard]] QWidget* makePicker(ThoughtPickerKind kind);
    void refreshPicker();
    void closePopover();

    ThoughtLinks links_;
    Actions actions_;
    FlowLayout* flow_;
    std::unordered_set<std::string> typedIds_;  // canonical forms of links_.typed
    std::vector<ChipGroup> groups_;
    SymbolButton* addPerson_ = nullptr;
    SymbolButton* addTag_ = nullptr;
    std::optional<ThoughtPickerKind> picking_;
    Popover* popover_ = nullptr;
    bool hiddenForNoLinks_ = false;
};

}  // namespace vevu
