/*
 * Shows the brains and tags as one flat list and opens the editors, menus and removal prompts for
 * them. A change in the model leads to redraw, which rebuilds rows_ and then has relist derive
 * entries_ and the list's own rows from it. The list calls back with an index to make or bind a
 * widget, so entries_ and the list's rows must stay in the same order. Entries point into rows_,
 * so rows_ must not be replaced without a relist after it. Clicks, menus and new buttons all end
 * in the one OrganizeSheets.
 */
#include "Vevu/screens/organizer/BrainsAndTagsPane.hpp"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/EmptyLine.hpp"
#include "Vevu/screens/common/LockedNotice.hpp"
#include "Vevu/screens/common/SectionHeading.hpp"
#include "Vevu/screens/organizer/OrganizerEditors.hpp"
#include "Vevu/screens/organizer/OrganizerRowButton.hpp"
#include "Vevu/shell/sidebar/OrganizeSheets.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/LazyCardList.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TextLabel.hpp"
#include "model/VevuIds.hpp"

namespace vevu {
namespace {

const QString lockedSentence = QStringLiteral("Unlock Vevu to edit your brains and tags.");
const QString brainsFooter = QStringLiteral("Removing a brain moves its vevus to Inbox.");
const QString noTags = QStringLiteral("Add #tags while you vevu, or create one here.");

constexpr int listSpacing = 2;
// The footer and the line on tags start where the rows' marks do.
const QMargins noteInsets(8, 0, 8, 4);
constexpr int listMargin = 12;

// Changes whenever what the row shows changes (its label, mark and place).
[[nodiscard]] std::uint64_t revisionOf(const OrganizerRow& row) {
    // The result depends on the order of the mixing, so a value moving from one field to another
    // still changes it. A field the row button starts to paint has to be mixed in here as well, or
    // a change to it alone leaves the revision as it was.
    std::size_t seed = std::hash<std::string>{}(organizerRowLabel(row));
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::string>{}(row.name()));
    mix(row.depth);
    mix(row.shared ? 1 : 0);
    if (row.brain) {
        mix(std::hash<std::string>{}(row.brain->color));
        mix(std::hash<std::string>{}(row.brain->emoji.value_or(std::string())));
    }
    return seed;
}

}  // namespace

// Members are set up in the order the class declares them. The seams parameter is moved from
// first, so the editors take openAddress from the member seams_. The redraws come last, when the
// list and the sheets they work on exist.
BrainsAndTagsPane::BrainsAndTagsPane(AppModel& model, ScreenSeams seams, QWidget* parent)
    : QWidget(parent),
      model_(model),
      seams_(std::move(seams)),
      locked_(new LockedNotice(lockedSentence, this)),
      list_(new LazyCardList(
          LazyCardList::Delegate{.make = [this](std::size_t index) { return makeEntry(index); },
                                 .bind = [this](std::size_t index, QWidget& widget) { bindEntry(index, widget); },
                                 .revision = {}},
          this)),
      sheets_(new OrganizeSheets(model, *this, organizerEditors(model, seams_.openAddress))),
      redraws_(*this, [this] { redraw(); }) {
    setAccessibleName(QStringLiteral("Brains & Tags"));
    setFixedSize(paneWidth, paneHeight);
    vevuCanvas(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(locked_);
    column->addWidget(list_);
    list_->setSpacing(listSpacing);
    list_->setMargins(QMargins(listMargin, listMargin, listMargin, listMargin));
    list_->setEstimatedRowHeight(32);
    list_->setFrameShape(QFrame::NoFrame);

    // The row menus are handed these requests, so a choice in a menu reaches the same sheets as a
    // click on a row or a new button.
    requests_.edit = [this](OrganizeSheet sheet) { sheets_->setEditing(std::move(sheet)); };
    requests_.remove = [this](OrganizeRemoval removal) { sheets_->setRemoving(std::move(removal)); };
    requests_.openAddress = seams_.openAddress;

    // These are the values redraw reads: the key decides whether anything is listed, the notes
    // feed the counts, and the snapshot's settings name the inbox. A new source read there needs a
    // follow here, or the pane goes stale.
    redraws_.follow(model_.dek);
    redraws_.follow(model_.brains);
    redraws_.follow(model_.tags);
    redraws_.follow(model_.notes);
    redraws_.follow(model_.remoteSnapshot);
    redraws_.redrawNow();
}

BrainsAndTagsPane::~BrainsAndTagsPane() {
    // The menu is a child widget, so without this it would be deleted by the base class only after
    // this class's members, such as requests_, are gone.
    if (menu_) delete menu_.data();
}

// A menu that deletes itself on close does so later, from the event loop, so menu_ may still point
// at one already closed. The visibility test keeps that one from counting as open.
QMenu* BrainsAndTagsPane::openMenu() const { return menu_ && menu_->isVisible() ? menu_.data() : nullptr; }

OrganizerBrainRoles BrainsAndTagsPane::brainRoles() const {
    // A vault whose settings name no inbox falls back to the fixed inbox id.
    const auto& inbox = model_.remoteSnapshot->settings.inboxBrainId;
    return {inbox ? *inbox : std::string(VevuIds::inboxBrain), model_.defaultBrainId()};
}

void BrainsAndTagsPane::redraw() {
    const bool locked = !model_.dek->has_value();
    locked_->setVisible(locked);
    list_->setVisible(!locked);
    if (locked) {
        // Locking drops the rows as well as hiding the list, so relist below hands over an empty
        // list and no names stay behind in it. An open menu is closed because it acts on one of
        // those rows.
        rows_ = {};
        if (menu_) menu_->close();
    } else {
        rows_ =
            organizerRows(model_.brains.get(), model_.tags.get(), organizerCounts(model_.notes.get()), brainRoles());
        closeMenuOfGoneRow();
    }
    relist();
}

void BrainsAndTagsPane::relist() {
    // After redraw has replaced rows_, the old entries point at rows that no longer exist, so they
    // are cleared before anything else.
    entries_.clear();
    std::vector<LazyRow> lazy;
    const auto add = [&](std::string key, std::uint64_t revision, Entry entry) {
        lazy.push_back(LazyRow{std::move(key), revision, static_cast<int>(entry.kind)});
        entries_.push_back(std::move(entry));
    };
    if (model_.dek->has_value()) {
        add("heading:brains", 0, {EntryKind::heading, nullptr, QStringLiteral("Brains")});
        // The key identifies the row and the revision tells whether its content differs. Headings,
        // footers and buttons have fixed texts, so their revision stays 0.
        for (const OrganizerRow& row : rows_.brains) add(row.key, revisionOf(row), {EntryKind::item, &row, {}});
        add(newBrainKey, 0, {EntryKind::newBrain, nullptr, {}});
        add("footer:brains", 0, {EntryKind::footer, nullptr, brainsFooter});
        add("heading:tags", 0, {EntryKind::heading, nullptr, QStringLiteral("Tags")});
        if (rows_.tags.empty()) add("empty:tags", 0, {EntryKind::emptyLine, nullptr, noTags});
        for (const OrganizerRow& row : rows_.tags) add(row.key, revisionOf(row), {EntryKind::item, &row, {}});
        add(newTagKey, 0, {EntryKind::newTag, nullptr, {}});
    }
    // Comes after entries_ is complete, because the list's callbacks look entries up by index.
    list_->setRows(std::move(lazy));
}

QWidget* BrainsAndTagsPane::makeEntry(std::size_t index) {
    QWidget* made = nullptr;
    switch (entries_[index].kind) {
        case EntryKind::heading: made = new SectionHeading(entries_[index].text); break;
        case EntryKind::item: {
            auto* button = new OrganizerRowButton();
            connect(button, &QAbstractButton::clicked, this, [this, button] {
                // The row is read from the button at the time of the click, not captured when the
                // button is made, because bindEntry can give the same button another row later.
                const OrganizerRow& row = button->row();
                if (row.brain) sheets_->setEditing(OrganizeSheet::editing(*row.brain));
                if (row.tag) sheets_->setEditing(OrganizeSheet::editing(*row.tag));
            });
            button->onMenu = [this](const OrganizerRow& row, QPoint at) { showMenu(row, at); };
            button->onStep = [this, button](int by) { step(button->row().key, by); };
            made = button;
            break;
        }
        case EntryKind::newBrain:
        case EntryKind::newTag: {
            const bool brains = entries_[index].kind == EntryKind::newBrain;
            auto* button = new IconTextButton(
                QStringLiteral("plus"), brains ? QStringLiteral("New Brain") : QStringLiteral("New Tag"),
                ColorRole::accent,
                [this, brains] { sheets_->setEditing(brains ? OrganizeSheet::newBrain() : OrganizeSheet::newTag()); });
            button->setFocusPolicy(Qt::StrongFocus);
            button->setPadding(QMargins(8, 6, 8, 6));
            // These buttons have no onStep as the row buttons do, so the pane watches their key
            // presses in eventFilter.
            button->installEventFilter(this);
            made = button;
            break;
        }
        case EntryKind::footer:
            made = new TextLabel(entries_[index].text, TextStyle::footnote, ColorRole::secondary);
            made->setContentsMargins(noteInsets);
            break;
        case EntryKind::emptyLine:
            made = new EmptyLine(entries_[index].text);
            made->setContentsMargins(noteInsets);
            break;
    }
    // A row button is made without its row; binding here gives it one before the list receives it.
    bindEntry(index, *made);
    return made;
}

void BrainsAndTagsPane::bindEntry(std::size_t index, QWidget& widget) {
    const Entry& entry = entries_[index];
    // The casts are unchecked and rely on each widget having been made by makeEntry for the same
    // kind of entry.
    switch (entry.kind) {
        case EntryKind::heading: static_cast<SectionHeading&>(widget).setTitle(entry.text); return;
        case EntryKind::item: static_cast<OrganizerRowButton&>(widget).setRow(*entry.row); return;
        case EntryKind::footer:
        case EntryKind::emptyLine: static_cast<TextLabel&>(widget).setText(entry.text); return;
        case EntryKind::newBrain:
        case EntryKind::newTag: return;
    }
}

void BrainsAndTagsPane::showMenu(const OrganizerRow& row, QPoint globalPosition) {
    if (menu_) menu_->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (row.brain) {
        // A row carries either a brain or a tag, and the other branch reads the tag without
        // testing it.
        fillBrainMenu(*menu, model_, *row.brain, requests_);
    } else {
        fillTagMenu(*menu, model_, *row.tag, requests_);
    }
    // An item chosen by any means (the keyboard, assistive technology)
    // closes the menu, so the sheet it opens is not held behind it.
    connect(menu, &QMenu::triggered, menu, &QMenu::close);
    menu_ = menu;
    // The key is copied because the row belongs to rows_, which the next redraw replaces while the
    // menu may still be open.
    menuKey_ = row.key;
    menu->popup(globalPosition);
}

// A menu whose brain or tag is gone (removed on another device) closes
// rather than offer actions on it.
void BrainsAndTagsPane::closeMenuOfGoneRow() {
    if (!menu_) return;
    const auto has = [this](const std::vector<OrganizerRow>& rows) {
        return std::ranges::any_of(rows, [this](const OrganizerRow& row) { return row.key == menuKey_; });
    };
    if (!has(rows_.brains) && !has(rows_.tags)) menu_->close();
}

bool BrainsAndTagsPane::takesFocus(EntryKind kind) {
    return kind == EntryKind::item || kind == EntryKind::newBrain || kind == EntryKind::newTag;
}

// Up and Down go to the row or new button above or below, past headings
// and notes; at either end they stay.
void BrainsAndTagsPane::step(const std::string& fromKey, int by) {
    // A key that has left the list gives no index, and focus stays where it is.
    const auto from = list_->indexOf(fromKey);
    if (!from) return;
    const auto& rows = list_->rows();
    // With two brains and no tags, "New Brain" is entry 3. Down passes the footer, the tags
    // heading and the empty line (4 to 6) and focuses "New Tag" at 7. Up from the first brain,
    // entry 1, finds only the heading and runs out at -1, so nothing moves.
    for (auto index = static_cast<std::ptrdiff_t>(*from) + by;
         index >= 0 && index < static_cast<std::ptrdiff_t>(entries_.size()); index += by) {
        if (!takesFocus(entries_[static_cast<std::size_t>(index)].kind)) continue;
        list_->focusRow(rows[static_cast<std::size_t>(index)].key);
        return;
    }
}

bool BrainsAndTagsPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is ignored because Qt sets it for arrow keys on macOS; Shift,
        // Control and the like still leave the key to the default handling.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            for (const char* button : {newBrainKey, newTagKey}) {
                // The widget is looked up by key on each press, so no pointer to a button the list
                // may have replaced is kept.
                if (list_->widgetFor(button) != watched) continue;
                step(button, key->key() == Qt::Key_Up ? -1 : 1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vevu
