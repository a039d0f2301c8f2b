/*
 * Turns the open section and the model's feed into one lazy list. evaluate() settles the widgets
 * above the list, takes the feed, builds entries_ as the map from list row to content, and hands
 * the list kinds and keys. The list calls back into makeRow(), bindRow() and revisionAt(), which
 * look rows up through entries_, feed_ and sharedTodos_, so these must stay in step with the
 * list's rows. Model changes reach a card through its revision, which mixes the note, the
 * selection and context_. Show, hide and activation events separately drive the model's open
 * shared brain.
 */
#include "Vevu/screens/window/StreamColumn.hpp"

#include <QGuiApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "Vevu/composer/CaptureComposer.hpp"
#include "Vevu/screens/awaits/PersonAwaits.hpp"
#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/SectionHeading.hpp"
#include "Vevu/screens/people/PersonHeader.hpp"
#include "Vevu/screens/todos/SharedTodoCard.hpp"
#include "Vevu/screens/todos/TodosColumn.hpp"
#include "Vevu/screens/window/CardRevision.hpp"
#include "Vevu/screens/window/ThoughtCard.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "model/TipTapDoc.hpp"

namespace vevu {

namespace {

constexpr int streamPadding = 14;
constexpr int streamSpacing = 12;
// Rows that are not notes share one key space with note ids, so their keys begin with a control
// character to stay apart from them.
const std::string headingKey = "\x01heading";
const std::string footerKey = "\x01footer";

std::string todoKey(const std::string& id) { return "\x01todo:" + id; }

// "You're up to date." under the last card.
QWidget* makeFooter(QWidget* parent) {
    auto* footer = new QWidget(parent);
    auto* layout = new QVBoxLayout(footer);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->addWidget(
        new SymbolLabel(
            QString::fromUtf8(StreamColumn::footerText.data(), static_cast<qsizetype>(StreamColumn::footerText.size())),
            QStringLiteral("checkmark.seal"), TextStyle::footnote, ColorRole::secondary, footer),
        0, Qt::AlignHCenter);
    return footer;
}

// Decides whether evaluate() does anything: for the other kinds it returns at once and the column
// keeps what it last showed.
bool isThoughtSection(WindowSection::Kind kind) {
    using Kind = WindowSection::Kind;
    return kind == Kind::brain || kind == Kind::tag || kind == Kind::person || kind == Kind::shared ||
           kind == Kind::stream || kind == Kind::archived;
}

}  // namespace

// The default parts maker holds the model by reference and runs anew for each person's header, not
// once for the column.
StreamColumn::StreamColumn(AppModel& model, CardClock clock, QWidget* parent)
    : StreamColumn(
          model, std::move(clock), [&model] { return defaultPersonHeaderParts(model); }, parent) {}

StreamColumn::StreamColumn(AppModel& model, CardClock clock, PersonHeaderPartsMaker personHeaderParts, QWidget* parent)
    : QWidget(parent),
      model_(model),
      clock_(std::move(clock)),
      personHeaderParts_(std::move(personHeaderParts)),
      follower_(*this, [this] { evaluate(); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    top_ = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top_);
    topLayout->setContentsMargins(streamPadding, streamPadding, streamPadding, streamSpacing);
    topLayout->setSpacing(streamSpacing);
    notice_ =
        new SymbolLabel(QString(), QStringLiteral("person.badge.clock"), TextStyle::callout, ColorRole::amber, top_);
    topLayout->addWidget(notice_);
    composer_ = new CaptureComposer(
        model_, CaptureComposer::Flags{.focusOnAppear = false, .canFocus = true, .fillsWindow = false}, top_);
    topLayout->addWidget(composer_);
    layout->addWidget(top_);

    pages_ = new QStackedWidget(this);
    list_ = new LazyCardList({.make = [this](std::size_t row) { return makeRow(row); },
                              .bind = [this](std::size_t row, QWidget& widget) { bindRow(row, widget); },
                              .revision = [this](std::size_t row) { return revisionAt(row); }},
                             pages_);
    list_->setSpacing(streamSpacing);
    list_->setMargins(QMargins(streamPadding, 0, streamPadding, streamPadding));
    list_->setArrowKeysMoveFocus([this](const std::string& key) {
        if (const auto row = list_->indexOf(key); row && entries_[*row].kind == thoughtRow) model_.setWindowNoteId(key);
    });
    empty_ = new EmptyStateView(QString(), QString(), QString(), pages_);
    empty_->setInsets(40, 0);
    pages_->addWidget(list_);
    pages_->addWidget(empty_);
    layout->addWidget(pages_, 1);
    // The composer's menus open over the list.
    top_->raise();

    // context_ stands for what a card shows beyond its own note, such as the names of brains, tags
    // and people. A bump changes the number mixed into revisionAt(), so cards whose note stayed
    // the same still count as changed.
    const auto bump = [this] { ++context_; };
    follower_.follow(model_.windowSection, [this, bump] {
        bump();
        // Tracking writes to the model, so it waits for a later turn instead of running inside the
        // model's own notification. A hidden column skips it and showEvent() catches up.
        if (isVisible()) callSoon(*this, [this] { trackOpenSharedBrain(); });
    });
    // cardRevision() takes in the note and the selection already, so neither needs a bump, which
    // would mark all the cards as changed for one edit.
    follower_.follow(model_.notes);
    follower_.follow(model_.windowNoteId);
    follower_.follow(model_.people, bump);
    follower_.follow(model_.brains, bump);
    follower_.follow(model_.tags, bump);
    follower_.follow(model_.todos, bump);
    follower_.follow(model_.sharedBrains, bump);
    // These texts feed the notice above the list, so context_ is left alone.
    follower_.follow(model_.sharedBrainNotes);
    follower_.follow(model_.remoteSnapshot, bump);
    follower_.follow(model_.dek, bump);
    follower_.follow(model_.filesOnDevice, bump);
    follower_.follow(model_.filesLoading, bump);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible()) trackOpenSharedBrain();
    });
    // The first evaluation runs directly, so the column has its content as soon as it is
    // constructed instead of a turn later.
    evaluate();
}

StreamColumn::~StreamColumn() = default;

bool StreamColumn::showsEmptyState() const { return pages_->currentWidget() == empty_; }

// Gives null when the row's widget is of another kind, since the cast is checked.
ThoughtCard* StreamColumn::card(const std::string& noteId) const {
    return dynamic_cast<ThoughtCard*>(list_->widgetFor(noteId));
}

// Safe to repeat: an unchanged section keeps its person header, its rows and its scroll offset.
// The widgets at the top are settled first because the list's margin depends on whether any of
// them remains.
void StreamColumn::evaluate() {
    const WindowSection section = model_.windowSection.get();
    if (!isThoughtSection(section.kind)) return;
    using Kind = WindowSection::Kind;
    showPersonHeader(section);
    showNotice(section);
    composer_->setVisible(section.kind != Kind::archived && section.kind != Kind::shared);
    // Asks isHidden() and not isVisible(), because a child of a window not yet shown is never
    // visible. The constructor evaluates in that state and would otherwise hide the whole top
    // area.
    top_->setVisible(person_ != nullptr || !notice_->isHidden() || !composer_->isHidden());
    // While the top area shows, its own bottom margin of 12 makes the gap to the first card. When
    // it is hidden, the list supplies 14 itself.
    list_->setMargins(QMargins(streamPadding, top_->isHidden() ? streamPadding : 0, streamPadding, streamPadding));

    feed_ = model_.feedList();
    sharedContents_ = section.kind == Kind::shared ? model_.sharedBrain(section.id) : std::nullopt;
    sharedTodos_ = sharedContents_ ? TodosColumn::sharedBrainTodos(sharedContents_->todos) : std::vector<Todo>{};

    if (feed_.size() == 0 && sharedTodos_.empty()) {
        showEmptyState(section, sharedContents_);
        // With its rows emptied, the list fails the size check in showsSameRows() at the next
        // evaluation that has content, since entries_ then holds at least one item and the footer.
        list_->setRows({});
        shownSection_ = section;
        return;
    }

    entries_.clear();
    entries_.reserve(feed_.size() + sharedTodos_.size() + 2);
    if (!sharedTodos_.empty()) {
        entries_.push_back({headingRow, 0});
        for (std::size_t i = 0; i < sharedTodos_.size(); ++i) entries_.push_back({sharedTodoRow, i});
    }
    for (std::size_t row = 0; row < feed_.size(); ++row) entries_.push_back({thoughtRow, row});
    entries_.push_back({footerRow, 0});

    pages_->setCurrentWidget(list_);
    // Revisions are worked out for the rows with cards only (revisionAt).
    const std::vector<std::size_t> order = thoughtRowsInNoteOrder();
    // The same keys in the same order need only a look at the revisions, which spares building and
    // copying all the keys again.
    if (showsSameRows(order)) {
        list_->reviseRows();
    } else {
        list_->setRows(rowsFor(order));
    }
    // Only a change of section returns to the top; an edit or a new note leaves the reader in
    // place. It comes after the rows are set, so it applies to the new ones. On the first run
    // shownSection_ is empty and so counts as different.
    if (shownSection_ != section) list_->setScrollOffset(0);
    shownSection_ = section;
}

std::string StreamColumn::keyAt(std::size_t row) const {
    const Entry& entry = entries_[row];
    switch (entry.kind) {
        case headingRow: return headingKey;
        case sharedTodoRow: return todoKey(sharedTodos_[entry.index].id);
        case footerRow: return footerKey;
        case thoughtRow: break;
    }
    return feed_.at(entry.index, model_.notes.get()).id;
}

// The thought rows' notes are read in the notes' own order, not the feed's:
// in feed order each read would land somewhere else in tens of megabytes of
// notes, and reading the keys was a tenth of the column's first paint.
std::vector<std::size_t> StreamColumn::thoughtRowsInNoteOrder() const {
    // Marks a place that no feed row has claimed; it can never be a real row.
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    const std::size_t first = sharedTodos_.empty() ? 0 : sharedTodos_.size() + 1;
    const std::size_t places = feed_.ownCount + feed_.joined.size();
    // A sort by counting, one slot for each own note followed by one for each joined note. With
    // first = 3, five places and positions 4, 0, 2, the slots become 4, none, 5, none, 3, and the
    // result is rows 4, 5, 3.
    std::vector<std::size_t> rowAtPlace(places, none);
    std::vector<std::size_t> order;
    order.reserve(feed_.size());
    for (std::size_t row = 0; row < feed_.size(); ++row) {
        const std::size_t place = feed_.positions[row];
        // A second row for the same place cannot share its slot, so it goes straight into the
        // result. That way each thought row comes out exactly once, as rowsFor() needs.
        if (place < places && rowAtPlace[place] == none) {
            rowAtPlace[place] = first + row;
        } else {
            order.push_back(first + row);  // a place listed twice
        }
    }
    for (const std::size_t row : rowAtPlace) {
        if (row != none) order.push_back(row);
    }
    return order;
}

// The order of thoughtRows affects only when each note is read, never where its key goes. A
// thought row missing from it would be left with an empty key.
std::vector<LazyRow> StreamColumn::rowsFor(const std::vector<std::size_t>& thoughtRows) const {
    std::vector<LazyRow> rows(entries_.size());
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        rows[row].kind = entries_[row].kind;
        if (entries_[row].kind != thoughtRow) rows[row].key = keyAt(row);
    }
    const std::vector<Note>& own = model_.notes.get();
    for (const std::size_t row : thoughtRows) rows[row].key = feed_.at(entries_[row].index, own).id;
    return rows;
}

bool StreamColumn::showsSameRows(const std::vector<std::size_t>& thoughtRows) const {
    // Comparing the keys in place costs far less than copying them: an edit
    // or a new selection keeps every row where it was.
    const std::vector<LazyRow>& shown = list_->rows();
    // Must come first, since the loops below index both lists by the same row.
    if (shown.size() != entries_.size()) return false;
    // Kinds and the few fixed keys are compared before any note is read, so most structural
    // changes are found cheaply.
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        if (shown[row].kind != entries_[row].kind) return false;
        if (entries_[row].kind != thoughtRow && shown[row].key != keyAt(row)) return false;
    }
    const std::vector<Note>& own = model_.notes.get();
    return std::all_of(thoughtRows.begin(), thoughtRows.end(),
                       [&](std::size_t row) { return shown[row].key == feed_.at(entries_[row].index, own).id; });
}

// Positions below ownCount index the model's notes, and the rest index the joined notes kept in
// feed_: with ownCount 10, position 12 is joined[2]. The reference may point into the model, so
// use it before the notes can change.
const Note& StreamColumn::noteAt(std::size_t row) const {
    const std::size_t position = feed_.positions[entries_[row].index];
    if (position >= feed_.ownCount) return feed_.joined[position - feed_.ownCount];
    // feed_ records where the note was at the last evaluation, while the list's key records which
    // note it was. Comparing the two shows whether the position still holds.
    const std::string& id = list_->rows()[row].key;
    const std::vector<Note>& own = model_.notes.get();
    if (position < own.size() && own[position].id == id) return own[position];
    // The notes changed after this evaluation and the next one is queued:
    // show the note as it is now until then.
    const auto found = std::find_if(own.begin(), own.end(), [&](const Note& n) { return n.id == id; });
    if (found != own.end()) return *found;
    // A blank note for a row whose note has been removed. It is static because the caller gets a
    // reference to it.
    static const Note gone{.id = {},
                           .title = {},
                           .body = TipTapDoc("doc", {}),
                           .plainText = {},
                           .brainId = {},
                           .tagIds = {},
                           .personIds = {},
                           .source = NoteSource::web,
                           .externalId = std::nullopt,
                           .eventId = std::nullopt,
                           .datedAt = std::nullopt,
                           .pinned = std::nullopt,
                           .archivedAt = std::nullopt,
                           .habitId = std::nullopt,
                           .createdAt = 0,
                           .updatedAt = 0,
                           .sealedAt = std::nullopt};
    return gone;
}

QWidget* StreamColumn::makeRow(std::size_t row) {
    const Entry& entry = entries_[row];
    switch (entry.kind) {
        case headingRow: return new SectionHeading(QStringLiteral("Todos"));
        case sharedTodoRow:
            return new SharedTodoCard(model_, *sharedContents_, sharedTodos_[entry.index], {.clock = clock_});
        case footerRow: return makeFooter(nullptr);
        case thoughtRow: break;
    }
    return new ThoughtCard(model_, factsAt(row), clock_);
}

ThoughtCardFacts StreamColumn::factsAt(std::size_t row) const {
    const Note& note = noteAt(row);
    // Whether the note is the user's own or joined comes from its position, not from the note
    // itself.
    const bool own = feed_.positions[entries_[row].index] < feed_.ownCount;
    return gatherCardFacts(model_, note, model_.windowNoteId.get() == note.id, std::nullopt, std::nullopt, own);
}

// An equal number means the row's card need not be bound again, so whatever a card shows has to be
// covered here. The heading and the footer never change and stay at 0.
std::uint64_t StreamColumn::revisionAt(std::size_t row) const {
    const Entry& entry = entries_[row];
    switch (entry.kind) {
        case sharedTodoRow: return mixRevision(textRevision(sharedTodos_[entry.index].title), context_);
        case thoughtRow: {
            const Note& note = noteAt(row);
            return cardRevision(note, model_.windowNoteId.get() == note.id, context_);
        }
        case headingRow:
        case footerRow: break;
    }
    return 0;
}

// The casts are unchecked: the widget must be one that makeRow() made for a row of the same kind.
// The heading and the footer have fixed text and need no binding.
void StreamColumn::bindRow(std::size_t row, QWidget& widget) {
    const Entry& entry = entries_[row];
    if (entry.kind == sharedTodoRow) {
        static_cast<SharedTodoCard&>(widget).show(*sharedContents_, sharedTodos_[entry.index]);
        return;
    }
    if (entry.kind != thoughtRow) return;
    static_cast<ThoughtCard&>(widget).setFacts(factsAt(row));
}

void StreamColumn::showPersonHeader(const WindowSection& section) {
    const std::vector<VaultPerson>& people = model_.people.get();
    const auto person =
        section.kind == WindowSection::Kind::person
            ? std::find_if(people.begin(), people.end(), [&](const VaultPerson& p) { return p.id == section.id; })
            : people.end();
    // Stays empty outside a person's section and also for an id the model doesn't know, so both
    // cases end without a header.
    const std::string id = person != people.end() ? person->id : std::string();
    // The same person keeps the same header, so an evaluation caused by some other change doesn't
    // discard what is being typed. With no person before or after, both sides are false and
    // nothing happens either.
    if (id == personId_ && (person_ != nullptr) == !id.empty()) return;
    // Another person gets a header of their own: the edits typed and the
    // file opened on the one before go with it.
    delete person_;
    person_ = nullptr;
    personId_ = id;
    if (id.empty()) return;
    person_ = new QWidget(top_);
    auto* layout = new QVBoxLayout(person_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(streamSpacing);
    layout->addWidget(new PersonHeader(model_, *person, personHeaderParts_(), person_));
    layout->addWidget(new PersonAwaits(model_, *person, person_));
    // Index 0 puts the header above the notice and the composer, which were added to the layout
    // earlier.
    static_cast<QVBoxLayout*>(top_->layout())->insertWidget(0, person_);
}

void StreamColumn::showNotice(const WindowSection& section) {
    const std::map<std::string, std::string>& notes = model_.sharedBrainNotes.get();
    // Every section that is not a shared brain gets end(), the same as a shared brain without a
    // note, and so hides the notice.
    const auto found = section.kind == WindowSection::Kind::shared ? notes.find(section.id) : notes.end();
    notice_->setVisible(found != notes.end());
    if (found != notes.end()) notice_->textLabel().setText(QString::fromStdString(found->second));
}

void StreamColumn::showEmptyState(const WindowSection& section, const std::optional<SharedBrainContents>& contents) {
    using Kind = WindowSection::Kind;
    const QString symbol =
        section.kind == Kind::archived ? QStringLiteral("archivebox") : QStringLiteral("rectangle.stack");
    switch (section.kind) {
        case Kind::stream:
            empty_->show(symbol, QStringLiteral("Nothing vevued yet"),
                         QStringLiteral("Type above, drop a file, or press the mic."));
            break;
        case Kind::archived:
            empty_->show(symbol, QStringLiteral("Nothing archived"),
                         QStringLiteral("Archive a thought to keep it out of Stream. It shows up here."));
            break;
        case Kind::shared:
            // Contents that could not be found are treated like an unlocked brain and get the
            // general text.
            if (contents && contents->locked) {
                empty_->show(
                    symbol, QStringLiteral("This brain is locked here"),
                    QStringLiteral("Its key isn't on this computer yet. Open Vevu on the web once to unlock it."));
            } else {
                empty_->show(
                    symbol, QStringLiteral("Nothing here yet"),
                    QStringLiteral("Thoughts in this shared brain show up here. Check off todos assigned to you "
                                   "here, and edit the rest on the web."));
            }
            break;
        default:
            empty_->show(symbol, QStringLiteral("Nothing here yet"),
                         QStringLiteral("Thoughts you vevu here show up in this list."));
            break;
    }
    pages_->setCurrentWidget(empty_);
}

// Any section that is not a shared brain clears the open id. Marking as seen is passed no id, so
// the open one is set before it.
void StreamColumn::trackOpenSharedBrain() {
    const WindowSection& section = model_.windowSection.get();
    std::optional<std::string> id;
    if (section.kind == WindowSection::Kind::shared) id = section.id;
    model_.setOpenSharedBrainId(id);
    if (id) async::spawn(model_.runtime(), model_.markSharedBrainSeen());
}

void StreamColumn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Also picks up a section change that came while the column was hidden.
    trackOpenSharedBrain();
}

void StreamColumn::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden column shows no shared brain, whatever the section says.
    model_.setOpenSharedBrainId(std::nullopt);
}

}  // namespace vevu
