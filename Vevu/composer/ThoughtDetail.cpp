/*
 * Builds the page's widgets once and refills them from each set of facts. setFacts() gives the
 * labels their new strings, rebuilds the chips as a whole when their sources differ, and matches
 * the file rows by attachment id so that known rows are updated in place. The chips, the text and
 * the files card are hidden when they have nothing to show. Back and play pass through the stored
 * actions, either of which may be empty.
 */
#include "Vevu/composer/ThoughtDetail.hpp"

#include <QKeySequence>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "Vevu/composer/AttachmentRow.hpp"
#include "Vevu/composer/ThoughtDetailText.hpp"
#include "kit/FlowLayout.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/KeyedList.hpp"
#include "kit/TextLabel.hpp"
#include "kit/TextStyles.hpp"
#include "kit/TokenChip.hpp"
#include "kit/VevuCard.hpp"

namespace vevu {

namespace {

IconTextButton* makeBackButton(std::function<void()> back, QWidget* parent) {
    auto* button = new IconTextButton(QStringLiteral("chevron.left"), QStringLiteral("Recent"), ColorRole::accentText,
                                      std::move(back), parent);
    // A default QFont is the application's font, so a font set on the parent does not carry over
    // into the button.
    QFont font = textStyleFont(TextStyle::subheadline, QFont());
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    button->setPadding(QMargins(4, 2, 4, 2));  // room for the focus ring
    return button;
}

}  // namespace

ThoughtDetail::ThoughtDetail(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), scroll_(new QScrollArea(this)) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(10);
    back_ = makeBackButton(
        [this] {
            if (actions_.back) actions_.back();
        },
        this);
    page->addWidget(back_, 0, Qt::AlignLeading);
    // The back button is the page's cancel action: Escape anywhere in the
    // page runs it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits Escape to when the focus is in this page, which leaves the key free for the rest of
    // the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, back_, &IconTextButton::click);

    // The page scrolls by keyboard too, for a long text.
    scroll_->setAccessibleName(QStringLiteral("Thought"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so long texts wrap and the page needs to scroll only
    // vertically.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    page->addWidget(scroll_, 1);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(12);
    title_ = new ThoughtDetailText(TextStyle::title3, QFont::Bold, ColorRole::primary, content);
    column->addWidget(title_);
    dated_ = new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, content);
    column->addWidget(dated_);
    chips_ = new QWidget(content);
    chipLayout_ = new FlowLayout(6, chips_);
    chipLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chips_);
    text_ = new ThoughtDetailText(TextStyle::body, std::nullopt, ColorRole::primary, content);
    column->addWidget(text_);
    filesCard_ = new VevuCard(10, content);
    files_ = new KeyedList(0);
    filesCard_->setContent(files_);
    column->addWidget(filesCard_);
    column->addStretch(1);
    // The scroll area takes ownership of the content here. The content's layout must already be
    // set, or it would not become visible.
    scroll_->setWidget(content);
}

void ThoughtDetail::setFacts(const ThoughtDetailFacts& facts) {
    noteId_ = facts.noteId;
    title_->setShownText(QString::fromStdString(facts.title));
    dated_->setText(QString::fromStdString(facts.datedLine));
    showChips(facts);
    // A missing text clears the label and hides it; a text that is present but empty leaves the
    // label visible.
    text_->setShownText(QString::fromStdString(facts.text.value_or("")));
    text_->setVisible(facts.text.has_value());
    showFiles(facts.files);
}

void ThoughtDetail::showChips(const ThoughtDetailFacts& facts) {
    // chipsShown_ lets the first call through even for a thought without brain, tags or people.
    // Those facts equal the initial members, and returning early would skip hiding the empty chip
    // row.
    if (chipsShown_ && facts.brain == shownBrain_ && facts.tags == shownTags_ && facts.people == shownPeople_) return;
    chipsShown_ = true;
    shownBrain_ = facts.brain;
    shownTags_ = facts.tags;
    shownPeople_ = facts.people;
    // takeAt hands over the item, and deleting a layout item does not delete its widget, so both
    // are deleted here.
    while (QLayoutItem* item = chipLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto add = [&](std::unique_ptr<TokenChip> chip) {
        // The parent is set before release(), so the chip has an owner throughout.
        chip->setParent(chips_);
        chipLayout_->addWidget(chip.release());
    };
    if (facts.brain) add(TokenChip::forBrain(*facts.brain, false));
    for (const Tag& tag : facts.tags) add(TokenChip::forTag(QString::fromStdString(tag.name), false));
    for (const MentionPerson& person : facts.people)
        add(TokenChip::forPerson(QString::fromStdString(person.name), false));
    chips_->setVisible(chipLayout_->count() > 0);
}

std::vector<TokenChip*> ThoughtDetail::chips() const {
    std::vector<TokenChip*> out;
    for (int i = 0; i < chipLayout_->count(); ++i) {
        if (auto* chip = dynamic_cast<TokenChip*>(chipLayout_->itemAt(i)->widget())) out.push_back(chip);
    }
    return out;
}

void ThoughtDetail::showFiles(const std::vector<AttachmentSummary>& files) {
    const auto play = [this](const std::string& id) {
        if (actions_.play) actions_.play(id);
    };
    // The id is the key: the second function makes a row for a new id, the third refreshes a row
    // that exists. The casts to AttachmentRow rely on the maker returning no other type.
    files_->reconcile(
        files, [](const AttachmentSummary& item) { return item.id; },
        [&](const AttachmentSummary& item) {
            auto* row = new AttachmentRow(play);
            row->setItem(item);
            return row;
        },
        [](QWidget& row, const AttachmentSummary& item) { static_cast<AttachmentRow&>(row).setItem(item); });
    const std::vector<QWidget*>& rows = files_->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Set again for the whole list, because an added or removed file changes which row is
        // last. Three rows get dividers below the first two.
        static_cast<AttachmentRow*>(rows[i])->setDividerBelow(i + 1 < rows.size());
    }
    filesCard_->setVisible(!rows.empty());
}

// Asks for the card's own hidden flag; isVisible() would also be false while the page itself is
// not on screen.
bool ThoughtDetail::showsFiles() const { return !filesCard_->isHidden(); }

}  // namespace vevu
