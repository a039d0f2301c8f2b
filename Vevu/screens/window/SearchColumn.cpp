/*
 * Turns the search results into rows for a lazy list, or shows a page saying there are none. Each
 * evaluation takes the live and archived hits, then builds two parallel lists: rows with a key,
 * revision and kind for the list widget, and entries_ that lead from a row number back to its hit.
 * makeRow and bindRow use that path when the list needs a card. Revisions mix the note, its
 * selection, its match reason and context_, a counter raised by changes that may affect any card.
 */
#include "Vevu/screens/window/SearchColumn.hpp"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/window/CardRevision.hpp"
#include "Vevu/screens/window/ThoughtCard.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

constexpr int searchPadding = 14;
constexpr int searchSpacing = 12;
const std::string archivedKey = "\x01archived";

// "Archived" over the archived results, read as a heading.
class ArchivedHeading final : public TextLabel {
public:
    ArchivedHeading() {
        setTextStyle(TextStyle::subheadline);
        setWeight(QFont::DemiBold);
        setColorRole(ColorRole::secondary);
        setText(QStringLiteral("Archived"));
        setContentsMargins(0, 8, 0, 0);
    }
    [[nodiscard]] AccessibleFacts accessibleFacts() const override {
        AccessibleFacts facts = TextLabel::accessibleFacts();
        facts.role = QAccessible::Heading;
        return facts;
    }
};

// No results for the query as typed.
void showNoResults(EmptyStateView& view, const QString& query) {
    view.show(QStringLiteral("magnifyingglass"),
              QStringLiteral("No Results for \u201C") + query + QStringLiteral("\u201D"),
              QStringLiteral("Check the spelling or try a new search."));
}

// The reason for a match is not part of the note, so it is added separately; a hit without one
// counts as 0.
std::uint64_t hitRevision(const NoteSearchHit& hit) { return hit.reason ? textRevision(hit.reason->label()) : 0; }

}  // namespace

SearchColumn::SearchColumn(AppModel& model, SearchResults& results, CardClock clock, QWidget* parent)
    : QWidget(parent), model_(model), results_(results), clock_(std::move(clock)), follower_(*this, [this] {
          evaluate();
      }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scope_ =
        new SymbolLabel(QString(), QStringLiteral("magnifyingglass"), TextStyle::footnote, ColorRole::secondary, this);
    scope_->setContentsMargins(searchPadding, searchPadding, searchPadding, 0);
    layout->addWidget(scope_);
    pages_ = new QStackedWidget(this);
    // The revision callback stays empty because evaluate sends each revision along with its row.
    list_ = new LazyCardList({.make = [this](std::size_t row) { return makeRow(row); },
                              .bind = [this](std::size_t row, QWidget& widget) { bindRow(row, widget); },
                              .revision = {}},
                             pages_);
    list_->setSpacing(searchSpacing);
    list_->setMargins(QMargins(searchPadding, searchPadding, searchPadding, searchPadding));
    list_->setArrowKeysMoveFocus([this](const std::string& key) {
        // The heading has a key too, so the kind is checked before the key is used as a note id.
        // Setting the id in the model also brings a new evaluation, which marks the card as
        // selected.
        if (const auto row = list_->indexOf(key); row && entries_[*row].kind == thoughtRow) model_.setWindowNoteId(key);
    });
    empty_ = new EmptyStateView(QString(), QString(), QString(), pages_);
    empty_->setInsets(40, 0);
    pages_->addWidget(list_);
    pages_->addWidget(empty_);
    layout->addWidget(pages_, 1);

    // Cards show facts from outside their note, so these changes alter every thought card's
    // revision. The open note and the notes are followed without it, since cardRevision already
    // covers them: moving the selection from one note to another changes the revisions of those
    // two cards only.
    const auto bump = [this] { ++context_; };
    follower_.follow(model_.searchQuery, bump);
    follower_.follow(model_.windowSection, bump);
    follower_.follow(model_.windowNoteId);
    follower_.follow(model_.notes);
    follower_.follow(model_.brains, bump);
    follower_.follow(model_.tags, bump);
    follower_.follow(model_.people, bump);
    follower_.follow(model_.todos, bump);
    follower_.follow(model_.sharedBrains, bump);
    follower_.follow(model_.searchFiles, bump);
    follower_.follow(model_.remoteSnapshot, bump);
    evaluate();
}

// Read from the page on show, so there is no separate flag to keep in step.
bool SearchColumn::showsNoResults() const { return pages_->currentWidget() == empty_; }

ThoughtCard* SearchColumn::card(const std::string& noteId) const {
    // The cast gives null for a widget that is not a card, and also when the list returns no
    // widget.
    return dynamic_cast<ThoughtCard*>(list_->widgetFor(noteId));
}

void SearchColumn::evaluate() {
    const WindowSection& section = model_.windowSection.get();
    const std::vector<Brain>& brains = model_.brains.get();
    const auto brain =
        section.kind == WindowSection::Kind::brain
            ? std::find_if(brains.begin(), brains.end(), [&](const Brain& b) { return b.id == section.id; })
            : brains.end();
    // Shown only for a brain section whose brain is still in the model; its name is read only
    // after that check.
    scope_->setVisible(brain != brains.end());
    if (brain != brains.end())
        scope_->textLabel().setText(QStringLiteral("Searching ") + QString::fromStdString(brain->name));
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // whole column is not yet on screen, as in the constructor's evaluation. The gap above the
    // list is 12 below the label and 14 without it.
    list_->setMargins(
        QMargins(searchPadding, scope_->isHidden() ? searchPadding : searchSpacing, searchPadding, searchPadding));

    live_ = results_.live();
    archived_ = results_.archived();
    if (live_.empty() && archived_.empty()) {
        showNoResults(*empty_, QString::fromStdString(model_.searchQuery.get()));
        pages_->setCurrentWidget(empty_);
        // The hidden list is emptied as well, so it keeps no rows for hits that are gone.
        list_->setRows({});
        return;
    }
    const std::optional<std::string>& open = model_.windowNoteId.get();
    std::vector<LazyRow> rows;
    entries_.clear();
    const auto add = [&](const std::vector<NoteSearchHit>& hits, bool archived) {
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const Note& note = hits[i].note;
            // With no note open the optional is empty and equals no id, so no card counts as
            // selected.
            rows.push_back({note.id, cardRevision(note, open == note.id, mixRevision(context_, hitRevision(hits[i]))),
                            thoughtRow});
            entries_.push_back({thoughtRow, archived, i});
        }
    };
    add(live_, false);
    if (!archived_.empty()) {
        // The heading's content is fixed, so its revision stays 0. With two live hits and one
        // archived, rows 0 and 1 are live, row 2 is this heading and row 3 is archived hit 0.
        rows.push_back({archivedKey, 0, archivedHeadingRow});
        entries_.push_back({archivedHeadingRow, true, 0});
        add(archived_, true);
    }
    pages_->setCurrentWidget(list_);
    list_->setRows(std::move(rows));
}

const NoteSearchHit& SearchColumn::hitAt(std::size_t row) const {
    // Valid for thought rows only: the heading's entry also carries index 0 and would return the
    // first archived hit.
    const Entry& entry = entries_[row];
    return entry.archived ? archived_[entry.index] : live_[entry.index];
}

QWidget* SearchColumn::makeRow(std::size_t row) {
    if (entries_[row].kind == archivedHeadingRow) return new ArchivedHeading();
    const NoteSearchHit& hit = hitAt(row);
    // Gathers the same facts as bindRow, so a new card and a rebound one show the same; a fact
    // added to one belongs in the other.
    return new ThoughtCard(
        model_,
        gatherCardFacts(model_, hit.note, model_.windowNoteId.get() == hit.note.id, hit, model_.searchQuery.get()),
        clock_);
}

void SearchColumn::bindRow(std::size_t row, QWidget& widget) {
    if (entries_[row].kind != thoughtRow) return;
    const NoteSearchHit& hit = hitAt(row);
    // The cast is unchecked and relies on the row's kind matching the widget that makeRow built
    // for it.
    static_cast<ThoughtCard&>(widget).setFacts(
        gatherCardFacts(model_, hit.note, model_.windowNoteId.get() == hit.note.id, hit, model_.searchQuery.get()));
}

}  // namespace vevu
