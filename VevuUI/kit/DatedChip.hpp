// The date of a capture or a thought as a green capsule: a calendar symbol
// and "Dated Mar 5" (or "Comes back Mar 5" for a later day), a button that
// opens a calendar below the chip, and a small cross that removes the date.
// The chip owns no data: a picked day goes to `onPick` and the cross to
// `onRemove`; the owner stores the change and sets the chip's new date.
//
// Each opening shows the chip's own date (today when it has none that a
// calendar can show), and opening never reports a pick. Picking another day
// reports it with the time of day of the shown date kept, in the
// calendar's zone (a time that the day's clock change skips moves to the
// next valid time), and closes the calendar; picking the day already shown
// changes nothing. The label follows the clock: it is read again at every
// paint with `now`. The chip's label font is the widget's font.
#pragma once

#include <QWidget>

#include <functional>

#include "platform/time/Calendar.hpp"
#include "platform/time/Clock.hpp"

class QCalendarWidget;

namespace vevu {

class IconTextButton;
class Popover;
class SymbolButton;

class DatedChip : public QWidget {
public:
    using Pick = std::function<void(double dayMs)>;
    using Remove = std::function<void()>;
    using Now = std::function<double()>;

    static constexpr int spacing = 6;
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 4;

    static const QString changeHint;

    // `datedAt` in milliseconds since 1970.
    DatedChip(double datedAt, Pick onPick, Remove onRemove, Now now = time::nowMs,
              time::Calendar calendar = time::Calendar::current(), QWidget* parent = nullptr);
    ~DatedChip() override;
    DatedChip(const DatedChip&) = delete;
    DatedChip& operator=(const DatedChip&) = delete;

    void setDatedAt(double datedAt);
    [[nodiscard]] double datedAt() const { return datedAt_; }

    // The label for the current time.
    [[nodiscard]] QString label() const;

    [[nodiscard]] IconTextButton& dateButton() const { return *dateButton_; }
    [[nodiscard]] SymbolButton& removeButton() const { return *removeButton_; }

    // The calendar's popover and its calendar; null until first opened.
    [[nodiscard]] Popover* popover() const { return popover_; }
    [[nodiscard]] QCalendarWidget* calendarWidget() const { return calendarWidget_; }
    [[nodiscard]] bool isPicking() const;

    // What the date button does: shows the calendar on the chip's date.
    void openCalendar();

    // The instant the calendar starts on when opened (with its time of day).
    [[nodiscard]] double day() const { return day_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ensurePopover();
    void dayPicked();
    void refreshLabel();
    // The chip's date when a calendar can show it, else now.
    [[nodiscard]] double openingDay() const;

    double datedAt_;
    Pick onPick_;
    Remove onRemove_;
    Now now_;
    time::Calendar calendar_;
    double day_ = 0;
    IconTextButton* dateButton_;
    SymbolButton* removeButton_;
    Popover* popover_ = nullptr;
    QCalendarWidget* calendarWidget_ = nullptr;
};

}  // namespace vevu
