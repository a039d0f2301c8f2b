#include "Vevu/screens/todos/editor/TodoOrganizeSection.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "Vevu/screens/common/SectionHeading.hpp"
#include "Vevu/screens/todos/editor/TabStops.hpp"
#include "Vevu/screens/todos/editor/TodoSectionRules.hpp"
#include "Vevu/screens/todos/editor/TodoSectionWrites.hpp"
#include "forms/FormRowTitle.hpp"
#include "kit/BrainMark.hpp"
#include "kit/FlowLayout.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/PlainText.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TokenChip.hpp"
#include "kit/VevuCard.hpp"
#include "planning/StreamFeed.hpp"

namespace vevu {

namespace {

constexpr int organizeCardPadding = 14;
constexpr int organizeRowSpacing = 8;
constexpr int organizeFooterGap = 6;
constexpr int organizeBrainRowSpacing = 8;
constexpr double organizeBrainMarkSize = 18;
constexpr double organizeTagSpacing = 6;
constexpr int organizeTagPadding = 4;
constexpr int organizeChipRemoveSpacing = 2;
constexpr int organizeRemoveSide = 18;

// The name is left out: a rename alone refills the picker, whose list holds ids and names, and
// keeps the mark widget.
bool sameBrainLook(const Brain& a, const Brain& b) { return a.id == b.id && a.color == b.color && a.emoji == b.emoji; }

}  // namespace

// Members are initialised in the order the header declares them, so brainRow_ must stay ahead of
// brainRowLayout_ and tagRow_ ahead of tagFlow_, which are built on them.
TodoOrganizeSection::TodoOrganizeSection(AppModel& model, CardClock clock, QWidget* parent)
    : QWidget(parent),
      model_(model),
      clock_(std::move(clock)),
      brainRow_(new QWidget),
      brainRowLayout_(new QHBoxLayout(brainRow_)),
      brainPicker_(new QComboBox),
      tagRow_(new QWidget),
      tagFlow_(new FlowLayout(organizeTagSpacing, tagRow_)),
      addTag_(
          new IconTextButton(QStringLiteral("number"), addTagTitle, ColorRole::accent, [this] { openAddTagMenu(); })),
      footer_(new TextLabel(QString::fromUtf8(TodoSectionRules::fromThoughtFooter), TextStyle::footnote,
                            ColorRole::secondary)) {
    brainRowLayout_->setContentsMargins(0, 0, 0, 0);
    brainRowLayout_->setSpacing(organizeBrainRowSpacing);
    brainPicker_->setAccessibleName(QStringLiteral("Brain"));
    // The width hint follows the minimum length set below, not the longest entry, so a long brain
    // name does not widen the picker's hint.
    brainPicker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    brainPicker_->setMinimumContentsLength(12);
    // The user's choice only: filling and pointing the picker never writes.
    connect(brainPicker_, &QComboBox::activated, this, [this](int index) { brainChosen(index); });

    // The title is the picker's buddy and its sibling: on Linux a combo box
    // is read by its current entry and labelled through that relation.
    brainRowLayout_->addWidget(new FormRowTitle(QString(), QStringLiteral("Brain"), *brainPicker_), 1,
                               Qt::AlignVCenter);
    brainRowLayout_->addWidget(brainPicker_);

    tagFlow_->setContentsMargins(0, organizeTagPadding, 0, organizeTagPadding);

    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(organizeRowSpacing);
    rowColumn->addWidget(new SectionHeading(heading, std::nullopt, rows));
    rowColumn->addWidget(brainRow_);
    rowColumn->addWidget(tagRow_);
    rowColumn->addWidget(addTag_, 0, Qt::AlignLeading);
    auto* card = new VevuCard(organizeCardPadding);
    card->setContent(rows);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(organizeFooterGap);
    column->addWidget(card);
    column->addWidget(footer_);
}

void TodoOrganizeSection::showTodo(const Todo& todo, bool writable) {
    todo_ = todo;
    showBrains(todo);
    brainPicker_->setEnabled(writable && !todo.noteId);
    footer_->setVisible(todo.noteId.has_value());

    showTags(TodoSectionRules::tagsOf(todo, model_.tags.get()));
    tagRow_->setVisible(!chips_.empty());
    // Set on every call, because showTags keeps the old buttons when the tags are unchanged while
    // writable may have changed.
    for (SymbolButton* remove : removes_) remove->setEnabled(writable);

    addTag_->setVisible(TodoSectionRules::hasTagToOffer(todo, model_.tags.get()));
    addTag_->setEnabled(writable);
}

void TodoOrganizeSection::showBrains(const Todo& todo) {
    const std::vector<Brain> offered = StreamFeed::pickerBrains(model_.brains.get(), todo.brainId);
    std::vector<std::pair<std::string, std::string>> listed;
    listed.reserve(offered.size());
    for (const Brain& brain : offered) listed.emplace_back(brain.id, brain.name);
    // Compares ids, names and order, so a rename or a move also refills the picker.
    if (listed != offeredBrains_) {
        // Clearing and filling move the current index, since the first entry added to an empty
        // combo box becomes current. The blocker keeps those index changes from being signalled.
        const QSignalBlocker quiet(brainPicker_);
        brainPicker_->clear();
        for (const auto& [id, name] : listed) {
            brainPicker_->addItem(QString::fromStdString(name), QString::fromStdString(id));
        }
        offeredBrains_ = std::move(listed);
    }
    const auto at = std::find_if(offeredBrains_.begin(), offeredBrains_.end(),
                                 [&](const auto& entry) { return entry.first == todo.brainId; });
    // An id that names no brain here is kept in the todo and selects none.
    const int index = at == offeredBrains_.end() ? -1 : static_cast<int>(at - offeredBrains_.begin());
    if (brainPicker_->currentIndex() != index) {
        const QSignalBlocker quiet(brainPicker_);
        brainPicker_->setCurrentIndex(index);
    }

    // The mark is looked up in the model's whole list rather than in the entries offered by the
    // picker.
    const std::vector<Brain>& brains = model_.brains.get();
    const auto current =
        std::find_if(brains.begin(), brains.end(), [&](const Brain& brain) { return brain.id == todo.brainId; });
    const std::optional<Brain> shown = current == brains.end() ? std::nullopt : std::optional<Brain>(*current);
    // With a brain both before and now, the looks decide. With one on just one side the result is
    // false and the mark is rebuilt or removed; with none on either side it is true and nothing
    // happens.
    const bool same =
        shown && markedBrain_ ? sameBrainLook(*shown, *markedBrain_) : shown.has_value() == markedBrain_.has_value();
    if (same) return;
    // Deleting a widget also takes it out of its layout, so the new mark can go in at position 0,
    // ahead of the title.
    delete brainMark_;
    brainMark_ = nullptr;
    if (shown) {
        brainMark_ = new BrainMark(*shown, organizeBrainMarkSize, TextStyle::body, brainRow_);
        brainRowLayout_->insertWidget(0, brainMark_);
    }
    markedBrain_ = shown;
}

void TodoOrganizeSection::showTags(const std::vector<Tag>& tags) {
    std::vector<std::pair<std::string, std::string>> listed;
    listed.reserve(tags.size());
    for (const Tag& tag : tags) listed.emplace_back(tag.id, tag.name);
    if (listed == shownTags_) return;
    // takeAt hands over the layout item but not its widget, so each is disposed of separately. The
    // widget goes through deleteLater so that a remove button whose click is still being handled
    // is not destroyed under its handler; hiding it takes it off the screen meanwhile.
    while (QLayoutItem* item = tagFlow_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // These point into the entries just discarded and must not outlive them.
    chips_.clear();
    removes_.clear();
    for (const auto& [id, name] : listed) {
        const QString shownName = QString::fromStdString(name);
        auto* entry = new QWidget(tagRow_);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(organizeChipRemoveSpacing);
        // The chip is released as a raw pointer because the row layout makes it a child of entry,
        // which then owns it.
        TokenChip* chip = TokenChip::forTag(shownName, false).release();
        row->addWidget(chip);
        auto* remove = new SymbolButton(
            new SymbolView(QStringLiteral("xmark.circle.fill"), TextStyle::body, ColorRole::secondary),
            QSize(organizeRemoveSide, organizeRemoveSide), QStringLiteral("Remove tag ") + shownName,
            [this, tagId = id] {
                if (!todo_) return;
                sendTodoBrain(model_, todo_->id, std::nullopt, TodoSectionRules::tagIdsWithout(*todo_, tagId));
            });
        row->addWidget(remove);
        tagFlow_->addWidget(entry);
        chips_.push_back(chip);
        removes_.push_back(remove);
    }
    // Moved last, as the loop above still reads listed.
    shownTags_ = std::move(listed);
}

void TodoOrganizeSection::brainChosen(int index) {
    if (!todo_ || index < 0 || static_cast<std::size_t>(index) >= offeredBrains_.size()) return;
    // A copy, not a reference: showBrains below may replace offeredBrains_.
    const std::string brainId = offeredBrains_[static_cast<std::size_t>(index)].first;
    // The picker shows the stored brain until the model holds the new one.
    showBrains(*todo_);
    if (brainId == todo_->brainId) return;
    sendTodoBrain(model_, todo_->id, brainId, std::nullopt);
}

// Each call replaces the previous menu, which is deleted later in case one of its actions is still
// running.
QMenu* TodoOrganizeSection::openAddTagMenu() {
    if (!todo_) return nullptr;
    if (menu_ != nullptr) menu_->deleteLater();
    menu_ = new QMenu(this);
    ++menuBuilds_;
    const std::string todoId = todo_->id;
    const std::string locale = clock_().calendar.localeId();
    for (const Tag& tag : TodoSectionRules::tagsToOffer(*todo_, model_.tags.get(), locale)) {
        // QMenu takes an ampersand in an entry's text as a shortcut marker, so the tag name is not
        // passed as it is.
        QAction* action = menu_->addAction(mnemonicSafe(QStringLiteral("#") + QString::fromStdString(tag.name)));
        connect(action, &QAction::triggered, this, [this, todoId, tagId = tag.id] {
            // The todo as the model holds it when the entry is picked.
            if (!todo_ || todo_->id != todoId) return;
            sendTodoBrain(model_, todoId, std::nullopt, TodoSectionRules::tagIdsWith(*todo_, tagId));
        });
    }
    // The point is the button's lower left corner. popup returns at once, so the caller gets the
    // menu while it is open.
    menu_->popup(addTag_->mapToGlobal(QPoint(0, addTag_->height())));
    return menu_;
}

std::vector<QWidget*> TodoOrganizeSection::focusOrder() const {
    std::vector<QWidget*> order;
    addTabStops(*this, order);
    return order;
}

}  // namespace vevu
