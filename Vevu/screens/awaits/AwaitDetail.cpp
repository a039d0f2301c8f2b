#include "Vevu/screens/awaits/AwaitDetail.hpp"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/screens/awaits/AwaitActions.hpp"
#include "Vevu/screens/awaits/AwaitDetailFacts.hpp"
#include "Vevu/screens/awaits/AwaitTargetIcon.hpp"
#include "Vevu/screens/awaits/DayAtHour.hpp"
#include "Vevu/screens/awaits/DayToggle.hpp"
#include "Vevu/screens/awaits/WaitOnSheet.hpp"
#include "Vevu/screens/common/EmptyStateView.hpp"
#include "forms/IconLabel.hpp"
#include "forms/SwitchRow.hpp"
#include "kit/Colors.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/Icons.hpp"
#include "kit/PlainText.hpp"
#include "kit/Popover.hpp"
#include "kit/TextLabel.hpp"
#include "kit/VevuCard.hpp"
#include "planning/AwaitChoices.hpp"
#include "planning/Awaits.hpp"
#include "planning/WaitOnInput.hpp"

namespace vevu {

namespace {

constexpr int pageMargin = 20;
constexpr int sectionGap = 16;
constexpr int cardPadding = 14;
constexpr int headerSpacing = 12;
constexpr int lineSpacing = 4;
constexpr int actionSpacing = 8;
constexpr qreal actionIconSide = 14;
constexpr int popoverPadding = 14;
constexpr int popoverSpacing = 10;
constexpr double backgroundOpacity = 0.6;
constexpr double dayMs = 86'400'000;

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// Made without a parent: the layout the card is added to hands it to that layout's widget, which
// then owns it. The same holds for the other widgets here that are created without one.
VevuCard* card(QWidget* content) {
    auto* holder = new VevuCard(cardPadding);
    holder->setContent(content);
    return holder;
}

// A section: its card and, below it, an optional footer.
QWidget* section(QWidget* content, TextLabel* footer = nullptr) {
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineSpacing);
    column->addWidget(card(content));
    if (footer != nullptr) column->addWidget(footer);
    return holder;
}

// The task handle is dropped on purpose, so the write runs on without the page waiting for it.
void change(AppModel& model, const std::string& id, VaultWrites::AwaitEdit edit) {
    (void)async::spawn(model.runtime(), model.changeAwait(id, std::move(edit)));
}

// A coroutine, so id and input are taken by value and live in its frame; references to a caller's
// locals could dangle once it suspends. The model is held by reference and must outlive the task.
// Unlike change, it hands the task to the caller, which can wait for the write to end.
async::Task<> editAwait(AppModel& model, std::string id, WaitOnInput input) {
    VaultWrites::AwaitEdit edit = [input = std::move(input)](const Todo& todo, double now) {
        return AppModel::awaitEdit(todo, input, now);
    };
    co_await model.changeAwait(std::move(id), std::move(edit));
}

}  // namespace

AwaitDetail::AwaitDetail(AppModel& model, std::string todoId, std::function<void()> back, TodoScreenParts parts,
                         QWidget* parent)
    : QWidget(parent),
      model_(model),
      todoId_(std::move(todoId)),
      back_(std::move(back)),
      parts_(std::move(parts)),
      day_(await_actions::nowMs(model)),
      redraws_(*this, [this] { redraw(); }) {
    // The widgets must exist before anything can call redraw, so build comes before the first
    // follow. The redraw at the end fills labels that were created empty.
    build();
    redraws_.follow(model_.todos);
    redraws_.follow(model_.notes);
    redraws_.follow(model_.people);
    redraws_.follow(model_.calendarEvents);
    redraws_.follow(model_.remoteSnapshot);
    redraws_.follow(model_.justStartedAwaitId);
    redraws_.followMinutes(model_);
    redraws_.redrawNow();
}

// The base class hides a visible widget while it is destroyed, but by then the hideEvent override
// of this class is no longer reached, so the mark has to be cleared here. A page that is already
// hidden had its turn in hideEvent.
AwaitDetail::~AwaitDetail() {
    // Going away while shown is leaving the await.
    if (isVisible()) clearMark(todoId_);
}

// Creates the widgets with empty texts and no dates; deciding what is visible is left to redraw.
// The order of the addWidget calls is the order of the sections from top to bottom.
void AwaitDetail::build() {
    pages_ = new QStackedLayout(this);

    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    column->setSpacing(sectionGap);

    heading_ = new TextLabel(QString(), TextStyle::subheadline, ColorRole::secondary, form);
    column->addWidget(heading_);
    column->addWidget(section(buildHeader()));

    auto* startedContent = new QWidget();
    auto* startedRow = new QHBoxLayout(startedContent);
    startedRow->setContentsMargins(0, 0, 0, 0);
    auto* startedMark = new IconLabel(QStringLiteral("checkmark.circle.fill"), QString(), TextStyle::body);
    startedMark->setIcon(QStringLiteral("checkmark.circle.fill"), ColorRole::forestButton);
    startedRow->addWidget(startedMark, 0, Qt::AlignTop);
    startedLine_ = new TextLabel(QString(), TextStyle::body, ColorRole::forestButton);
    startedRow->addWidget(startedLine_, 1);
    started_ = section(startedContent, new TextLabel(startedFooter, TextStyle::footnote, ColorRole::secondary));
    column->addWidget(started_);

    auto* waitAgainContent = new QWidget();
    auto* waitAgainRow = new QHBoxLayout(waitAgainContent);
    waitAgainRow->setContentsMargins(0, 0, 0, 0);
    waitAgain_ = new IconTextButton(QStringLiteral("hourglass"), QStringLiteral("Wait again"), ColorRole::accent,
                                    [this] { await_actions::waitAgain(model_, todoId_); });
    waitAgain_->setToolTip(QStringLiteral("Still waiting after all. Puts it back on Awaits."));
    waitAgainRow->addWidget(waitAgain_);
    waitAgainRow->addStretch(1);
    waitAgainSection_ = section(waitAgainContent);
    column->addWidget(waitAgainSection_);

    actions_ = section(buildActions());
    column->addWidget(actions_);
    dateFooter_ = new TextLabel(QString(), TextStyle::footnote, ColorRole::secondary);
    dates_ = section(buildDates(), dateFooter_);
    column->addWidget(dates_);
    source_ = section(buildSource());
    column->addWidget(source_);
    column->addStretch(1);

    content_ = new QScrollArea(this);
    content_->setFrameShape(QFrame::NoFrame);
    // The form takes the width of the viewport, so long texts have to fit it; there is no
    // horizontal scroll bar to reach what sticks out.
    content_->setWidgetResizable(true);
    content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_->setWidget(form);
    content_->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget, which switches the form's background filling on. With both the
    // viewport and the form unfilled, the translucent colour from paintEvent shows through.
    form->setAutoFillBackground(false);
    pages_->addWidget(content_);

    gone_ = new EmptyStateView(QStringLiteral("hourglass"), goneTitle, goneDescription, this);
    pages_->addWidget(gone_);
}

QWidget* AwaitDetail::buildHeader() {
    auto* header = new QWidget();
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    // The button exists only when a way back was given, so backButton_ must not be used without a
    // check.
    if (back_) {
        backButton_ = new IconTextButton(
            QStringLiteral("chevron.left"), QStringLiteral("Back"), ColorRole::accent, [this] { back_(); }, header);
        column->addWidget(backButton_, 0, Qt::AlignLeading);
    }
    auto* row = new QHBoxLayout();
    row->setSpacing(headerSpacing);
    // An empty target stands in until the first redraw sets the real one.
    targetIcon_ = new AwaitTargetIcon(AwaitTarget{}, header);
    row->addWidget(targetIcon_, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(lineSpacing);
    title_ = new TextLabel(QString(), TextStyle::title3, ColorRole::primary, header);
    title_->setWeight(QFont::DemiBold);
    status_ = new TextLabel(QString(), TextStyle::body, ColorRole::secondary, header);
    backFrom_ = new TextLabel(QString(), TextStyle::callout, ColorRole::secondary, header);
    lines->addWidget(title_);
    lines->addWidget(status_);
    lines->addWidget(backFrom_);
    row->addLayout(lines, 1);
    column->addLayout(row);
    return header;
}

QWidget* AwaitDetail::buildActions() {
    auto* actions = new QWidget();
    auto* column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(actionSpacing);

    auto* row = new QHBoxLayout();
    row->setSpacing(actionSpacing);
    gotIt_ = new QPushButton(QStringLiteral("Got it"), actions);
    // In a dialog an auto-default button can be pressed by Return from another field; ending an
    // await should take a deliberate press.
    gotIt_->setAutoDefault(false);
    gotIt_->setToolTip(QStringLiteral("It came through. Ends the Await."));
    connect(gotIt_, &QPushButton::clicked, this, [this] { end(await_actions::Ending::gotIt); });
    row->addWidget(gotIt_);

    checkAgain_ = new QPushButton(QStringLiteral("Check again"), actions);
    checkAgain_->setAutoDefault(false);
    checkAgainMenu_ = new QMenu(checkAgain_);
    // Each action captures its choice by value, since the loop variable is gone by the time the
    // action is picked.
    for (const CheckAgainChoice choice : allCheckAgainChoices) {
        const std::string_view text = label(choice);
        // The choice's time is worked out when it is picked; the write
        // stamps its own time.
        checkAgainMenu_->addAction(mnemonicSafe(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))),
                                   this, [this, choice] { await_actions::checkAgain(model_, todoId_, choice); });
    }
    checkAgainMenu_->addSeparator();
    checkAgainMenu_->addAction(QStringLiteral("Pick a date\u2026"), this, [this] { pickDate(); });
    checkAgain_->setMenu(checkAgainMenu_);
    row->addWidget(checkAgain_);
    row->addStretch(1);
    column->addLayout(row);
    // Sets palette and icons on both buttons, so it can't be called before gotIt_ and checkAgain_
    // are made.
    styleActionButtons();

    makeTodo_ = new IconTextButton(QStringLiteral("checkmark.circle"), QStringLiteral("Make it a todo"),
                                   ColorRole::accent, [this] { end(await_actions::Ending::toTodo); });
    edit_ = new IconTextButton(QStringLiteral("hourglass"), QStringLiteral("Edit what it's waiting on\u2026"),
                               ColorRole::accent, [this] { editWaitingOn(); });
    drop_ = new IconTextButton(QStringLiteral("xmark"), QStringLiteral("Drop it"), ColorRole::red,
                               [this] { end(await_actions::Ending::drop); });
    for (IconTextButton* button : {makeTodo_, edit_, drop_}) column->addWidget(button, 0, Qt::AlignLeading);
    return actions;
}

QWidget* AwaitDetail::buildDates() {
    auto* dates = new QWidget();
    auto* column = new QVBoxLayout(dates);
    column->setContentsMargins(0, 0, 0, 0);
    // Both toggles start without a value; redraw gives them the hour, the default and the stored
    // date. Their callbacks write to the model and leave the page's own widgets alone.
    checkOn_ = new DayToggle({.title = QStringLiteral("Check on"),
                              .symbol = QStringLiteral("bell"),
                              .value = std::nullopt,
                              .change = [this](std::optional<double> value) { changeCheckOn(value); }},
                             dates);
    neededBy_ = new DayToggle({.title = QStringLiteral("Needed by"),
                               .symbol = QStringLiteral("flag"),
                               .value = std::nullopt,
                               .change = [this](std::optional<double> value) { changeNeededBy(value); }},
                              dates);
    // A toggle consists of two widgets, the switch row and the date field, placed in the column
    // one by one so that each date field sits right under its switch.
    column->addWidget(&checkOn_->switchRow());
    column->addWidget(&checkOn_->dateField(), 0, Qt::AlignLeading);
    column->addWidget(&neededBy_->switchRow());
    column->addWidget(&neededBy_->dateField(), 0, Qt::AlignLeading);
    return dates;
}

QWidget* AwaitDetail::buildSource() {
    auto* source = new QWidget();
    auto* column = new QVBoxLayout(source);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new TextLabel(QStringLiteral("From a thought"), TextStyle::footnote, ColorRole::secondary));
    sourceButton_ =
        new IconTextButton(QStringLiteral("text.quote"), QString(), ColorRole::primary, [this] { openSource(); });
    column->addWidget(sourceButton_, 0, Qt::AlignLeading);
    return source;
}

// Moves the page to another await. The same id returns at once, which keeps the mark, the popover
// and the sheet as they are.
void AwaitDetail::setTodoId(std::string todoId) {
    if (todoId == todoId_) return;
    clearMark(todoId_);
    todoId_ = std::move(todoId);
    if (popover_ != nullptr) popover_->close();
    if (sheet_) sheet_->reject();
    redraws_.redrawNow();
}

void AwaitDetail::setOpenThought(std::function<void(const std::string&)> openThought) {
    openThought_ = std::move(openThought);
}

// Searches the model's list anew at each call and returns a copy, so the result stays valid when
// the list changes. An id that is not in the list gives nullopt, which the callers must handle.
std::optional<Todo> AwaitDetail::currentTodo() const {
    const std::vector<Todo>& todos = model_.todos.get();
    const auto found =
        std::find_if(todos.begin(), todos.end(), [this](const Todo& todo) { return todo.id == todoId_; });
    return found == todos.end() ? std::nullopt : std::optional<Todo>(*found);
}

// Reads which page is on show, so it tells what the latest redraw found, not what the model holds
// at this moment.
bool AwaitDetail::isGone() const { return pages_->currentWidget() == gone_; }

void AwaitDetail::redraw() {
    ++redrawCount_;
    const std::optional<Todo> todo = currentTodo();
    if (!todo) {
        pages_->setCurrentWidget(gone_);
        // Nothing is left to edit: an open sheet goes without saving, and
        // the date popover with it.
        if (sheet_) sheet_->reject();
        if (popover_ != nullptr) popover_->close();
        return;
    }
    pages_->setCurrentWidget(content_);
    // One reading of the clock and one calendar serve the whole redraw, so the status line, the
    // footer and the default dates can't fall on different sides of midnight.
    const double now = await_actions::nowMs(model_);
    const time::Calendar calendar = time::Calendar::current();
    const AwaitDetailFacts facts = awaitDetailFacts(*todo, model_.people.get(), model_.calendarEvents.get(),
                                                    model_.notes.get(), model_.justStartedAwaitId.get(), now, calendar);

    heading_->setText(fromStd(facts.heading));
    targetIcon_->setTarget(facts.target);
    targetIcon_->setFaded(!facts.active);
    title_->setText(fromStd(todo->title));
    status_->setText(fromStd(facts.statusLine));
    // The text is emptied as well as hidden, so a line from an earlier await doesn't linger in the
    // label.
    backFrom_->setText(fromStd(facts.backFrom.value_or(std::string())));
    backFrom_->setVisible(facts.backFrom.has_value());

    started_->setVisible(facts.startedLine.has_value());
    startedLine_->setText(fromStd(facts.startedLine.value_or(std::string())));
    waitAgainSection_->setVisible(facts.canWaitAgain);

    actions_->setVisible(facts.active);
    // While the just-started line is shown, "Got it" steps back; the other actions stay. Clearing
    // the mark brings it back, as the page follows justStartedAwaitId.
    gotIt_->setVisible(!facts.startedLine.has_value());
    dates_->setVisible(facts.active);
    const int hour = await_actions::reminderHour(model_);
    const std::optional<double> defaultCheckOn = model_.defaultCheckOnAt();
    checkOn_->setHour(hour);
    // The date offered is the model's own default check-on time when there is one, otherwise the
    // time three days ahead at the reminder hour. "Needed by" below starts from next week instead.
    checkOn_->setDefaultValue(defaultCheckOn ? *defaultCheckOn
                                             : Awaits::checkAgainAt(CheckAgainChoice::threeDays, now, hour, calendar));
    // The stored date, or none, as the model holds it: a change made elsewhere shows up here too.
    checkOn_->setValue(todo->followUpAt);
    neededBy_->setHour(hour);
    neededBy_->setDefaultValue(Awaits::checkAgainAt(CheckAgainChoice::nextWeek, now, hour, calendar));
    neededBy_->setValue(todo->dueAt);
    dateFooter_->setText(fromStd(facts.dateFooter.value_or(std::string())));
    dateFooter_->setVisible(facts.dateFooter.has_value());

    source_->setVisible(facts.sourceNoteId.has_value());
    sourceButton_->setLabel(fromStd(facts.sourceTitle));
    // The button's label is just the thought's title, so the small heading above it is repeated in
    // the name for those who hear the button without seeing the heading.
    sourceButton_->setAccessibleName(QStringLiteral("From a thought: ") + fromStd(facts.sourceTitle));
    // The popover hangs on "Check again", which is hidden together with the actions once the await
    // is no longer active.
    if (!facts.active && popover_ != nullptr) popover_->close();
}

// Compares before clearing: the mark may already name another await, started in the meantime, and
// leaving this one must not take that mark away.
void AwaitDetail::clearMark(const std::string& id) {
    if (model_.justStartedAwaitId.get() == id) model_.justStartedAwaitId.set(std::nullopt);
}

void AwaitDetail::end(await_actions::Ending ending) {
    // await_actions::end clears the mark before it starts the write.
    await_actions::end(model_, todoId_, ending);
}

// An edit of the check-on date alone, with nullopt passed on when there is no date. It goes
// through awaitEdit, so unlike "Check again" it doesn't count as a chase.
void AwaitDetail::changeCheckOn(std::optional<double> value) {
    const WaitOnInput input = WaitOnInput::checkOn(value);
    change(model_, todoId_, [input](const Todo& todo, double now) { return AppModel::awaitEdit(todo, input, now); });
}

void AwaitDetail::changeNeededBy(std::optional<double> value) {
    const WaitOnInput input = WaitOnInput::neededBy(value);
    change(model_, todoId_, [input](const Todo& todo, double now) { return AppModel::awaitEdit(todo, input, now); });
}

// Returns the sheet that is already open instead of stacking a second one, and null when the await
// is gone. Callers must allow for both.
WaitOnSheet* AwaitDetail::editWaitingOn() {
    if (sheet_) return sheet_.data();
    const std::optional<Todo> todo = currentTodo();
    if (!todo) return nullptr;
    AppModel& model = model_;
    // The save captures the model and this copy of the id, not the page, so a save under way still
    // reaches the right await if the page is destroyed or moved to another id.
    const std::string id = todo->id;
    auto* sheet = new WaitOnSheet(model_,
                                  {.todo = *todo,
                                   .title = QStringLiteral("Waiting on"),
                                   .submit = QStringLiteral("Save"),
                                   .save = [&model, id](WaitOnInput input) { return editAwait(model, id, input); }},
                                  this);
    sheet_ = sheet;
    sheet->open();
    return sheet;
}

// Opens the date popover. Its content is built at the first use and kept; the selected day, the
// earliest day and the month on show are set again at every opening.
void AwaitDetail::pickDate() {
    const time::Calendar calendar = time::Calendar::current();
    const double now = await_actions::nowMs(model_);
    // Starts from tomorrow each time, whatever was picked before, and falls back to now if the
    // calendar can't work the day out.
    day_ = calendar.addingDays(1, now).value_or(now);
    if (popover_ == nullptr) {
        popover_ = new Popover(checkAgain_);
        auto* content = new QWidget();
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(popoverPadding, popoverPadding, popoverPadding, popoverPadding);
        column->setSpacing(popoverSpacing);
        calendar_ = new QCalendarWidget(content);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar_->setAccessibleName(QStringLiteral("Check on"));
        connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
            const QDate picked = calendar_->selectedDate();
            // Read at noon, which every day has; the hour comes at the write.
            const std::optional<double> noon =
                time::Calendar::current().date(picked.year(), picked.month(), picked.day(), 12);
            // If no time comes back, day_ keeps its earlier value, so it always holds a usable
            // time.
            if (noon) day_ = *noon;
        });
        column->addWidget(calendar_);
        checkAgainThen_ = new QPushButton(QStringLiteral("Check again then"), content);
        checkAgainThen_->setDefault(true);
        connect(checkAgainThen_, &QPushButton::clicked, this, [this] { checkAgainThen(); });
        column->addWidget(checkAgainThen_, 0, Qt::AlignTrailing);
        // Qt reports Return and the keypad's Enter as two different keys, so each gets its
        // shortcut. The window context lets them confirm while the focus is in the calendar and
        // not on the button.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* shortcut = new QShortcut(QKeySequence(key), popover_);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, [this] { checkAgainThen(); });
        }
        popover_->setContent(content);
    }
    const std::optional<time::DateComponents> parts = calendar.components(day_);
    const std::optional<time::DateComponents> today = calendar.components(now);
    {
        // Setting the minimum or the selection can emit selectionChanged, whose handler would
        // overwrite day_ with a date nobody picked. The block ends before the popover opens, so
        // the user's own picks get through.
        const QSignalBlocker quiet(calendar_);
        // Today is the earliest day to choose; earlier ones can't be selected.
        if (today) calendar_->setMinimumDate(QDate(today->year, today->month, today->day));
        if (parts) {
            calendar_->setSelectedDate(QDate(parts->year, parts->month, parts->day));
            // Selecting a date that is already selected need not turn the page, so a calendar left
            // on another month is brought back explicitly.
            calendar_->setCurrentPage(parts->year, parts->month);
        }
    }
    popover_->open(*checkAgain_);
}

void AwaitDetail::checkAgainThen() {
    if (popover_ != nullptr) popover_->close();
    // day_ supplies the day and the reminder hour supplies the time. With 14 March picked and an
    // hour of 8, day_ holds noon of 14 March and the result is 8:00 on that day. The hour is read
    // at this point, so a setting changed while the popover was open counts.
    const double at = dayAtHour(day_, await_actions::reminderHour(model_), time::Calendar::current());
    // Takes the same edit as the menu's choices, so a picked date counts as a chase too.
    change(model_, todoId_, [at](const Todo& todo, double now) { return AppModel::awaitCheckAgain(todo, now, at); });
}

// Looks the note up at the click instead of keeping it from the last redraw; an await that has
// gone or has no note does nothing. A callback set through setOpenThought takes precedence over
// the model's window.
void AwaitDetail::openSource() {
    const std::optional<Todo> todo = currentTodo();
    if (!todo || !todo->noteId) return;
    if (openThought_) {
        openThought_(*todo->noteId);
    } else {
        model_.setWindowNoteId(*todo->noteId);
    }
}

// The icons are pixmaps drawn in fixed colours, so they don't follow a new palette by themselves;
// this has to run again whenever the look changes.
void AwaitDetail::styleActionButtons() {
    // "Got it" is the prominent action: white on the dark green.
    QPalette prominent = gotIt_->palette();
    // Starting from the button's current palette keeps its other colours; just the background and
    // the text are replaced.
    prominent.setColor(QPalette::Button, roleColor(ColorRole::forestButton, *this));
    prominent.setColor(QPalette::ButtonText, Qt::white);
    gotIt_->setPalette(prominent);
    // The pixmaps are made for the screen's pixel density, so they stay sharp at a ratio of 2.
    const qreal ratio = devicePixelRatioF();
    gotIt_->setIcon(QIcon(iconPixmap(QStringLiteral("checkmark"), actionIconSide, Qt::white, ratio)));
    checkAgain_->setIcon(QIcon(iconPixmap(QStringLiteral("clock.arrow.circlepath"), actionIconSide,
                                          roleColor(ColorRole::primary, *this), ratio)));
}

void AwaitDetail::changeEvent(QEvent* event) {
    // A change can arrive before build has made the buttons, hence the null test below. Restyling
    // sets the palette of the button, not of this widget, so it doesn't bring the event back here.
    QWidget::changeEvent(event);
    // The light and dark looks tint the two buttons differently.
    if (gotIt_ != nullptr && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        styleActionButtons();
    }
}

void AwaitDetail::hideEvent(QHideEvent* event) {
    // A hide that comes from the program, such as a switch to another screen, counts as leaving
    // the await; a spontaneous one comes from the window system.
    QWidget::hideEvent(event);
    // A minimised window still shows the page.
    if (!event->spontaneous()) clearMark(todoId_);
}

void AwaitDetail::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Drawn at 0.6 opacity, so what lies behind the page shines through around the cards.
    painter.fillRect(rect(), withOpacity(roleColor(ColorRole::surface, *this), backgroundOpacity));
}

}  // namespace vevu
