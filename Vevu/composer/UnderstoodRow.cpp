/*
 * Shows the understood facts as a flowing row and reuses its widgets from one set of facts to the
 * next. setFacts() ignores equal facts, then places the date chip, then the other chips, and last
 * sets the row's visibility. The date chip is made at the first date and afterwards just hidden or
 * updated; the other chips are matched by text.
 */
#include "Vevu/composer/UnderstoodRow.hpp"

#include <utility>

#include "Vevu/composer/UnderstoodChip.hpp"
#include "kit/FlowLayout.hpp"
#include "kit/TextStyles.hpp"
#include "kit/Utf8Text.hpp"

namespace vevu {

UnderstoodRow::UnderstoodRow(DatedChip::Pick onPick, DatedChip::Remove onRemove, DatedChip::Now now,
                             time::Calendar calendar, QWidget* parent)
    : QWidget(parent),
      onPick_(std::move(onPick)),
      onRemove_(std::move(onRemove)),
      now_(std::move(now)),
      calendar_(std::move(calendar)),
      layout_(new FlowLayout(spacing, this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    // Needed because a first setFacts() with empty facts equals facts_ and returns before it sets
    // the visibility.
    setVisible(false);
}

void UnderstoodRow::setFacts(UnderstoodRowFacts facts) {
    if (facts == facts_) return;
    facts_ = std::move(facts);
    placeDateChip();
    placeChips();
    setVisible(facts_.shows());
}

// The widget outlives its date, so a hidden leftover is reported as null.
DatedChip* UnderstoodRow::dateChip() const { return dateChip_ != nullptr && facts_.draftDate ? dateChip_ : nullptr; }

std::vector<UnderstoodChip*> UnderstoodRow::chips() const { return shown_; }

void UnderstoodRow::placeDateChip() {
    if (!facts_.draftDate) {
        if (dateChip_ != nullptr) dateChip_->hide();
        return;
    }
    if (dateChip_ == nullptr) {
        dateChip_ = new DatedChip(*facts_.draftDate, onPick_, onRemove_, now_, calendar_, this);
        QFont font = textStyleFont(TextStyle::caption, this->font());
        font.setWeight(QFont::Medium);
        dateChip_->setFont(font);
        layout_->addWidget(dateChip_);
    } else {
        dateChip_->setDatedAt(*facts_.draftDate);
    }
    dateChip_->show();
}

void UnderstoodRow::placeChips() {
    std::map<std::string, UnderstoodChip*> kept;
    std::vector<UnderstoodChip*> order;
    for (const UnderstoodChipText& chip : facts_.chips) {
        if (kept.contains(chip.text)) continue;  // the row's items are told apart by their text
        UnderstoodChip* widget = nullptr;
        // A chip's symbol cannot be changed, so a new symbol needs a new widget. Reused chips
        // leave the map, and what remains in it is removed below.
        if (const auto found = chipsByText_.find(chip.text);
            found != chipsByText_.end() && found->second->symbol() == toQString(chip.symbol)) {
            widget = found->second;
            chipsByText_.erase(found);
        } else {
            widget = new UnderstoodChip(toQString(chip.text), toQString(chip.symbol), this);
        }
        kept.emplace(chip.text, widget);
        order.push_back(widget);
    }
    for (auto& [text, gone] : chipsByText_) {
        gone->hide();
        // Deleted later because shown_ still points to these chips, and the loop below takes them
        // out of the layout.
        gone->deleteLater();
    }
    chipsByText_ = std::move(kept);
    if (order == shown_) return;
    // Lay the chips out again in the new order; the date chip stays first.
    for (UnderstoodChip* chip : shown_) layout_->removeWidget(chip);
    for (UnderstoodChip* chip : order) {
        layout_->addWidget(chip);
        chip->show();
    }
    shown_ = std::move(order);
}

}  // namespace vevu
