/*
 * Keeps a birthday as text and shows one of three controls for it. Edits from the picker, the raw
 * field and the buttons go through write(), which stores the text, refreshes the look and then
 * reports it; setValue() does the same without reporting. Only showValue() changes look_ and what
 * is visible. While it fills the controls showing_ mutes the picker, and typingRaw_ holds the raw
 * field in place during typing.
 */
#include "forms/BirthdayRow.hpp"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>

#include <optional>

#include "forms/FormRowTitle.hpp"
#include "forms/RemoveButton.hpp"
#include "kit/IconTextButton.hpp"
#include "platform/time/Clock.hpp"
#include "platform/time/DayText.hpp"

namespace vevu {

namespace {

// The days a date picker can show.
const QDate earliestPickable(100, 1, 1);
const QDate latestPickable(9999, 12, 31);

// The day the text names when the picker can show it. A day the picker
// cannot show (before year 100, after 9999, or a Julian leap day the
// proleptic calendar of QDate lacks) stays raw text.
std::optional<QDate> pickableDay(const std::string& value) {
    const std::optional<time::CalendarDay> day = time::readDayText(value);
    if (!day) return std::nullopt;
    const QDate date(day->year, day->month, day->day);
    // 1500-02-29 is such a leap day: QDate has no 29 February in 1500, so the date is invalid and
    // the text goes to the raw field.
    if (!date.isValid() || date < earliestPickable || date > latestPickable) return std::nullopt;
    return date;
}

// The locale's short date, with the whole year: a birthday is decades away.
QString pickerFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Checked first because replacing "yy" inside "yyyy" would double the year; "M/d/yy" becomes
    // "M/d/yyyy".
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

}  // namespace

BirthdayRow::BirthdayRow(EditAction edit, Clock now, QWidget* parent)
    : QWidget(parent),
      edit_(std::move(edit)),
      now_(now ? std::move(now) : Clock(time::nowMs)),
      datePicker_(new QDateEdit(this)),
      rawField_(new QLineEdit(this)),
      addButton_(new IconTextButton(
          QStringLiteral("gift"), tr("Add birthday"), ColorRole::accent, [this] { write(time::utcDayText(now_())); },
          this)),
      removeButton_(new RemoveButton(
          tr("Remove birthday"),
          [this] {
              // Cleared before the write, or lookOfValue() would keep an empty raw field on show
              // instead of the add button.
              typingRaw_ = false;
              write({});
          },
          this)) {
    // Made here and not in the initializer list: pickerTitle_ is declared before datePicker_, so
    // there it would be handed a picker that does not exist yet.
    pickerTitle_ = new FormRowTitle({}, tr("Birthday"), *datePicker_, this);
    // QDateEdit's default range starts at 1752-09-14, which would shut out older days that
    // pickableDay() accepts.
    datePicker_->setDateRange(earliestPickable, latestPickable);
    datePicker_->setDisplayFormat(pickerFormat());
    datePicker_->setCalendarPopup(true);
    datePicker_->setAccessibleName(tr("Birthday"));
    rawField_->setPlaceholderText(tr("Birthday"));
    rawField_->setAccessibleName(tr("Birthday"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pickerTitle_, 1);
    layout->addWidget(datePicker_);
    layout->addWidget(rawField_, 1);
    layout->addWidget(addButton_);
    layout->addWidget(removeButton_, 0, Qt::AlignVCenter);

    // setDate() in showValue() emits dateChanged too; without the check on showing_, merely being
    // given a value would report an edit.
    connect(datePicker_, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (showing_ || !date.isValid()) return;
        write(time::dayText({date.year(), date.month(), date.day()}));
    });
    // textEdited comes from the user and not from setText(), so showing_ need not be checked. The
    // flag goes up before write() so that the field survives a text that already reads as a day.
    connect(rawField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        typingRaw_ = true;
        write(text.toStdString());
    });
    // Each keystroke was already reported, so this only settles the look.
    connect(rawField_, &QLineEdit::editingFinished, this, [this] {
        typingRaw_ = false;
        showValue();
    });
    showValue();
}

void BirthdayRow::setValue(const std::string& value) {
    value_ = value;
    showValue();
}

// The row is up to date before the action runs, so an action that reads value() or calls
// setValue() meets the new state.
void BirthdayRow::write(std::string value) {
    value_ = std::move(value);
    showValue();
    if (edit_) edit_(value_);
}

// The answer depends on the look still on show as well as on the text.
BirthdayRow::Look BirthdayRow::lookOfValue() const {
    // The field being typed in stays until it is left or Return is pressed.
    if (look_ == Look::rawText && typingRaw_) return Look::rawText;
    if (value_.empty()) return Look::addButton;
    return pickableDay(value_) ? Look::datePicker : Look::rawText;
}

void BirthdayRow::showValue() {
    look_ = lookOfValue();
    showing_ = true;
    if (look_ == Look::datePicker) {
        const QDate day = pickableDay(value_).value_or(QDate());
        if (datePicker_->date() != day) datePicker_->setDate(day);
    }
    if (look_ == Look::rawText) {
        const QString text = QString::fromStdString(value_);
        // setText() would move the caret to the end, so it is skipped when the field already holds
        // the text, as it does during typing.
        if (rawField_->text() != text) rawField_->setText(text);
    }
    showing_ = false;
    pickerTitle_->setVisible(look_ == Look::datePicker);
    datePicker_->setVisible(look_ == Look::datePicker);
    rawField_->setVisible(look_ == Look::rawText);
    addButton_->setVisible(look_ == Look::addButton);
    removeButton_->setVisible(look_ != Look::addButton);
}

}  // namespace vevu
