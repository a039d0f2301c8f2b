/*
 * Builds the sheet's widgets once, then keeps them in step with two sources: the model, whose
 * changes lead to redraw(), and draft_, which holds the user's choices. Input handlers write to
 * draft_ and refresh the part of the sheet that depends on it, while redraw() refreshes all the
 * parts. People and events are tracked by id, so a choice survives a refreshed list. Adding a
 * person and saving both go through startModelAction, whose answers come back to the sheet later.
 */
#include "Vevu/screens/awaits/WaitOnSheet.hpp"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "Vevu/screens/awaits/AwaitActions.hpp"
#include "Vevu/screens/awaits/DayToggle.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/common/SectionHeading.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/PersonAvatar.hpp"
#include "kit/PickerRow.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"
#include "planning/AwaitChoices.hpp"
#include "planning/Awaits.hpp"

namespace vevu {

namespace {

constexpr int formMargin = 20;
constexpr int sectionGap = 14;
constexpr int rowGap = 4;
constexpr double avatarSide = 22;

bool isReturn(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// The search field keeps Return to itself: the sheet's Return shortcut and
// the dialog's default button would otherwise save and close the sheet
// along with the field's own add-or-choose.
class SearchField : public QLineEdit {
public:
    SearchField(std::function<void()> submitted, QWidget* parent)
        : QLineEdit(parent), submitted_(std::move(submitted)) {}

protected:
    // Qt first offers a key to the focused widget as ShortcutOverride. Accepting it there stops
    // the shortcut and makes Qt deliver the key again as an ordinary press, which keyPressEvent
    // below then handles.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && isReturn(static_cast<QKeyEvent&>(*event))) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    // Return is not passed to QLineEdit's handler, which would let the event travel on to the
    // dialog and its default button. It also means that returnPressed is not emitted for this
    // field.
    void keyPressEvent(QKeyEvent* event) override {
        if (isReturn(*event)) {
            event->accept();
            submitted_();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    std::function<void()> submitted_;
};

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The order matters: draft_ is filled before build(), which reads it for the free text and both
// days, and build() runs before the first redraw, which uses the widgets it made.
WaitOnSheet::WaitOnSheet(AppModel& model, Inputs inputs, QWidget* parent)
    : QDialog(parent), model_(model), inputs_(std::move(inputs)), redraws_(*this, [this] { redraw(); }) {
    // The dialog deletes itself on closing, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(inputs_.title);
    setFixedSize(sheetWidth, sheetHeight);
    // The prefill: the sheet's choices belong to the user from here on.
    draft_ = wait_on::draftFor(inputs_.todo, model_.defaultCheckOnAt());
    // Taken once and not refreshed by a redraw, so inputOf() can compare it with the people
    // present at the time of saving.
    heldAtOpen_ = wait_on::personIdsOf(model_.people.get());
    build();
    redraws_.follow(model_.people);
    redraws_.follow(model_.calendarEvents);
    redraws_.follow(model_.remoteSnapshot);
    redraws_.follow(model_.dek);
    // The offered events and the default days are worked out from now(), so they can change with
    // the clock even when the model does not.
    redraws_.followMinutes(model_);
    redraws_.redrawNow();
    search_->setFocus(Qt::OtherFocusReason);
}

WaitOnSheet::~WaitOnSheet() = default;

void WaitOnSheet::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* form = new QWidget();
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(formMargin, formMargin, formMargin, formMargin);
    sections->setSpacing(sectionGap);

    auto* title = new TextLabel(fromStd(inputs_.todo.title), TextStyle::headline, ColorRole::primary, form);
    sections->addWidget(title);

    // People.
    auto* people = new QVBoxLayout();
    people->setSpacing(rowGap);
    people->addWidget(new SectionHeading(QStringLiteral("People")));
    search_ = new SearchField([this] { submitQuery(); }, form);
    search_->setPlaceholderText(QStringLiteral("Find or add a person"));
    search_->setAccessibleName(QStringLiteral("Find or add a person"));
    // textEdited reports typing only. Clearing the field from code does not emit it, so the
    // methods that do so call showPeople() themselves.
    connect(search_, &QLineEdit::textEdited, this, [this] { showPeople(); });
    people->addWidget(search_);
    rows_ = new QVBoxLayout();
    rows_->setSpacing(0);
    people->addLayout(rows_);
    add_ = new IconTextButton(
        QStringLiteral("person.badge.plus"), QString(), ColorRole::accent, [this] { addPerson(); }, form);
    people->addWidget(add_, 0, Qt::AlignLeading);
    people->addWidget(new TextLabel(peopleFooter, TextStyle::footnote, ColorRole::secondary, form));
    sections->addLayout(people);

    // An event.
    auto* event = new QVBoxLayout();
    event->setSpacing(rowGap);
    event->addWidget(new SectionHeading(QStringLiteral("An event")));
    events_ = new QComboBox(form);
    events_->setAccessibleName(QStringLiteral("An event"));
    // Only the user's choice moves the check-on date, never a redraw.
    connect(events_, &QComboBox::activated, this, [this](int index) { eventChosen(index); });
    event->addWidget(events_);
    sections->addLayout(event);

    // Something else.
    auto* other = new QVBoxLayout();
    other->setSpacing(rowGap);
    other->addWidget(new SectionHeading(QStringLiteral("Something else")));
    label_ = new QLineEdit(fromStd(draft_.label), form);
    label_->setPlaceholderText(QStringLiteral("UPS, the bank, a refund"));
    label_->setAccessibleName(QStringLiteral("Something else"));
    // The text goes straight into draft_ and no redraw sets this field again, so a model change
    // does not disturb what is being typed.
    connect(label_, &QLineEdit::textEdited, this, [this](const QString& text) { draft_.label = text.toStdString(); });
    other->addWidget(label_);
    sections->addLayout(other);

    // The dates.
    auto* dates = new QVBoxLayout();
    dates->setSpacing(rowGap);
    checkOn_ = new DayToggle({.title = QStringLiteral("Check on"),
                              .symbol = QStringLiteral("bell"),
                              .value = draft_.followUpAt,
                              .change =
                                  [this](std::optional<double> value) {
                                      // Switching off is a choice too: an event
                                      // chosen later leaves it alone.
                                      draft_.dateTouched = true;
                                      draft_.followUpAt = value;
                                      showDates();
                                  }},
                             form);
    neededBy_ = new DayToggle({.title = QStringLiteral("Needed by"),
                               .symbol = QStringLiteral("flag"),
                               .value = draft_.dueAt,
                               .change =
                                   [this](std::optional<double> value) {
                                       draft_.dueAt = value;
                                       showDates();
                                   }},
                              form);
    dates->addWidget(&checkOn_->switchRow());
    dates->addWidget(&checkOn_->dateField(), 0, Qt::AlignLeading);
    dates->addWidget(&neededBy_->switchRow());
    dates->addWidget(&neededBy_->dateField(), 0, Qt::AlignLeading);
    dateFooter_ = new TextLabel(noCheckDate, TextStyle::footnote, ColorRole::secondary, form);
    dates->addWidget(dateFooter_);
    sections->addLayout(dates);

    problemLine_ = new TextLabel(QString(), TextStyle::callout, ColorRole::accentText, form);
    sections->addWidget(problemLine_);
    sections->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);

    buttons_ = new SheetButtons(
        QStringLiteral("Cancel"), false, [this] { reject(); }, [this] { submitInput(); }, this);
    buttons_->saveButton()->setText(mnemonicSafe(inputs_.submit));
    column->addWidget(buttons_);
}

double WaitOnSheet::now() const { return await_actions::nowMs(model_); }

void WaitOnSheet::redraw() {
    showPeople();
    showEvents();
    showDates();
    showProblem();
    // The same test as in submitInput(), so the button's state and the check made on submitting
    // agree.
    buttons_->setSaveDisabled(!wait_on::canSave(saving_, !model_.dek->has_value()));
}

std::vector<PickerRow*> WaitOnSheet::personRows() const { return personRows_; }

// isVisibleTo() leaves out whether the sheet itself is on screen, so the answer is right before
// open() too.
IconTextButton* WaitOnSheet::addButton() const { return add_->isVisibleTo(this) ? add_ : nullptr; }

void WaitOnSheet::showPeople() {
    const std::vector<VaultPerson>& people = model_.people.get();
    const std::string query = search_->text().toStdString();
    const wait_on::PeopleChoices choices = wait_on::peopleChoices(people, draft_.personIds, query);
    ++derivations_.people;

    // The rows are made afresh; the focus stays with its person's row.
    std::string focusedId;
    // A row's own click handler ends up here, so that row may still be running: deleteLater()
    // keeps it alive until control is back in the event loop, and hide() takes it off the sheet at
    // once.
    for (std::size_t index = 0; index < personRows_.size(); ++index) {
        if (personRows_[index]->hasFocus()) focusedId = personRowIds_[index];
        personRows_[index]->hide();
        personRows_[index]->deleteLater();
    }
    personRows_.clear();
    personRowIds_.clear();
    QWidget* previous = search_;
    for (const VaultPerson* person : choices.shown) {
        const QString name = fromStd(person->name);
        const bool chosen =
            std::find(draft_.personIds.begin(), draft_.personIds.end(), person->id) != draft_.personIds.end();
        // The handler keeps its own copy of the id, since the row outlives this pass and person is
        // only a pointer from it. After a toggle it rebuilds the rows, this one included.
        auto* row = new PickerRow(name, chosen, false, new PersonAvatar(name, std::nullopt, avatarSide),
                                  [this, id = person->id] {
                                      wait_on::togglePerson(draft_.personIds, id);
                                      showPeople();
                                  });
        // Any mix of people may be chosen: each row reads as checked or not.
        row->setCheckable(true);
        rows_->addWidget(row);
        // Tab walks the rows in their order, right after the search field.
        setTabOrder(previous, row);
        previous = row;
        if (person->id == focusedId) {
            row->show();
            row->setFocus(Qt::OtherFocusReason);
        }
        personRows_.push_back(row);
        personRowIds_.push_back(person->id);
    }
    // With no rows, previous is still the search field and the Add button follows it directly.
    setTabOrder(previous, add_);

    add_->setVisible(choices.canAdd);
    if (choices.canAdd) {
        add_->setLabel(QStringLiteral("Add \u201C%1\u201D").arg(fromStd(wait_on::newPersonName(query))));
    }
}

void WaitOnSheet::showEvents() {
    offered_ = wait_on::offeredEvents(model_.calendarEvents.get(), inputs_.todo.eventId, now());
    ++derivations_.events;
    const time::Calendar calendar = time::Calendar::current();
    QStringList labels{noEvent};
    QStringList ids{QString()};
    for (const CalendarEvent& event : offered_) {
        labels << fromStd(wait_on::eventLabel(event, calendar));
        ids << fromStd(event.id);
    }
    // Refilling and selecting can change the current index, which the picker would signal; the
    // blocker lasts to the end of the method.
    const QSignalBlocker quiet(events_);
    // Refilled only when the offer changed: a redraw leaves an open
    // drop-down as it is.
    if (labels != eventLabels_ || ids != eventIds_) {
        // Labels and ids are both compared, since an event can be renamed under the same id and
        // two events can share a label.
        events_->clear();
        for (qsizetype index = 0; index < labels.size(); ++index) events_->addItem(labels[index], ids[index]);
        eventLabels_ = std::move(labels);
        eventIds_ = std::move(ids);
    }
    // A position in eventIds_ is the same position in the picker: with events a and b offered, the
    // ids are empty, a, b, so a draft holding b selects 2. An id that is not offered gives -1,
    // which leaves the picker without a selection while draft_ keeps the id.
    const qsizetype selected = eventIds_.indexOf(fromStd(draft_.eventId));
    events_->setCurrentIndex(static_cast<int>(selected));
}

void WaitOnSheet::eventChosen(int index) {
    draft_.eventId = events_->itemData(index).toString().toStdString();
    const auto found = std::find_if(offered_.begin(), offered_.end(),
                                    [this](const CalendarEvent& event) { return event.id == draft_.eventId; });
    // "No event" carries an empty id and is not among the offered events, so choosing it clears
    // eventId but leaves the check-on day as it was.
    if (found == offered_.end()) return;
    draft_.followUpAt = wait_on::checkOnAfterEvent(draft_, *found, now(), time::Calendar::current());
    showDates();
}

// Pushes the reminder hour, the default days and the draft's days into both toggles. Their change
// handlers write to draft_ first and then come back here, so the toggles mirror the draft.
void WaitOnSheet::showDates() {
    const time::Calendar calendar = time::Calendar::current();
    const int hour = await_actions::reminderHour(model_);
    const double at = now();
    const std::optional<double> checkOnDefault = model_.defaultCheckOnAt();
    checkOn_->setHour(hour);
    // The model's own default day wins; without one, the threeDays choice is counted from now at
    // the reminder hour.
    checkOn_->setDefaultValue(checkOnDefault ? *checkOnDefault
                                             : Awaits::checkAgainAt(CheckAgainChoice::threeDays, at, hour, calendar));
    checkOn_->setValue(draft_.followUpAt);
    neededBy_->setHour(hour);
    neededBy_->setDefaultValue(Awaits::checkAgainAt(CheckAgainChoice::nextWeek, at, hour, calendar));
    neededBy_->setValue(draft_.dueAt);
    dateFooter_->setVisible(!draft_.followUpAt.has_value());
}

void WaitOnSheet::showProblem() {
    problemLine_->setText(problem_.value_or(QString()));
    problemLine_->setVisible(problem_.has_value());
}

void WaitOnSheet::submitQuery() {
    const wait_on::PeopleChoices choices =
        wait_on::peopleChoices(model_.people.get(), draft_.personIds, search_->text().toStdString());
    ++derivations_.people;
    // Adding comes before choosing: when the text may become a new person, Return creates that
    // person even if others are listed.
    if (choices.canAdd) {
        addPerson();
        return;
    }
    // front() below needs at least one listed person; with none, Return does nothing and the text
    // stays.
    if (choices.shown.empty()) return;
    wait_on::togglePerson(draft_.personIds, choices.shown.front()->id);
    search_->clear();
    showPeople();
}

void WaitOnSheet::addPerson() {
    const std::string name = wait_on::newPersonName(search_->text().toStdString());
    // The answer arrives later, and only if the sheet still exists. On failure the search text
    // stays, so it can be corrected and tried again.
    startModelAction(*this, model_, model_.createPerson(name), [this](AppModel::CreatedPerson created) {
        if (created.id) {
            if (std::find(draft_.personIds.begin(), draft_.personIds.end(), *created.id) == draft_.personIds.end()) {
                draft_.personIds.push_back(*created.id);
            }
            search_->clear();
            problem_.reset();
        } else {
            problem_ = created.failure ? fromStd(*created.failure) : addFailed;
        }
        showPeople();
        showProblem();
    });
}

void WaitOnSheet::submitInput() {
    // saving_ is set before the action starts, so a second press during a save meets this test
    // with saving_ already true.
    if (!wait_on::canSave(saving_, !model_.dek->has_value())) return;
    saving_ = true;
    buttons_->setSaveDisabled(true);
    // Taken from the draft as it stands now; edits made while the save runs are not part of it.
    const WaitOnInput input = wait_on::inputOf(draft_, heldAtOpen_, model_.people.get());
    startModelAction(*this, model_, inputs_.save(input), [this] {
        saving_ = false;
        // Last, because accepting closes the sheet and so sets off its deletion.
        accept();
    });
}

}  // namespace vevu
