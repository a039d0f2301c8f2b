/*
 * Draws the awaits as a lazy list under two segments and keeps it in step with the model, the
 * clock and the stored filter. A redraw takes a snapshot (filter_, now_, calendar_, content_),
 * sets the segments from it and hands the list keys and kinds; the list then calls back with an
 * index into that snapshot for a row's revision, a new widget or a refill. A click goes the other
 * way, through the setting, which the redraw reads back. Because the callbacks read the snapshot
 * by index, it must be complete before setRows runs.
 */
#include "Vevu/screens/awaits/AwaitsColumn.hpp"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <bit>
#include <cmath>
#include <functional>

#include "Vevu/screens/awaits/AwaitCard.hpp"
#include "Vevu/screens/awaits/AwaitsEmptyStates.hpp"
#include "Vevu/screens/awaits/AwaitsGroupHeader.hpp"
#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/SettingsKeys.hpp"
#include "kit/LazyCardList.hpp"

namespace vevu {

namespace {

using Kind = AwaitsColumnRow::Kind;

// Folds one more value into a running hash. Each result is the seed of the next call, so the order
// of the fields counts; unsigned overflow simply wraps.
std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL + value;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// std::hash promises equal results only within one run of the program, so these hashes must not be
// stored.
std::uint64_t textHash(std::string_view text) { return std::hash<std::string_view>{}(text); }

// A missing chip has a fixed value of its own, so that a chip appearing or going away changes the
// hash.
std::uint64_t chipHash(const std::optional<AwaitChipFacts>& chip) {
    return chip ? mix(textHash(chip->text), static_cast<std::uint64_t>(chip->state)) : 0x5bd1e995ULL;
}

// What a card draws: a change of any of it draws the card again.
std::uint64_t factsHash(const AwaitRowFacts& facts) {
    std::uint64_t hash = textHash(facts.title);
    hash = mix(hash, textHash(facts.line));
    hash = mix(hash, facts.active ? 1 : 0);
    // Only which alternative the target holds is hashed here, not what is in it.
    hash = mix(hash, static_cast<std::uint64_t>(facts.target.value.index()));
    hash = mix(hash, chipHash(facts.checkOnChip));
    return mix(hash, chipHash(facts.neededByChip));
}

}  // namespace

// Members are built in the header's order: stored_ has to come before filter_, which is read from
// it. redraws_ comes last and so is destroyed first, while the members its callback uses still
// exist.
AwaitsColumn::AwaitsColumn(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      stored_(
          model.settings(), settings_keys::awaitsFilter,
          {std::string(awaits_column::rawValue(Filter::active)), std::string(awaits_column::rawValue(Filter::history))},
          std::string(awaits_column::rawValue(Filter::active))),
      filter_(storedFilter()),
      segmentRow_(new QWidget(this)),
      segments_(new QButtonGroup(this)),
      list_(new LazyCardList({.make = [this](std::size_t index) { return makeRow(index); },
                              .bind = [this](std::size_t index, QWidget& widget) { bindRow(index, widget); },
                              .revision = [this](std::size_t index) { return revisionOf(index); }},
                             this)),
      calendar_(time::Calendar::current()),
      redraws_(*this, [this] { redraw(); }) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, 0);
    column->setSpacing(spacing);
    // The picker's title is read, not shown.
    segmentRow_->setAccessibleName(QStringLiteral("Show"));
    auto* segmentRow = new QHBoxLayout(segmentRow_);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    segmentRow->addStretch(1);
    segments_->setExclusive(true);
    for (const Filter each : {Filter::active, Filter::history}) {
        auto* button = new QPushButton(segmentRow_);
        button->setCheckable(true);
        button->setAutoDefault(false);
        // The filter's enum value is the button's id: idClicked hands it back and segment() looks
        // the button up by it.
        segments_->addButton(button, static_cast<int>(each));
        segmentRow->addWidget(button);
    }
    segmentRow->addStretch(1);
    column->addWidget(segmentRow_);
    // idClicked follows a click, not setChecked, so the redraw can check a segment without writing
    // the setting.
    connect(segments_, &QButtonGroup::idClicked, this, [this](int id) { choose(static_cast<Filter>(id)); });
    list_->setSpacing(rowSpacing);
    list_->setMargins(QMargins(0, 0, 0, padding));
    list_->setEstimatedRowHeight(96);
    list_->setArrowKeysMoveFocus([](const std::string&) {});
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(list_, 1);

    redraws_.follow(model_.todos);
    redraws_.follow(model_.people);
    redraws_.follow(model_.calendarEvents);
    redraws_.follow(model_.windowTodoId);
    redraws_.follow(model_.dek);
    redraws_.followSetting(model_.settings(), settings_keys::awaitsFilter, model_.runtime().mainExecutor());
    redraws_.followMinutes(model_);
    redraw();
}

AwaitsColumn::~AwaitsColumn() = default;

// Text that names no filter reads as the active one.
AwaitsColumn::Filter AwaitsColumn::storedFilter() const {
    return awaits_column::filterFromRawValue(stored_.value()).value_or(Filter::active);
}

// The setting is written first because the redraw takes the filter from there; filter_ itself is
// not touched here.
void AwaitsColumn::choose(Filter filter) {
    stored_.set(std::string(awaits_column::rawValue(filter)));
    redraws_.redrawNow();
}

QAbstractButton& AwaitsColumn::segment(Filter filter) const { return *segments_->button(static_cast<int>(filter)); }

void AwaitsColumn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catches a setting that changed after the last redraw, so the column does not appear with the
    // old filter's rows.
    if (storedFilter() != filter_) redraws_.redrawNow();
}

void AwaitsColumn::redraw() {
    filter_ = storedFilter();
    // One time for the whole pass: grouping, revisions and cards all use now_, so they agree until
    // the next redraw.
    now_ = std::trunc(model_.runtime().clock().nowMillis());
    calendar_ = time::Calendar::current();
    content_ = awaits_column::derive(model_.todos.get(), model_.calendarEvents.get(), filter_, now_, calendar_);
    showCounts();
    std::vector<LazyRow> rows;
    rows.reserve(content_.rows.size());
    for (const AwaitsColumnRow& row : content_.rows) {
        // The revision stays 0 here; the real one comes from revisionOf through the list's
        // callback. The key tells which row it is, the kind which widget class it needs.
        rows.push_back({.key = row.key, .revision = 0, .kind = static_cast<int>(row.kind)});
    }
    list_->setRows(std::move(rows));
}

void AwaitsColumn::showCounts() {
    // Indexed by the filter's enum value, so the order must match AwaitsFilter: active is 0,
    // history is 1.
    const std::size_t counts[] = {content_.activeCount, content_.historyCount};
    for (const Filter each : {Filter::active, Filter::history}) {
        QAbstractButton& button = segment(each);
        const QString label =
            QString::fromStdString(awaits_column::segmentLabel(each, counts[static_cast<std::size_t>(each)]));
        if (button.text() != label) {
            button.setText(label);
            button.setAccessibleName(label);
        }
        // An exclusive group ignores unchecking its checked button. On a switch to history the
        // first pass changes nothing, and checking history in the second releases active.
        button.setChecked(each == filter_);
    }
}

// Hashes what a row shows, so that equal revisions mean there is nothing to draw again. A card's
// facts depend on now_ and calendar_ too, so its revision can change with time alone.
std::uint64_t AwaitsColumn::revisionOf(std::size_t index) const {
    const AwaitsColumnRow& row = content_.rows[index];
    switch (row.kind) {
        case Kind::header: return mix(textHash(row.text), row.urgent ? 1 : 0);
        case Kind::empty: return textHash(row.key);
        case Kind::card: break;
    }
    const bool selected = model_.windowTodoId.get() == row.todo->id;
    const AwaitRowFacts facts =
        awaitRowFacts(*row.todo, model_.people.get(), model_.calendarEvents.get(), now_, calendar_);
    return mix(mix(factsHash(facts), selected ? 1 : 0), textHash(row.todo->id));
}

QWidget* AwaitsColumn::makeRow(std::size_t index) {
    const AwaitsColumnRow& row = content_.rows[index];
    switch (row.kind) {
        case Kind::header: return new AwaitsGroupHeader(QString::fromStdString(row.text), row.urgent);
        case Kind::card: return new AwaitCard(model_, *row.todo, now_, calendar_);
        case Kind::empty: {
            const AwaitsEmptyState state = awaits_empty_states::forFilter(filter_);
            auto* view = new EmptyStateView(state.icon, state.title, state.description);
            view->setInsets(AwaitsEmptyState::topPadding, 0);
            return view;
        }
    }
    return nullptr;
}

// The casts rely on the widget having been made by makeRow for a row of the same kind.
void AwaitsColumn::bindRow(std::size_t index, QWidget& widget) {
    const AwaitsColumnRow& row = content_.rows[index];
    switch (row.kind) {
        case Kind::header:
            static_cast<AwaitsGroupHeader&>(widget).show(QString::fromStdString(row.text), row.urgent);
            return;
        case Kind::card: static_cast<AwaitCard&>(widget).show(*row.todo, now_, calendar_); return;
        case Kind::empty: {
            // Switching between two empty lists changes the texts but not the kind of row, so they
            // are set again here.
            const AwaitsEmptyState state = awaits_empty_states::forFilter(filter_);
            static_cast<EmptyStateView&>(widget).show(state.icon, state.title, state.description);
            return;
        }
    }
}

}  // namespace vevu
