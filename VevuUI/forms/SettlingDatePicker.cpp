/*
 * Gathers the user's date changes into few saves. A change becomes the pick and restarts the
 * timer; the timer, hiding or destruction calls commit, which starts the save and hands it a
 * completion. That completion clears the pick if it is still the date that was saved. Completions
 * reach the picker through a shared guard, on the main thread.
 */
#include "forms/SettlingDatePicker.hpp"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLocale>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QThread>

#include <atomic>
#include <utility>

#include "forms/DateTimeEditRange.hpp"
#include "forms/SpinBoxName.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

[[nodiscard]] QString displayFormat(DateComponents components) {
    const QLocale locale;
    switch (components) {
        case DateComponents::date: return shortDateFormat(locale);
        case DateComponents::hourAndMinute: return shortTimeFormat(locale);
        case DateComponents::dateAndTime: break;
    }
    return shortDateFormat(locale) + QLatin1Char(' ') + shortTimeFormat(locale);
}

// Runs `work` on the main thread: at once when called there, else queued.
void onMainThread(std::function<void()> work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    if (QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

}  // namespace

SettlingDatePicker::SettlingDatePicker(const QString& title, double value, DateComponents components, SaveAction save,
                                       const OneShotTimerFactory& makeTimer, QWidget* parent)
    : QWidget(parent),
      title_(new TextLabel(title, TextStyle::body)),
      edit_(new QDateTimeEdit),
      settleTimer_(makeTimer ? makeTimer() : makePreciseOneShotTimer()),
      save_(std::move(save)),
      guard_(std::make_shared<Guard>(Guard{this})),
      value_(value) {
    edit_->setDisplayFormat(displayFormat(components));
    // A format without date sections pins the edit to the day of the date
    // last set, which showCurrentDate moves along with each date.
    edit_->setDateTimeRange(earliestShowableDateTime(), latestShowableDateTime());
    edit_->setCalendarPopup(components != DateComponents::hourAndMinute);
    setSpinBoxAccessibleName(*edit_, title);
    showCurrentDate();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title_, 1, Qt::AlignVCenter);
    row->addWidget(edit_);

    // Connected after the first date is shown: only the user's edits count.
    connect(edit_, &QDateTimeEdit::dateTimeChanged, this,
            [this](const QDateTime& shown) { userChanged(static_cast<double>(shown.toMSecsSinceEpoch())); });
}

SettlingDatePicker::~SettlingDatePicker() {
    // A save started here completes without its picker.
    guard_->picker = nullptr;
    settleTimer_->stop();
    // Saves a pick still waiting; one that hiding already sent is skipped, as saving_ equals it.
    commit();
}

void SettlingDatePicker::setValue(double value) {
    value_ = value;
    if (!picked_) showCurrentDate();
}

double SettlingDatePicker::shownDate() const { return static_cast<double>(edit_->dateTime().toMSecsSinceEpoch()); }

void SettlingDatePicker::commit() {
    if (!picked_) return;
    const double date = *picked_;
    if (saving_ == date) return;  // that date is on its way already
    // Set before the call, because save_ may complete at once and saveReturned then clears
    // saving_; set afterwards, the date would look in flight for good.
    saving_ = date;
    if (save_) save_(date, completionOf(date));
}

void SettlingDatePicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With nothing picked, the commit that ends this wait does nothing.
    restartSettleWait();
}

void SettlingDatePicker::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    settleTimer_->stop();
    commit();
}

void SettlingDatePicker::userChanged(double date) {
    picked_ = date;
    restartSettleWait();
}

// Changes at 0, 400 and 900 ms lead to one commit at 1500 ms, with the last date.
void SettlingDatePicker::restartSettleWait() {
    settleTimer_->start(settleWait, [this] { commit(); });
}

// Clears the pick only if the user has not moved on. If Monday is being saved and the user picks
// Tuesday, Monday's return leaves Tuesday picked and shown.
void SettlingDatePicker::saveReturned(double date) {
    if (picked_ == date) {
        picked_.reset();
        showCurrentDate();
    }
    if (saving_ == date) saving_.reset();
}

void SettlingDatePicker::showCurrentDate() {
    // Blocked so that a date set by code does not arrive in userChanged and become a pick.
    const QSignalBlocker quiet(edit_);
    edit_->setDateTime(showableDateTime(picked_.value_or(value_)));
}

// The flag is atomic because the completion may be called from different threads. The guard is
// read inside the work run on the main thread, where the picker is also destroyed, so the picker
// cannot vanish between check and call.
SettlingDatePicker::SaveDone SettlingDatePicker::completionOf(double date) const {
    auto called = std::make_shared<std::atomic<bool>>(false);
    return [guard = guard_, called, date] {
        if (called->exchange(true)) return;  // a second call changes nothing
        onMainThread([guard, date] {
            if (guard->picker != nullptr) guard->picker->saveReturned(date);
        });
    };
}

}  // namespace vevu
