// A date picker that hands its date to the caller only once the user has
// stopped changing it: every change restarts a wait of 0.6 seconds, and the
// save runs when the wait ends, when the picker is hidden or when it is
// destroyed. A run of quick changes (stepping through days or minutes)
// therefore costs one save, of the last date.
//
// The picker shows the caller's `value` while nothing is picked, and the
// user's pick from the first change until that pick's save returns. A value
// set meanwhile waits until the pick is cleared. The save reports no
// failure: when it returns, the picker shows `value` again, whatever the
// caller stored.
//
//   auto* due = new SettlingDatePicker(QStringLiteral("Due"), todo.dueAt, DateComponents::date,
//       [store](double date, SettlingDatePicker::SaveDone done) { store->setDue(date, std::move(done)); });
//
// Dates are milliseconds since 1970, shown in the user's zone.
#pragma once

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "forms/OneShotTimer.hpp"

class QDateTimeEdit;

namespace vevu {

class TextLabel;

// Which parts of a date the picker shows.
enum class DateComponents { date, hourAndMinute, dateAndTime };

class SettlingDatePicker : public QWidget {
public:
    // Called once when the date is stored (or storing gave up). Call it on
    // the main thread; from another thread it is passed to the main thread.
    // After the picker is gone it does nothing, so a save may outlive it.
    using SaveDone = std::function<void()>;
    using SaveAction = std::function<void(double date, SaveDone done)>;

    static constexpr std::chrono::milliseconds settleWait{600};

    SettlingDatePicker(const QString& title, double value, DateComponents components, SaveAction save,
                       const OneShotTimerFactory& makeTimer = makePreciseOneShotTimer, QWidget* parent = nullptr);
    ~SettlingDatePicker() override;
    SettlingDatePicker(const SettlingDatePicker&) = delete;
    SettlingDatePicker& operator=(const SettlingDatePicker&) = delete;

    // The date the caller stores; shown only while nothing is picked.
    void setValue(double value);
    [[nodiscard]] double value() const { return value_; }

    // The user's latest date not yet known to be saved.
    [[nodiscard]] std::optional<double> picked() const { return picked_; }
    // The date whose save started last and has not returned.
    [[nodiscard]] std::optional<double> saving() const { return saving_; }
    // The date the picker shows, as milliseconds since 1970.
    [[nodiscard]] double shownDate() const;

    // Saves the pick now, unless there is none or it is already saving.
    void commit();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Cleared when the picker is destroyed; completions of saves that
    // outlive it find it empty.
    struct Guard {
        SettlingDatePicker* picker = nullptr;
    };

    void userChanged(double date);
    void restartSettleWait();
    void saveReturned(double date);
    void showCurrentDate();
    [[nodiscard]] SaveDone completionOf(double date) const;

    TextLabel* title_;
    QDateTimeEdit* edit_;
    std::unique_ptr<OneShotTimer> settleTimer_;
    SaveAction save_;
    std::shared_ptr<Guard> guard_;
    double value_ = 0;
    std::optional<double> picked_;
    std::optional<double> saving_;
};

}  // namespace vevu
