// The awaits tied to one meeting, under its row on the Today page: one line
// each ("Still waiting on Ann: the contract (3 days)") that opens the await,
// and "and 2 more" when more are tied to it than shown. Read as one group,
// "Awaits for this meeting".
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "planning/AwaitsToday.hpp"

namespace vevu {

class RowButton;
class TextLabel;

class MeetingAwaitsList : public QWidget {
public:
    using Open = std::function<void(const std::string& awaitId)>;

    MeetingAwaitsList(const MeetingAwaits& awaits, Open open, QWidget* parent = nullptr);

    [[nodiscard]] const std::vector<RowButton*>& itemButtons() const { return items_; }
    // "and 2 more"; null when every await is listed.
    [[nodiscard]] TextLabel* moreLabel() const { return more_; }

    [[nodiscard]] static QString moreText(std::int64_t more);

private:
    std::vector<RowButton*> items_;
    TextLabel* more_ = nullptr;
};

}  // namespace vevu
