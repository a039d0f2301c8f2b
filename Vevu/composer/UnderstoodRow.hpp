// The composer's row of understood chips: the editable date chip of a
// thought's draft first, when the draft has a date, then one chip per thing
// understood, wrapping with 6 points between chips and lines. The row owns
// no data: it shows the facts it is given, and a day picked or removed on
// the date chip goes to the owner, who edits the draft.
//
// Chips are kept by their text across updates, and the date chip is kept
// while the draft has a date, so a keystroke that changes one chip leaves
// the others (and the calendar of an open date chip) alone.
#pragma once

#include <QWidget>

#include <map>
#include <string>

#include "Vevu/composer/UnderstoodChips.hpp"
#include "kit/DatedChip.hpp"

namespace vevu {

class FlowLayout;
class UnderstoodChip;

class UnderstoodRow : public QWidget {
public:
    static constexpr double spacing = 6;

    UnderstoodRow(DatedChip::Pick onPick, DatedChip::Remove onRemove, DatedChip::Now now, time::Calendar calendar,
                  QWidget* parent = nullptr);

    // Shows the facts; hidden when there is nothing to show.
    void setFacts(UnderstoodRowFacts facts);
    [[nodiscard]] const UnderstoodRowFacts& facts() const { return facts_; }

    // The date chip while the draft has a date, else null.
    [[nodiscard]] DatedChip* dateChip() const;
    // The chips in the order shown, the date chip not included.
    [[nodiscard]] std::vector<UnderstoodChip*> chips() const;

private:
    void placeDateChip();
    void placeChips();

    DatedChip::Pick onPick_;
    DatedChip::Remove onRemove_;
    DatedChip::Now now_;
    time::Calendar calendar_;
    UnderstoodRowFacts facts_;
    FlowLayout* layout_;
    DatedChip* dateChip_ = nullptr;
    std::map<std::string, UnderstoodChip*> chipsByText_;
    std::vector<UnderstoodChip*> shown_;
};

}  // namespace vevu
