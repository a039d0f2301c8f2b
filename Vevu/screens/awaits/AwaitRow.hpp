// The content of an await card: the round icon of what it waits on, the
// title, one line (the summary, the meeting-over line, or for an ended
// await its outcome) and, for an active await, the check-on chip and the
// needed-by chip. An ended await is drawn quieter: a faded icon and a
// secondary title, no chips. Assistive technology reads the card that holds
// the row, named by spokenLabel().
#pragma once

#include <QString>
#include <QWidget>

#include "Vevu/screens/awaits/AwaitRowFacts.hpp"

namespace vevu {

class AwaitChip;
class AwaitTargetIcon;
class TextLabel;

class AwaitRow : public QWidget {
public:
    static constexpr int spacing = 12;
    static constexpr int lineSpacing = 4;
    static constexpr int chipSpacing = 6;

    explicit AwaitRow(const AwaitRowFacts& facts, QWidget* parent = nullptr);

    void setFacts(const AwaitRowFacts& facts);
    [[nodiscard]] const AwaitRowFacts& facts() const { return facts_; }

    // The title and the line, as one sentence.
    [[nodiscard]] QString spokenLabel() const;
    // The chips' texts, read after the name.
    [[nodiscard]] QString spokenDates() const;

    [[nodiscard]] AwaitTargetIcon& icon() const { return *icon_; }
    [[nodiscard]] TextLabel& title() const { return *title_; }
    [[nodiscard]] TextLabel& line() const { return *line_; }
    [[nodiscard]] QWidget& chips() const { return *chips_; }
    [[nodiscard]] AwaitChip& checkOnChip() const { return *checkOnChip_; }
    [[nodiscard]] AwaitChip& neededByChip() const { return *neededByChip_; }

private:
    void show(const AwaitRowFacts& facts);
    using QWidget::show;

    AwaitRowFacts facts_;
    AwaitTargetIcon* icon_;
    TextLabel* title_;
    TextLabel* line_;
    QWidget* chips_;
    AwaitChip* checkOnChip_;
    AwaitChip* neededByChip_;
};

}  // namespace vevu
