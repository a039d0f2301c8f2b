/*
 * Builds the scrolling Today page once and refills it in place on each redraw. A change of a
 * followed model value or a new minute leads to redrawWhenShown(), which redraws a visible page
 * and only marks a hidden one stale until showEvent(). redraw() derives fresh content into
 * content_, numbers the awaits that changed, then hands each panel its part: keyed lists match
 * rows by id, while the two await lists make rows lazily and read content_ by index. A press on a
 * row goes through openSoon() to open(), which shows the item in a single sheet.
 */
#include "Vevu/screens/today/TodayPlanner.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "Vevu/screens/awaits/CheckOnRow.hpp"
#include "Vevu/screens/awaits/RowButton.hpp"
#include "Vevu/screens/awaits/SweepRow.hpp"
#include "Vevu/screens/common/EmptyLine.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/common/Panel.hpp"
#include "Vevu/screens/common/RowRevision.hpp"
#include "Vevu/screens/today/CommitmentRow.hpp"
#include "Vevu/screens/today/MemoryRow.hpp"
#include "Vevu/screens/today/PressureCard.hpp"
#include "Vevu/screens/today/ScheduleRow.hpp"
#include "Vevu/screens/today/TodaySheet.hpp"
#include "kit/CallSoon.hpp"
#include "kit/FontSize.hpp"
#include "kit/KeyedList.hpp"
#include "kit/LazyCardList.hpp"
#include "kit/ScreenLook.hpp"
#include "kit/TabChain.hpp"
#include "kit/TextLabel.hpp"
#include "planning/AwaitLists.hpp"
#include "planning/AwaitTexts.hpp"

namespace vevu {

namespace {

constexpr int entrySpacing = 8;
constexpr double greetingSize = 30;
// About what an await's row measures with its divider, for the rows not
// made yet.
constexpr int estimatedAwaitRowHeight = 90;

// A row of a panel with the divider above it that every row but the first
// shows.
class DividedEntry : public QWidget {
public:
    // Adding the row to the layout makes this entry its parent, so deleting the entry deletes the
    // row with it.
    explicit DividedEntry(QWidget* row) : divider_(new QFrame(this)), row_(row) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(entrySpacing);
        divider_->setFrameShape(QFrame::HLine);
        divider_->setFrameShadow(QFrame::Plain);
        divider_->setEnabled(false);
        column->addWidget(divider_);
        column->addWidget(row_);
    }

    [[nodiscard]] QWidget* row() const { return row_; }
    void setFirst(bool first) { divider_->setVisible(!first); }

private:
    QFrame* divider_;
    QWidget* row_;
};

// Both casts are unchecked: the entry must be a DividedEntry and Row the type its list was filled
// with. Schedule rows have no such wrapper and must not come through here.
template <class Row>
Row& rowOf(QWidget& entry) {
    return static_cast<Row&>(*static_cast<DividedEntry&>(entry).row());
}

// Has to run after each reconcile, because an insertion, removal or move can put another entry at
// the top.
void markFirst(const KeyedList& list) {
    bool first = true;
    for (QWidget* entry : list.rows()) {
        static_cast<DividedEntry*>(entry)->setFirst(first);
        first = false;
    }
}

// `divided` says whether the list's entries are DividedEntry wrappers to look inside or the rows
// themselves. A wrong value leads to a bad cast, not an error.
template <class Row>
std::vector<Row*> rowsOf(const KeyedList& list, bool divided) {
    std::vector<Row*> rows;
    for (QWidget* entry : list.rows()) {
        rows.push_back(static_cast<Row*>(divided ? static_cast<DividedEntry*>(entry)->row() : entry));
    }
    return rows;
}

// The rows made by a lazy list, in order.
std::vector<QWidget*> liveRowsOf(const LazyCardList& list) {
    std::vector<QWidget*> rows;
    for (const std::string& key : list.liveKeys()) {
        if (QWidget* entry = list.widgetFor(key)) rows.push_back(static_cast<DividedEntry*>(entry)->row());
    }
    return rows;
}

// An await list's rows for a lazy list: keyed by id, revised by the page.
std::vector<LazyRow> lazyRowsOf(const std::vector<Todo>& awaits) {
    std::vector<LazyRow> rows;
    rows.reserve(awaits.size());
    // The revision stays 0 here because the page supplies the real one through the list's revision
    // callback.
    for (const Todo& todo : awaits) rows.push_back({.key = todo.id, .revision = 0, .kind = 0});
    return rows;
}

// A panel's body: its empty line over its rows, one of the two shown.
QWidget* panelBody(EmptyLine* empty, QWidget* list, QLayout* below = nullptr) {
    // `empty` may be null, as it is for the two await panels, which are hidden as a whole when
    // they have no rows. The widgets passed in get their parent from this layout.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(entrySpacing);
    if (empty != nullptr) column->addWidget(empty);
    column->addWidget(list);
    if (below != nullptr) column->addLayout(below);
    return body;
}

QVBoxLayout* stack(QWidget* column) {
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(TodayPlanner::itemSpacing);
    return layout;
}

// The calendar is fetched anew at each call, so a changed zone or locale is picked up by the next
// redraw. The model is held by reference and must outlive the parts.
TodoScreenParts modelClockParts(AppModel& model) {
    TodoScreenParts parts;
    parts.clock = [&model] {
        return CardMoment{.now = model.runtime().clock().nowMillis(), .calendar = time::Calendar::current()};
    };
    return parts;
}

}  // namespace

TodayPlanner::TodayPlanner(AppModel& model, QWidget* parent)
    : TodayPlanner(model, {modelClockParts(model), {}}, parent) {}

// pages_ is made from parts_, not from the moved-from argument, so parts_ must be declared before
// pages_ in the class: members are initialised in declaration order. The clock in the parts is
// called without a check, so parts passed in here must bring one.
TodayPlanner::TodayPlanner(AppModel& model, TodayPlannerParts parts, QWidget* parent)
    : QWidget(parent),
      model_(model),
      parts_(std::move(parts.screens)),
      pages_(parts.pages ? std::move(parts.pages) : defaultTodayPages(model, parts_)),
      calendar_(time::Calendar::current()),
      redraws_(*this, [this] { redrawWhenShown(); }) {
    setObjectName(QStringLiteral("TodayPlanner"));
    vevuCanvas(*this);
    vevuTint(*this);
    // The widgets have to exist before anything is followed, as a redraw writes to them straight
    // away.
    build();
    redraws_.follow(model_.notes);
    redraws_.follow(model_.todos);
    redraws_.follow(model_.calendarEvents);
    redraws_.follow(model_.referenceCalendarEvents);
    redraws_.follow(model_.calendarColors);
    redraws_.follow(model_.people);
    redraws_.follow(model_.brains);
    redraws_.follow(model_.remoteSnapshot);
    redraws_.followMinutes(model_);
    applyWidth(width());
    // Calls redraw() directly because the page isn't visible yet: redrawWhenShown() would only
    // mark it stale and leave it empty until shown.
    redraw();
}

TodayPlanner::~TodayPlanner() = default;

void TodayPlanner::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // A bar that is always there keeps the viewport's width the same whether or not the content
    // needs scrolling, so rows don't rewrap when the content grows.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);

    auto* canvas = new QWidget;
    auto* centred = new QHBoxLayout(canvas);
    centred->setContentsMargins(0, 0, 0, 0);
    page_ = new QWidget(canvas);
    page_->setMaximumWidth(maxContentWidth + 2 * inset);
    centred->addStretch(1);
    // With stretches of 1, 1000 and 1 the page takes nearly the whole width until it reaches its
    // maximum; what is left then goes equally to both sides and centres it.
    centred->addWidget(page_, 1000);
    centred->addStretch(1);

    auto* page = new QVBoxLayout(page_);
    page->setContentsMargins(inset, inset, inset, inset);
    page->setSpacing(sectionSpacing);
    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    date_ = new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, page_);
    date_->setWeight(QFont::Medium);
    greeting_ = new HeadingLabel(QString(), TextStyle::body, ColorRole::primary, page_);
    QFont greetingFont = greeting_->font();
    setFontPixelSize(greetingFont, greetingSize);
    greeting_->setFont(greetingFont);
    greeting_->setWeight(QFont::DemiBold);
    header->addWidget(date_);
    header->addWidget(greeting_);
    page->addLayout(header);

    columns_ = new QBoxLayout(QBoxLayout::LeftToRight);
    columns_->setSpacing(itemSpacing);
    mainColumn_ = new QWidget(page_);
    sideColumn_ = new QWidget(page_);
    // Only the main column stretches. In the wide layout the side column has a fixed width, set in
    // applyWidth().
    columns_->addWidget(mainColumn_, 1, Qt::AlignTop);
    columns_->addWidget(sideColumn_, 0, Qt::AlignTop);
    page->addLayout(columns_);
    page->addStretch(1);

    QVBoxLayout* main = stack(mainColumn_);
    pressure_ = new PressureCard(model_, {}, std::nullopt, mainColumn_);
    main->addWidget(pressure_);

    commitmentsEmpty_ = new EmptyLine(QString::fromUtf8(today_page::commitmentsEmpty));
    commitmentList_ = new KeyedList(entrySpacing);
    commitments_ = new Panel(QString::fromUtf8(today_page::commitmentsTitle), std::nullopt,
                             panelBody(commitmentsEmpty_, commitmentList_), mainColumn_);
    main->addWidget(commitments_);

    checkOnList_ = lazyAwaitList(true);
    checkOn_ = new Panel(QString::fromUtf8(today_page::checkOnTitle), std::nullopt, panelBody(nullptr, checkOnList_),
                         mainColumn_);
    main->addWidget(checkOn_);

    sweepList_ = lazyAwaitList(false);
    auto* notNowRow = new QHBoxLayout;
    notNowRow->addStretch(1);
    notNow_ = new QPushButton(QString::fromUtf8(today_page::notNowTitle));
    notNow_->setAutoDefault(false);
    notNow_->setAccessibleName(notNow_->text());
    notNowRow->addWidget(notNow_);
    sweep_ = new Panel(QString(), QString::fromUtf8(today_page::sweepMeta), panelBody(nullptr, sweepList_, notNowRow),
                       mainColumn_);
    main->addWidget(sweep_);
    // Nothing here hides the panel. It goes when a redraw finds content_.sweep empty, so page and
    // model can't disagree about the dismissal.
    connect(notNow_, &QPushButton::clicked, this,
            [this] { startModelAction(*this, model_, model_.dismissAwaitSweep()); });
    main->addStretch(1);

    QVBoxLayout* side = stack(sideColumn_);
    scheduleEmpty_ = new EmptyLine(QString());
    scheduleList_ = new KeyedList(0);
    schedule_ = new Panel(QString::fromUtf8(today_page::scheduleTitle), std::nullopt,
                          panelBody(scheduleEmpty_, scheduleList_), sideColumn_);
    side->addWidget(schedule_);
    rememberingEmpty_ = new EmptyLine(QString::fromUtf8(today_page::rememberingEmpty));
    memoryList_ = new KeyedList(entrySpacing);
    remembering_ =
        new Panel(QString::fromUtf8(today_page::rememberingTitle), QString::fromUtf8(today_page::rememberingMeta),
                  panelBody(rememberingEmpty_, memoryList_), sideColumn_);
    side->addWidget(remembering_);
    side->addStretch(1);

    // Must come before followPlace(): setWidget() puts the canvas under the viewport, and without
    // that link the walk up the parents would end at the canvas and miss the viewport's own
    // changes.
    scroll_->setWidget(canvas);
    followPlace(*checkOnList_);
    followPlace(*sweepList_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showBands(); });
}

// Makes the list for either await panel. The callbacks look an index up in content_ when they are
// called, so an index is good only while the rows last given to setRows() match that content:
// whoever replaces content_ must also call showAwaits().
LazyCardList* TodayPlanner::lazyAwaitList(bool checkOn) {
    const auto awaitAt = [this, checkOn](std::size_t index) -> const Todo& {
        return checkOn ? content_.checkOn[index] : content_.sweep[index];
    };
    const auto make = [this, checkOn, awaitAt](std::size_t index) -> QWidget* {
        const Todo& todo = awaitAt(index);
        QWidget* row = nullptr;
        RowButton* button = nullptr;
        // Rows are recycled for other awaits: the open reads the await the
        // row shows when pressed.
        std::function<std::string()> shownId;
        if (checkOn) {
            auto* checkRow = new CheckOnRow(model_, todo, content_.now, {}, nullptr, calendar_);
            row = checkRow;
            button = &checkRow->openButton();
            shownId = [checkRow] { return checkRow->todo().id; };
        } else {
            auto* sweepRow = new SweepRow(model_, todo, content_.now, {}, nullptr, calendar_);
            row = sweepRow;
            button = &sweepRow->openButton();
            shownId = [sweepRow] { return sweepRow->todo().id; };
        }
        // The row is the connection's context, so the handler goes away with the row whose pointer
        // shownId holds.
        connect(button, &QAbstractButton::clicked, row,
                [this, shownId = std::move(shownId)] { openSoon(TodayOpen::await(shownId())); });
        auto* entry = new DividedEntry(row);
        entry->setFirst(index == 0);
        return entry;
    };
    const auto bind = [this, checkOn, awaitAt](std::size_t index, QWidget& entry) {
        const Todo& todo = awaitAt(index);
        if (checkOn) {
            rowOf<CheckOnRow>(entry).show(todo, content_.now, calendar_);
        } else {
            rowOf<SweepRow>(entry).show(todo, content_.now, calendar_);
        }
        // A recycled entry may have stood at another place, so its divider is set again each time.
        static_cast<DividedEntry&>(entry).setFirst(index == 0);
    };
    const auto revision = [this, checkOn, awaitAt](std::size_t index) {
        const Todo& todo = awaitAt(index);
        const std::vector<VaultPerson>& people = model_.people.get();
        const std::vector<CalendarEvent>& events = model_.calendarEvents.get();
        const std::string line =
            checkOn ? Awaits::checkOnLine(todo, people, events, content_.now, calendar_)
                    : Awaits::summary(todo, Awaits::target(todo, people, events), content_.now, calendar_);
        return awaitRevision(todo, line, index);
    };
    auto* list = new LazyCardList({.make = make, .bind = bind, .revision = revision});
    list->setSpacing(entrySpacing);
    list->setEstimatedRowHeight(estimatedAwaitRowHeight);
    // The list sits inside the page's scroll area, so a request to bring a stretch of it into view
    // is passed to the page.
    list->embed([this, list](int top, int bottom) { reveal(*list, top, bottom); });
    return list;
}

std::uint64_t TodayPlanner::awaitRevision(const Todo& todo, const std::string& line, std::size_t index) const {
    const auto changed = awaitChanges_.find(todo.id);
    std::uint64_t revision = changed == awaitChanges_.end() ? redrawCount_ : changed->second;
    revision = mixRevision(revision, textRevision(todo.id));
    revision = mixRevision(revision, textRevision(line));
    // The first row shows no divider.
    return mixRevision(revision, index == 0 ? 1 : 2);
}

// Gives each listed await the number of the redraw in which it last changed. Call it after
// content_ is replaced and before the lists get their rows, since awaitRevision() reads the
// result. With the count now at 8, an await equal to its earlier self and recorded at 5 stays at
// 5, while an edited or new one gets 8.
void TodayPlanner::noteChangedAwaits(const TodayContent& before) {
    ++redrawCount_;
    // The keys are views into the ids held by `before`, which must stay alive and unchanged until
    // this method ends.
    std::unordered_map<std::string_view, const Todo*> shown;
    shown.reserve(before.checkOn.size() + before.sweep.size());
    for (const Todo& todo : before.checkOn) shown.emplace(todo.id, &todo);
    for (const Todo& todo : before.sweep) shown.emplace(todo.id, &todo);
    std::unordered_map<std::string, std::uint64_t> changes;
    changes.reserve(content_.checkOn.size() + content_.sweep.size());
    const auto note = [&](const Todo& todo) {
        const auto was = shown.find(todo.id);
        const auto seen = awaitChanges_.find(todo.id);
        const bool same = was != shown.end() && seen != awaitChanges_.end() && *was->second == todo;
        changes.emplace(todo.id, same ? seen->second : redrawCount_);
    };
    for (const Todo& todo : content_.checkOn) note(todo);
    for (const Todo& todo : content_.sweep) note(todo);
    // The map is replaced, not added to, so ids that left both lists are dropped and an await that
    // returns later counts as changed.
    awaitChanges_ = std::move(changes);
}

void TodayPlanner::followPlace(QWidget& list) {
    // The list learns what the page shows of it whenever it or anything
    // holding it moves or changes size.
    for (QWidget* widget = &list; widget != nullptr; widget = widget->parentWidget()) {
        // The two lists share their upper ancestors. Installing the same filter again on a widget
        // doesn't make it run twice, so the second walk does no harm there.
        widget->installEventFilter(this);
        if (widget == scroll_->viewport()) break;
    }
}

// Only listens: the event is passed on to the base class and still reaches the watched widget.
bool TodayPlanner::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show: showBands(); break;
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TodayPlanner::showBands() {
    if (scroll_ == nullptr) return;
    QWidget* viewport = scroll_->viewport();
    for (LazyCardList* list : {checkOnList_, sweepList_}) {
        if (list == nullptr || !viewport->isAncestorOf(list)) continue;
        // Turns the viewport into the list's own coordinates. With the list's top 300 above the
        // edge of an 800 high viewport, top is -300 and the band is 300 to 1100; with the list
        // starting 500 below the edge, the band is -500 to 300.
        const int top = list->mapTo(viewport, QPoint(0, 0)).y();
        list->showBand(-top, viewport->height() - top);
    }
}

// ensureVisible() takes a point and a margin around it, so the stretch is given as its middle and
// half its height. For a list at 1000 and a stretch from 400 to 490, the point is 1445 and the
// margin 45, which shows 1400 to 1490. A reversed stretch counts as having no height.
void TodayPlanner::reveal(const QWidget& list, int top, int bottom) {
    const QPoint at = list.mapTo(scroll_->widget(), QPoint(0, top));
    const int half = std::max((bottom - top) / 2, 0);
    scroll_->ensureVisible(at.x(), at.y() + half, 0, half);
}

void TodayPlanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

void TodayPlanner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catches up with a single redraw, however many changes came in while the page was hidden.
    if (stale_) redraw();
}

void TodayPlanner::applyWidth(int width) {
    const bool wide = width >= wideWidth;
    // Comparing wide_ alone isn't enough: build() lays the columns out left to right, so a narrow
    // first width must still turn them even if wide_ already says narrow.
    if (wide == wide_ && columns_->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
    wide_ = wide;
    columns_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide) {
        sideColumn_->setFixedWidth(sideWidth);
        columns_->setAlignment(sideColumn_, Qt::AlignTop);
        columns_->setAlignment(mainColumn_, Qt::AlignTop);
    } else {
        // setFixedWidth() set both limits, so both have to be lifted before the stacked column can
        // fill the width. Clearing the alignments below lets the columns stretch instead of
        // keeping their preferred size.
        sideColumn_->setMinimumWidth(0);
        sideColumn_->setMaximumWidth(QWIDGETSIZE_MAX);
        columns_->setAlignment(sideColumn_, Qt::Alignment());
        columns_->setAlignment(mainColumn_, Qt::Alignment());
    }
}

// TodayInputs holds references and a view, so the awaits, settings, name and domain are kept in
// locals that live until the derivation returns. The time is cut to its minute: at 10:42:37 the
// content is worked out for 10:42:00.
TodayContent TodayPlanner::derive() const {
    const CardMoment moment = parts_.clock();
    const std::vector<Todo> awaits = model_.awaits();
    const std::optional<SnapshotSettings> settings = model_.remoteSnapshot.get().settings;
    const std::optional<std::string> name = model_.preferredName();
    const std::string domain = model_.identity ? model_.identity->endpoints().webOrigin.host() : std::string();
    return today_page::derive({.notes = model_.notes.get(),
                               .todos = model_.todos.get(),
                               .awaits = awaits,
                               .events = model_.calendarEvents.get(),
                               .referenceEvents = model_.referenceCalendarEvents.get(),
                               .people = model_.people.get(),
                               .brains = model_.brains.get(),
                               .settings = settings,
                               .preferredName = name,
                               .now = today_page::minuteStart(moment.now),
                               .calendar = moment.calendar,
                               .webDomain = domain});
}

void TodayPlanner::redrawWhenShown() {
    // Every change of the vault and every minute would cost a whole derive
    // for a page nobody sees.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    redraw();
}

// The order matters: calendar_ is set first because the rows and the await revisions use it, and
// the changed awaits are numbered before showAwaits() makes the lists compare revisions.
void TodayPlanner::redraw() {
    stale_ = false;
    calendar_ = parts_.clock().calendar;
    // derive() finishes before content_ is replaced, so `before` holds what the page showed until
    // now.
    const TodayContent before = std::exchange(content_, derive());
    noteChangedAwaits(before);
    date_->setText(QString::fromStdString(content_.dateHeader));
    greeting_->setText(QString::fromStdString(content_.greeting));
    pressure_->show(content_.pressure, content_.pressureTodo);
    showCommitments();
    showAwaits();
    showSchedule();
    showRemembering();
    // Rows made by this redraw would otherwise come last under Tab.
    chainTabStopsInLayoutOrder(*page_);
}

void TodayPlanner::showCommitments() {
    commitments_->setMeta(QString::fromStdString(content_.commitmentsMeta));
    commitmentsEmpty_->setVisible(content_.commitments.empty());
    commitmentList_->setVisible(!content_.commitments.empty());
    const double now = content_.now;
    commitmentList_->reconcile(
        content_.commitments, [](const TodayCommitment& c) { return c.todo.id; },
        [this, now](const TodayCommitment& c) -> QWidget* {
            // The id is fixed when the row is made, which relies on a kept row being updated only
            // for the same key. The await rows, reused for other ids, have to ask for theirs at
            // the press.
            return new DividedEntry(new CommitmentRow(
                model_, c, now, calendar_, [this, id = c.todo.id] { openSoon(TodayOpen::todo(id)); }, parts_));
        },
        [this, now](QWidget& entry, const TodayCommitment& c) { rowOf<CommitmentRow>(entry).show(c, now, calendar_); });
    markFirst(*commitmentList_);
}

void TodayPlanner::showAwaits() {
    checkOn_->setVisible(content_.showsCheckOn());
    checkOn_->setMeta(QString::fromStdString(content_.checkOnMeta));
    // The rows are set even when the list is empty and its panel hidden, so the list never keeps
    // indexes beyond the end of content_.
    checkOnList_->setRows(lazyRowsOf(content_.checkOn));

    sweep_->setVisible(content_.showsSweep());
    sweep_->setTitle(QString::fromStdString(content_.sweepTitle));
    sweepList_->setRows(lazyRowsOf(content_.sweep));
}

void TodayPlanner::showSchedule() {
    schedule_->setMeta(QString::fromStdString(content_.scheduleMeta));
    scheduleEmpty_->setText(QString::fromStdString(content_.scheduleEmpty));
    scheduleEmpty_->setVisible(content_.schedule.empty());
    scheduleList_->setVisible(!content_.schedule.empty());
    const double now = content_.now;
    const auto shown = [now](const ScheduleEntry& entry) {
        return ScheduleRow::Shown{
            .event = entry.event, .now = now, .awaits = entry.awaits, .reference = entry.reference};
    };
    scheduleList_->reconcile(
        content_.schedule, [](const ScheduleEntry& e) { return e.event.id; },
        [this, shown](const ScheduleEntry& e) -> QWidget* {
            // The id comes from the row at the press, as a meeting's awaits can change while its
            // row stays. These rows go into the list without a DividedEntry, hence the direct cast
            // in the update below.
            return new ScheduleRow(model_, shown(e), calendar_,
                                   [this](const std::string& id) { openSoon(TodayOpen::await(id)); });
        },
        [this, shown](QWidget& row, const ScheduleEntry& e) {
            static_cast<ScheduleRow&>(row).show(shown(e), calendar_);
        });
}

void TodayPlanner::showRemembering() {
    rememberingEmpty_->setVisible(content_.remembering.empty());
    memoryList_->setVisible(!content_.remembering.empty());
    memoryList_->reconcile(
        content_.remembering, [](const TodayMemory& m) { return m.noteId; },
        [this](const TodayMemory& m) -> QWidget* {
            return new DividedEntry(new MemoryRow(m, [this, id = m.noteId] { openSoon(TodayOpen::note(id)); }));
        },
        [](QWidget& entry, const TodayMemory& m) { rowOf<MemoryRow>(entry).show(m); });
    markFirst(*memoryList_);
}

// The item is taken by value and moved into the delayed call, so the open doesn't depend on the
// row that asked for it, which a redraw may have replaced by then.
void TodayPlanner::openSoon(TodayOpen item) {
    callSoon(*this, [this, item = std::move(item)] { open(item); });
}

// While a sheet is up, the item replaces what it shows; otherwise a new one is made.
// QDialog::open() returns at once, so the end of the sheet is handled through its finished signal,
// connected beforehand.
void TodayPlanner::open(const TodayOpen& item) {
    if (sheet_) {
        sheet_->showItem(item);
        return;
    }
    auto* sheet = new TodaySheet(item, pages_, this);
    sheet_ = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // Guards against a late signal from an earlier sheet clearing a newer one.
        if (sheet_ == sheet) sheetFinished();
    });
    sheet->open();
}

// This runs inside the sheet's own signal, so the sheet is deleted later, not here. sheet_ is
// cleared first, so an open() before the deletion makes a new sheet instead of reusing the
// finished one.
void TodayPlanner::sheetFinished() {
    TodaySheet* sheet = sheet_.data();
    sheet_ = nullptr;
    if (sheet != nullptr) sheet->deleteLater();
}

std::optional<TodayOpen> TodayPlanner::opened() const {
    if (!sheet_) return std::nullopt;
    return sheet_->item();
}

std::vector<CommitmentRow*> TodayPlanner::commitmentRows() const {
    return rowsOf<CommitmentRow>(*commitmentList_, true);
}
// Holds just the rows made so far, so it can be shorter than content_.checkOn; the same goes for
// the sweep rows.
std::vector<QWidget*> TodayPlanner::checkOnRows() const { return liveRowsOf(*checkOnList_); }
std::vector<QWidget*> TodayPlanner::sweepRows() const { return liveRowsOf(*sweepList_); }
std::vector<ScheduleRow*> TodayPlanner::scheduleRows() const { return rowsOf<ScheduleRow>(*scheduleList_, false); }
std::vector<MemoryRow*> TodayPlanner::memoryRows() const { return rowsOf<MemoryRow>(*memoryList_, true); }

}  // namespace vevu
