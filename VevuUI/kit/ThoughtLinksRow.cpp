/*
 * Shows a set of links as chips and passes linking, unlinking and creating on to callbacks. New
 * links replace links_ as a whole; rebuild then discards the old chips and makes fresh ones from
 * it, while the two add buttons and an open picker live on as long as the row stays editable. Ids
 * are compared in canonical form. popover_ and picking_ are kept in step by setPicking,
 * closePopover and the popover's closed signal.
 */
#include "kit/ThoughtLinksRow.hpp"

#include <QHBoxLayout>

#include <unordered_map>

#include "catalog/MentionCatalog.hpp"
#include "kit/CallSoon.hpp"
#include "kit/FlowLayout.hpp"
#include "kit/PeoplePickerList.hpp"
#include "kit/PickerRow.hpp"
#include "kit/PlainText.hpp"
#include "kit/Popover.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TagPickerList.hpp"
#include "kit/ThoughtPickerIcon.hpp"
#include "kit/TokenChip.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

namespace {

// The first item of each canonical id, by position in the list.
template <class Item>
std::unordered_map<std::string, std::size_t> firstById(const std::vector<Item>& items) {
    std::unordered_map<std::string, std::size_t> first;
    first.reserve(items.size());
    // try_emplace leaves an entry that is already there alone, so of two items with the same
    // canonical id the earlier wins: ids a, b, a give a at 0 and b at 1.
    for (std::size_t i = 0; i < items.size(); ++i) first.try_emplace(canonicalText(items[i].id), i);
    return first;
}

// The items the ids name, in id order; ids that name none are skipped.
template <class Item>
std::vector<std::size_t> resolved(const std::vector<std::string>& ids, const std::vector<Item>& items) {
    // The result holds positions in items, good only until that list changes. An id listed twice
    // is found twice: ids b, x, b over items a, b give 1, 1.
    const std::unordered_map<std::string, std::size_t> first = firstById(items);
    std::vector<std::size_t> found;
    for (const std::string& id : ids) {
        const auto hit = first.find(canonicalText(id));
        if (hit != first.end()) found.push_back(hit->second);
    }
    return found;
}

}  // namespace

ThoughtLinksRow::ThoughtLinksRow(ThoughtLinks links, Actions actions, QWidget* parent)
    : QWidget(parent), links_(std::move(links)), actions_(std::move(actions)), flow_(new FlowLayout(spacing, this)) {
    flow_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

ThoughtLinksRow::~ThoughtLinksRow() {
    // The popover is a window of its own: close it without telling this
    // half-destroyed row.
    if (popover_ != nullptr) {
        popover_->disconnect(this);
        delete popover_;
    }
}

void ThoughtLinksRow::setLinks(ThoughtLinks links) {
    links_ = std::move(links);
    // The chips and buttons come first, then the picker follows: it is closed when the links can
    // no longer be edited, otherwise it takes the new values in place.
    rebuild();
    if (!links_.editable) {
        setPicking(std::nullopt);
    } else {
        refreshPicker();
    }
}

const std::vector<Tag>& ThoughtLinksRow::chipTags() const {
    return links_.chipTags ? *links_.chipTags : links_.tagPool;
}

void ThoughtLinksRow::clearChips() {
    for (const ChipGroup& group : groups_) {
        // One of the group's own buttons may have led here, so deleteLater keeps it alive until
        // the event loop runs; taking it out of the layout and hiding it makes it vanish at once.
        flow_->removeWidget(group.group);
        group.group->hide();
        group.group->deleteLater();
    }
    groups_.clear();
}

bool ThoughtLinksRow::isTyped(const std::string& id) const { return typedIds_.contains(canonicalText(id)); }

void ThoughtLinksRow::rebuild() {
    clearChips();
    typedIds_.clear();
    // Must be filled before the chips are made, because isTyped decides which of them get a cross.
    for (const std::string& id : links_.typed) typedIds_.insert(canonicalText(id));
    // The buttons are taken out and added again further down so that they stand after the new
    // chips. They stay the same widgets, since an open popover may be anchored to one.
    if (addPerson_ != nullptr) flow_->removeWidget(addPerson_);
    if (addTag_ != nullptr) flow_->removeWidget(addTag_);

    const std::vector<Tag>& tags = chipTags();
    const std::vector<std::size_t> tagChips = resolved(links_.tagIds, tags);
    const std::vector<std::size_t> personChips = resolved(links_.personIds, links_.people);
    if (!tagChips.empty()) {
        // Paths are worked out over all of tags, not just the linked ones, and read below by a
        // tag's position in that list, so there must be one path per tag in the same order.
        const std::vector<std::string> paths = MentionCatalog::capturePaths(MentionCatalog::nodes(tags));
        for (const std::size_t index : tagChips) {
            groups_.push_back(tagChip(tags[index], QString::fromStdString(paths[index])));
        }
    }
    for (const std::size_t index : personChips) groups_.push_back(personChip(links_.people[index]));
    for (const ChipGroup& group : groups_) flow_->addWidget(group.group);

    if (links_.editable) {
        if (addPerson_ == nullptr) {
            addPerson_ = new SymbolButton(
                new ThoughtPickerIcon(ThoughtPickerKind::person), addButtonFrame, QStringLiteral("Add a person"),
                [this] { setPicking(ThoughtPickerKind::person); }, this);
            addTag_ = new SymbolButton(
                new ThoughtPickerIcon(ThoughtPickerKind::tag), addButtonFrame, QStringLiteral("Add a tag"),
                [this] { setPicking(ThoughtPickerKind::tag); }, this);
        }
        flow_->addWidget(addPerson_);
        flow_->addWidget(addTag_);
    } else if (addPerson_ != nullptr) {
        for (SymbolButton* button : {addPerson_, addTag_}) {
            button->hide();
            button->deleteLater();
        }
        addPerson_ = nullptr;
        addTag_ = nullptr;
    }
    showOrHide(links_.editable || !groups_.empty());
    updateGeometry();
}

void ThoughtLinksRow::showOrHide(bool shown) {
    if (!shown) {
        // The flag marks a hide done here. A row its owner hid while it had links leaves the flag
        // false, so a later rebuild with links doesn't show it.
        hiddenForNoLinks_ = true;
        hide();
    } else if (hiddenForNoLinks_) {
        hiddenForNoLinks_ = false;
        // A row without a parent would become a window of its own; its owner
        // shows it.
        if (parentWidget() != nullptr) show();
    }
}

ThoughtLinksRow::ChipGroup ThoughtLinksRow::tagChip(const Tag& tag, const QString& path) {
    return chipGroup(
        TokenChip::forTag(path, false), isTyped(tag.id),
        QStringLiteral("Remove tag ") + QString::fromStdString(tag.name),
        [this, tag] {
            // The callback is looked up at the click, so setActions reaches chips already made,
            // and copied first, because the call may replace actions_ or destroy the row while it
            // runs. The tag is captured by value, since links_ may be replaced meanwhile.
            const auto open = actions_.openTag;
            if (open) open(tag);
        },
        [this, id = tag.id] {
            const auto toggle = actions_.toggleTag;
            if (toggle) toggle(id, false);
        });
}

ThoughtLinksRow::ChipGroup ThoughtLinksRow::personChip(const VaultPerson& person) {
    return chipGroup(
        TokenChip::forPerson(QString::fromStdString(person.name), false), isTyped(person.id),
        QStringLiteral("Remove ") + QString::fromStdString(person.name),
        [this, person] {
            const auto open = actions_.openPerson;
            if (open) open(person);
        },
        [this, id = person.id] {
            const auto toggle = actions_.togglePerson;
            if (toggle) toggle(id, false);
        });
}

// The group owns the chip and the cross as their Qt parent and is itself a child of the row; the
// pointers in ChipGroup own nothing.
ThoughtLinksRow::ChipGroup ThoughtLinksRow::chipGroup(std::unique_ptr<TokenChip> made, bool typed,
                                                      const QString& crossName, std::function<void()> open,
                                                      std::function<void()> remove) {
    auto* group = new QWidget(this);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(chipSpacing);
    TokenChip* chip = made.release();
    // Opening may rebuild the row and with it this chip, so the call is handed to callSoon rather
    // than made directly.
    chip->setAction([this, open = std::move(open)] { callSoon(*this, open); });
    const QString note = typed ? PickerRow::typedNote : QString();
    setPlainToolTip(*chip, note);
    chip->setAccessibleDescription(note);
    row->addWidget(chip);
    SymbolButton* cross = nullptr;
    if (links_.editable && !typed) {
        cross =
            new SymbolButton(new SymbolView(QStringLiteral("xmark.circle.fill"), TextStyle::body, ColorRole::secondary),
                             crossFrame, crossName, std::move(remove));
        row->addWidget(cross);
    }
    return {group, chip, cross};
}

std::vector<TokenChip*> ThoughtLinksRow::chips() const {
    std::vector<TokenChip*> shown;
    shown.reserve(groups_.size());
    for (const ChipGroup& group : groups_) shown.push_back(group.chip);
    return shown;
}

SymbolButton* ThoughtLinksRow::crossOf(const TokenChip& chip) const {
    for (const ChipGroup& group : groups_) {
        if (group.chip == &chip) return group.cross;
    }
    return nullptr;
}

SymbolButton* ThoughtLinksRow::addButton(ThoughtPickerKind kind) const {
    return kind == ThoughtPickerKind::person ? addPerson_ : addTag_;
}

ThoughtPickerList* ThoughtLinksRow::picker() const {
    return popover_ != nullptr ? dynamic_cast<ThoughtPickerList*>(popover_->content()) : nullptr;
}

void ThoughtLinksRow::setPicking(std::optional<ThoughtPickerKind> kind) {
    if (!links_.editable) kind.reset();
    // Asking for the kind already open does nothing, so its typed query survives. The popover test
    // makes sure that picking_ and popover_ agree before the call is skipped.
    if (kind == picking_ && (popover_ != nullptr) == kind.has_value()) return;
    closePopover();
    // Set after closePopover, which clears it.
    picking_ = kind;
    if (!kind) return;
    popover_ = new Popover(this);
    popover_->setContent(makePicker(*kind), pickerSize);
    // Handles a close that closePopover didn't start. The popover is still sending its signal,
    // hence deleteLater; one that is no longer the current popover is ignored.
    connect(popover_, &Popover::closed, this, [this, shown = popover_] {
        if (shown != popover_) return;
        popover_ = nullptr;
        picking_.reset();
        shown->deleteLater();
    });
    // The button exists: a kind gets this far only while the row is editable, and rebuild has then
    // made both buttons.
    popover_->open(*addButton(*kind));
}

void ThoughtLinksRow::closePopover() {
    if (popover_ == nullptr) return;
    // popover_ is cleared and the closed handler disconnected before close, so nothing that runs
    // during the close handles the popover a second time.
    Popover* shown = std::exchange(popover_, nullptr);
    shown->disconnect(this);
    shown->close();
    shown->deleteLater();
    picking_.reset();
}

QWidget* ThoughtLinksRow::makePicker(ThoughtPickerKind kind) {
    if (kind == ThoughtPickerKind::person) {
        return new PeoplePickerList(
            links_.people, links_.personIds, links_.typed,
            [this](const std::string& id, bool on) {
                const auto toggle = actions_.togglePerson;
                if (toggle) toggle(id, on);
            },
            [this](const std::string& name) {
                const auto create = actions_.createPerson;
                if (create) create(name);
            });
    }
    return new TagPickerList(
        links_.tagPool, chipTags(), links_.tagIds, links_.typed, links_.usage ? links_.usage() : TagUsage{},
        [this](const std::string& id, bool on) {
            const auto toggle = actions_.toggleTag;
            if (toggle) toggle(id, on);
        },
        [this](const std::string& text) {
            const auto create = actions_.createTag;
            if (create) create(text);
        });
}

void ThoughtLinksRow::refreshPicker() {
    // With no picker open, picker() is null, both casts give null and nothing happens.
    if (auto* people = dynamic_cast<PeoplePickerList*>(picker())) {
        people->setValues(links_.people, links_.personIds, links_.typed);
    } else if (auto* tags = dynamic_cast<TagPickerList*>(picker())) {
        tags->setValues(links_.tagPool, chipTags(), links_.tagIds, links_.typed,
                        links_.usage ? links_.usage() : TagUsage{});
    }
}

}  // namespace vevu
