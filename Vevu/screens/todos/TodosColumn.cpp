/*
 * Turns the model into rows and keeps the widgets in step with them. A followed field first drops
 * or marks what it makes stale (searchable_, context_), then redraw() derives content_ afresh and
 * gives the lazy list keys, revisions and kinds. The list calls back into makeRow and bindRow with
 * an index into content_.rows, so content_ must be replaced before setRows. The filter comes in
 * two ways: a click goes through choose, which stores it, and a stored value goes through
 * showFilter, which does not write.
 */
#include "Vevu/screens/todos/TodosColumn.hpp"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <functional>

#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/SectionHeading.hpp"
#include "Vevu/screens/common/SettingsKeys.hpp"
#include "Vevu/screens/todos/ProposedTodoCard.hpp"
#include "Vevu/screens/todos/SharedTodoCard.hpp"
#include "Vevu/screens/todos/TodoAddRow.hpp"
#include "Vevu/screens/todos/TodoCard.hpp"
#include "kit/CallSoon.hpp"
#include "kit/LazyCardList.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

namespace {

using Kind = TodosColumnRow::Kind;

// A group's header ("Overdue" in red, the others secondary), inset 4 points
// at the sides and 8 on top.
class GroupHeader : public QWidget {
public:
    explicit GroupHeader(QWidget* parent = nullptr) : QWidget(parent), label_(new HeadingLabel(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 8, 4, 0);
        label_->setTextStyle(TextStyle::subheadline);
        label_->setWeight(QFont::DemiBold);
        layout->addWidget(label_);
    }
    // Sets text and colour together, because bindRow may give a live header another row: one that
    // was red for overdue has to turn secondary again. The name hides QWidget::show() for calls
    // made through GroupHeader.
    void show(const TodosColumnRow& row) {
        label_->setText(QString::fromStdString(row.text));
        label_->setColorRole(row.overdue ? ColorRole::red : ColorRole::secondary);
    }
    [[nodiscard]] HeadingLabel& label() const { return *label_; }

private:
    HeadingLabel* label_;
};

// Adds the two values, wrapping on overflow, and scrambles the sum so that near sums give far
// results. One call is symmetric, mix(1, 2) == mix(2, 1), but in a chain the running hash is
// scrambled before the next value is added, so fields that swap values normally change the result.
std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL + value;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// std::hash promises equal results for equal text within one run of the program only, so revisions
// built from it must not be stored.
std::uint64_t textHash(std::string_view text) { return std::hash<std::string_view>{}(text); }

// Takes the exact bits of the time, so the smallest change counts. No time gets a nonzero
// constant: a due time of 0.0 has the bits 0 and so still differs from none.
std::uint64_t timeHash(const std::optional<double>& time) {
    return time ? std::bit_cast<std::uint64_t>(*time) : 0x5bd1e995ULL;
}

constexpr int emptyTopInset = 30;

void showEmpty(EmptyStateView& view, const TodosEmptyState& state) {
    view.show(QString::fromStdString(state.icon), QString::fromStdString(state.title),
              QString::fromStdString(state.description));
}

std::vector<std::string> filterChoices() {
    std::vector<std::string> choices;
    for (const TodosFilter each : todo_list_rules::allFilters) choices.emplace_back(todo_list_rules::rawValue(each));
    return choices;
}

std::uint64_t todoHash(const Todo& todo) {
    std::uint64_t hash = textHash(todo.id);
    hash = mix(hash, std::bit_cast<std::uint64_t>(todo.updatedAt));
    hash = mix(hash, textHash(todo.title));
    hash = mix(hash, textHash(todo.status.rawValue()));
    hash = mix(hash, timeHash(todo.dueAt));
    return mix(hash, timeHash(todo.completedAt));
}

}  // namespace

TodosColumn::TodosColumn(AppModel& model, QWidget* parent) : TodosColumn(model, TodoScreenParts{}, parent) {}

// The members are set up in the header's order, so filterSetting_ has to stay declared before
// filter_, which reads it. The list's callbacks use content_, which is constructed after the list;
// that works because no rows are handed over until the redraw at the end of the body.
TodosColumn::TodosColumn(AppModel& model, TodoScreenParts parts, QWidget* parent)
    : QWidget(parent),
      model_(model),
      parts_(std::move(parts)),
      filterSetting_(model.settings(), settings_keys::todosFilter, filterChoices(),
                     std::string(todo_list_rules::rawValue(Filter::open))),
      filter_(filterFromRawValue(filterSetting_.value()).value_or(Filter::open)),
      segments_(new QButtonGroup(this)),
      list_(new LazyCardList({.make = [this](std::size_t index) { return makeRow(index); },
                              .bind = [this](std::size_t index, QWidget& widget) { bindRow(index, widget); },
                              .revision = {}},
                             this)),
      redraws_(*this, [this] { redraw(); }) {
    auto* column = new QVBoxLayout(this);
    // No margin at the bottom: the list brings that padding itself through setMargins below.
    column->setContentsMargins(padding, padding, padding, 0);
    column->setSpacing(spacing);
    auto* segmentRow = new QHBoxLayout;
    segmentRow->setSpacing(0);
    segmentRow->addStretch(1);
    segments_->setExclusive(true);
    for (const Filter each : todo_list_rules::allFilters) {
        auto* button = new QPushButton(this);
        button->setCheckable(true);
        button->setAutoDefault(false);
        // The filter's enum number is the button's id; choose casts it back and segment() looks
        // the button up by it.
        segments_->addButton(button, static_cast<int>(each));
        segmentRow->addWidget(button);
    }
    segmentRow->addStretch(1);
    column->addLayout(segmentRow);
    // Only a click chooses: a filter set from the settings moves the
    // selection without writing.
    connect(segments_, &QButtonGroup::idClicked, this, [this](int id) { choose(static_cast<Filter>(id)); });
    list_->setSpacing(rowSpacing);
    list_->setMargins(QMargins(0, 0, 0, padding));
    list_->setEstimatedRowHeight(90);
    list_->setArrowKeysMoveFocus([](const std::string&) {});
    list_->setFrameShape(QFrame::NoFrame);
    // With the bar shown at all times, the cards' width does not hang on whether the rows
    // overflow.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(list_, 1);
    follow();
    // The segments have no text and none is checked until now; this first redraw labels them,
    // checks the saved filter's and fills the list.
    redraws_.redrawNow();
}

// Members are destroyed in reverse order, so the settings subscription and then the redraws go
// before searchable_, context_ and content_, which their callbacks reach. The child widgets go
// last, in QWidget's destructor.
TodosColumn::~TodosColumn() = default;

// Pairs each model field with what it makes stale. A field newly read by the cards needs
// contextChanged, and one newly read by the search needs searchChanged; without it the redraw
// would run on old lists or leave old revisions.
void TodosColumn::follow() {
    const auto searchChanged = [this] { searchable_.reset(); };
    const auto contextChanged = [this] { ++context_; };
    const auto searchAndContextChanged = [this] {
        searchable_.reset();
        ++context_;
    };
    redraws_.follow(model_.todos, searchChanged);
    redraws_.follow(model_.searchQuery);
    redraws_.follow(model_.windowTodoId);
    // These four are both sources of the search and things the cards read, so they drop the lists
    // and raise the context.
    redraws_.follow(model_.notes, searchAndContextChanged);
    redraws_.follow(model_.todoItems, searchAndContextChanged);
    redraws_.follow(model_.tags, searchAndContextChanged);
    redraws_.follow(model_.people, searchAndContextChanged);
    redraws_.follow(model_.brains, contextChanged);
    redraws_.follow(model_.sharedBrains, contextChanged);
    redraws_.follow(model_.sharedScopes, contextChanged);
    redraws_.follow(model_.remoteSnapshot, contextChanged);
    redraws_.follow(model_.dek, contextChanged);
    // A filter written anywhere else moves the selection at once.
    filterFollowing_ = filterSetting_.follow(model_.runtime().mainExecutor(),
                                             [this](const std::string& stored) { showFilter(stored); });
}

// filter_ must be set before the redraw, which reads it. When the stored value comes back through
// the subscription it equals filter_, and showFilter stops there.
void TodosColumn::choose(Filter filter) {
    filterSetting_.set(std::string(todo_list_rules::rawValue(filter)));
    filter_ = filter;
    redraws_.redrawNow();
}

// A stored text that names no filter counts as open. The segment moves now and the rows follow
// with the coming redraw.
void TodosColumn::showFilter(const std::string& stored) {
    const Filter filter = filterFromRawValue(stored).value_or(Filter::open);
    if (filter == filter_) return;
    filter_ = filter;
    segment(filter_).setChecked(true);
    redraws_.redrawSoon();
}

// Works only for the filters the constructor added; for another id the group returns null, which
// is dereferenced here.
QAbstractButton& TodosColumn::segment(Filter filter) const { return *segments_->button(static_cast<int>(filter)); }

// "add" is the key Rows::addRow gives its row. A null from the list passes through the cast as
// null, so callers must check.
TodoAddRow* TodosColumn::addRow() const { return dynamic_cast<TodoAddRow*>(list_->widgetFor("add")); }

// Builds the lists on first use and keeps them until follow()'s callbacks reset them. The
// reference ends with that reset, so it is for use within one redraw.
const SearchableTodoLists& TodosColumn::searchable() {
    if (!searchable_) {
        searchable_.emplace(SearchableTodoLists::Sources{.todos = model_.todos.get(),
                                                         .notes = model_.notes.get(),
                                                         .items = model_.todoItems.get(),
                                                         .tags = model_.tags.get(),
                                                         .people = model_.people.get()});
    }
    return *searchable_;
}

void TodosColumn::redraw() {
    const CardMoment moment = parts_.clock();
    content_ =
        todos_column::derive(todos_column::inputFrom(model_, searchable(), filter_, moment.now), moment.calendar);
    showCounts();
    std::vector<LazyRow> rows;
    rows.reserve(content_.rows.size());
    for (const TodosColumnRow& row : content_.rows) {
        rows.push_back({.key = row.key, .revision = revisionOf(row), .kind = static_cast<int>(row.kind)});
    }
    // Last, because the list may ask makeRow and bindRow for these indices, which must already
    // mean the new content_.
    list_->setRows(std::move(rows));
}

void TodosColumn::showCounts() {
    // Indexed by the filter's enum number, so the order here must match the enum's: open,
    // proposed, done.
    const std::size_t counts[] = {content_.openCount, content_.proposedCount, content_.doneCount};
    for (const Filter each : todo_list_rules::allFilters) {
        QAbstractButton& button = segment(each);
        const QString label =
            QString::fromStdString(todos_column::segmentLabel(each, counts[static_cast<std::size_t>(each)]));
        if (button.text() != label) {
            button.setText(label);
            button.setAccessibleName(label);
        }
        // In an exclusive group Qt ignores unchecking the checked button, and checking another
        // unchecks it. Going from open to done, false on Open does nothing and true on Done moves
        // the selection, so the loop's order does not matter.
        button.setChecked(each == filter_);
    }
}

// Stands for what a row shows under an unchanged key; whatever a widget newly displays has to be
// mixed in here. The add row is a constant 0, matching bindRow, which does nothing for it. An
// empty state's icon is left out because it is fixed by the kind of title.
std::uint64_t TodosColumn::revisionOf(const TodosColumnRow& row) const {
    switch (row.kind) {
        case Kind::addRow: return 0;
        case Kind::sectionHeading:
        case Kind::groupHeader: return mix(textHash(row.text), row.overdue ? 1 : 0);
        case Kind::emptyState: return mix(textHash(row.empty.title), textHash(row.empty.description));
        case Kind::sharedCard:
        case Kind::proposedCard:
        case Kind::todoCard: break;
    }
    const bool selected = model_.windowTodoId.get() == row.todo->id;
    return mix(mix(todoHash(*row.todo), selected ? 1 : 0), context_);
}

// An id that is not found, including the empty one of a pair without a brain, gives the empty
// noBrain_. Otherwise the reference points into the model's vector and holds only until that
// changes.
const SharedBrainContents& TodosColumn::sharedBrain(const std::string& id) const {
    const std::vector<SharedBrainContents>& brains = model_.sharedBrains.get();
    const auto found =
        std::find_if(brains.begin(), brains.end(), [&](const SharedBrainContents& brain) { return brain.id == id; });
    return found == brains.end() ? noBrain_ : *found;
}

QWidget* TodosColumn::makeRow(std::size_t index) {
    const TodosColumnRow& row = content_.rows[index];
    switch (row.kind) {
        case Kind::addRow: return new TodoAddRow(model_);
        case Kind::sectionHeading: return new SectionHeading(QString::fromStdString(row.text));
        case Kind::groupHeader: {
            auto* header = new GroupHeader;
            header->show(row);
            return header;
        }
        case Kind::sharedCard: return new SharedTodoCard(model_, sharedBrain(row.sharedBrainId), *row.todo, parts_);
        case Kind::proposedCard: return new ProposedTodoCard(model_, *row.todo);
        case Kind::todoCard: return new TodoCard(model_, *row.todo, std::nullopt, parts_);
        case Kind::emptyState: {
            auto* empty =
                new EmptyStateView(QString::fromStdString(row.empty.icon), QString::fromStdString(row.empty.title),
                                   QString::fromStdString(row.empty.description));
            // The column pads its own sides; the view sits 30 points below
            // the rows above it.
            empty->setInsets(emptyTopInset, 0);
            return empty;
        }
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind lacks a case.
    return nullptr;
}

// Each cast trusts that the widget was made by makeRow for the same kind, which is why redraw()
// passes the kind along with the key. A kind whose widget type changes there must change here too,
// or the cast is undefined behaviour.
void TodosColumn::bindRow(std::size_t index, QWidget& widget) {
    const TodosColumnRow& row = content_.rows[index];
    switch (row.kind) {
        case Kind::addRow: return;
        case Kind::sectionHeading:
            static_cast<SectionHeading&>(widget).setTitle(QString::fromStdString(row.text));
            return;
        case Kind::groupHeader: static_cast<GroupHeader&>(widget).show(row); return;
        case Kind::sharedCard:
            // The brain is looked up again at each bind, since the model's vector may have been
            // replaced since the card was made.
            static_cast<SharedTodoCard&>(widget).show(sharedBrain(row.sharedBrainId), *row.todo);
            return;
        case Kind::proposedCard: static_cast<ProposedTodoCard&>(widget).setTodo(*row.todo); return;
        case Kind::todoCard: static_cast<TodoCard&>(widget).setTodo(*row.todo); return;
        case Kind::emptyState: showEmpty(static_cast<EmptyStateView&>(widget), row.empty); return;
    }
}

}  // namespace vevu
