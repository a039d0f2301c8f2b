/*
 * Turns the model's people and notes, plus what the user typed and selected, into a header, an add
 * row and a page holding either cards or the empty state. Handlers don't touch the cards: they
 * change state_ or problem_ and ask follower_ for a redraw, which leads to evaluate, then
 * derivePeopleList, then render. The list calls back into makeRow and bindRow, which read
 * view_.rows, so view_ and the list's rows have to stay in step. Adding, merging and deleting run
 * elsewhere and come back through added, merged and deleted.
 */
#include "Vevu/screens/people/PeopleColumn.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/people/PeopleDeletion.hpp"
#include "Vevu/screens/people/PeopleTexts.hpp"
#include "Vevu/screens/people/PersonCard.hpp"
#include "Vevu/screens/people/PersonMergeSheet.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"
#include "planning/StreamFeed.hpp"

namespace vevu {

namespace {

QPushButton* button(const QString& title, QWidget& parent) {
    auto* made = new QPushButton(mnemonicSafe(title), &parent);
    // Inside a dialog an auto-default button can be pressed by Return in a field; this leaves
    // Return to the fields' own handlers.
    made->setAutoDefault(false);
    return made;
}

QLineEdit* field(const QString& placeholder, QWidget& parent) {
    auto* made = new QLineEdit(&parent);
    made->setPlaceholderText(placeholder);
    // The fields have no label beside them, so the placeholder also serves as the name a screen
    // reader speaks.
    made->setAccessibleName(placeholder);
    made->setClearButtonEnabled(false);
    return made;
}

// Folds one more value into a running hash. The order of calls matters, and a zero value still
// changes the seed: mix(0, 0) gives the constant, not 0. Unsigned overflow simply wraps.
std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
    // The boost combine, widened to 64 bits.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Good for comparing within one run only; std::hash promises no equal values between runs, so the
// result must not be stored.
std::uint64_t textHash(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

// follower_ is the last member declared, so it is destroyed first, while the state and view that
// its callback uses still exist.
PeopleColumn::PeopleColumn(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), follower_(*this, [this] { evaluate(); }) {
    setObjectName(QStringLiteral("PeopleColumn"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(padding, padding, padding, spacing);
    topLayout->setSpacing(spacing);
    buildHeader(*top);
    buildAddRow(*top);
    problemLabel_ = new TextLabel(QString(), TextStyle::callout, ColorRole::accentText, top);
    problemLabel_->hide();
    topLayout->addWidget(problemLabel_);
    layout->addWidget(top);

    pages_ = new QStackedWidget(this);
    // Both callbacks take a row number that indexes view_.rows. The revision callback stays empty
    // because render passes a revision along with each row.
    list_ = new LazyCardList({.make = [this](std::size_t row) { return makeRow(row); },
                              .bind = [this](std::size_t row, QWidget& widget) { bindRow(row, widget); },
                              .revision = {}},
                             pages_);
    list_->setSpacing(cardSpacing);
    list_->setMargins(QMargins(padding, 0, padding, padding));
    list_->setEstimatedRowHeight(60);
    list_->setArrowKeysMoveFocus([](const std::string&) {});
    list_->setFrameShape(QFrame::NoFrame);
    list_->setAccessibleName(QStringLiteral("People"));
    empty_ = new EmptyStateView(people_texts::emptySymbol, QString(), QString(), pages_);
    empty_->setInsets(emptyTopPadding, 0);
    empty_->setContentsMargins(padding, 0, padding, 0);
    pages_->addWidget(list_);
    pages_->addWidget(empty_);
    layout->addWidget(pages_, 1);

    // The flags tell evaluate which derived data is stale. A change of people rebuilds the index,
    // a change of notes the counts, and a keystroke or a click on a card neither.
    follower_.follow(model_.people, [this] { peopleChanged_ = true; });
    follower_.follow(model_.notes, [this] { notesChanged_ = true; });
    // Runs directly rather than queued, so the column is filled when the constructor returns. Both
    // flags start out true, which makes this first pass build the index and the counts.
    evaluate();
}

PeopleColumn::~PeopleColumn() = default;

// Expects `top` to have its QVBoxLayout already, as the cast below is unchecked. Called before
// buildAddRow, which puts this row above the add row.
void PeopleColumn::buildHeader(QWidget& top) {
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    search_ = field(people_texts::findPlaceholder, top);
    select_ = button(people_texts::select, top);
    merge_ = button(people_texts::mergeTitle(0), top);
    delete_ = button(people_texts::deleteTitle(0), top);
    delete_->setObjectName(QStringLiteral("destructive"));
    done_ = button(people_texts::done, top);
    row->addWidget(search_, 1);
    for (QPushButton* each : {select_, merge_, delete_, done_}) row->addWidget(each);
    static_cast<QVBoxLayout*>(top.layout())->addLayout(row);

    // textEdited fires for the user's edits only, so text set from code leaves the filter as it
    // was.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        state_.filter = text.toStdString();
        follower_.redrawSoon();
    });
    connect(select_, &QPushButton::clicked, this, [this] { startSelecting(); });
    connect(merge_, &QPushButton::clicked, this, [this] { openMerge(); });
    connect(delete_, &QPushButton::clicked, this, [this] { askToDelete(); });
    connect(done_, &QPushButton::clicked, this, [this] { stopSelecting(); });
}

void PeopleColumn::buildAddRow(QWidget& top) {
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    addField_ = field(people_texts::addPlaceholder, top);
    addButton_ = button(people_texts::add, top);
    row->addWidget(addField_, 1);
    row->addWidget(addButton_);
    static_cast<QVBoxLayout*>(top.layout())->addLayout(row);

    // textChanged also fires for clear(), unlike textEdited. That is how emptying the field in
    // added() resets newName and disables the Add button.
    connect(addField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.newName = text.toStdString();
        follower_.redrawSoon();
    });
    // Return adds whatever is typed; the model answers a blank name.
    connect(addField_, &QLineEdit::returnPressed, this, [this] { add(); });
    connect(addButton_, &QPushButton::clicked, this, [this] { add(); });
}

PersonMergeSheet* PeopleColumn::mergeSheet() const { return mergeSheet_.data(); }

QMessageBox* PeopleColumn::deleteQuestion() const { return deleteQuestion_.data(); }

bool PeopleColumn::showsEmptyState() const { return pages_->currentWidget() == empty_; }

PersonCard* PeopleColumn::card(const std::string& personId) const {
    return dynamic_cast<PersonCard*>(list_->widgetFor(personId));
}

// The index has to be rebuilt before the view is derived, since the view's rows are positions in
// the people vector and come from the index's order.
void PeopleColumn::evaluate() {
    const std::vector<VaultPerson>& people = model_.people.get();
    if (peopleChanged_) {
        index_ = PeopleIndex(people);
        peopleChanged_ = false;
    }
    if (notesChanged_) {
        counts_ = StreamFeed::counts(model_.notes.get()).people;
        notesChanged_ = false;
    }
    view_ = derivePeopleList(people, index_, counts_, state_);
    // Ids of people who no longer exist were dropped from the view's selection. Writing it back
    // keeps them out of later toggles and out of deleteSelected, which reads state_.
    state_.selection = view_.selection;
    render();
}

// Sets each header control from view_ and state_ on every pass, so it can run repeatedly and
// doesn't depend on what was shown before.
void PeopleColumn::render() {
    const bool selecting = state_.selecting;
    select_->setVisible(!selecting);
    select_->setEnabled(view_.selectEnabled);
    merge_->setText(people_texts::mergeTitle(view_.selectedCount));
    merge_->setEnabled(view_.mergeEnabled);
    delete_->setText(people_texts::deleteTitle(view_.selectedCount));
    delete_->setEnabled(view_.deleteEnabled);
    for (QPushButton* each : {merge_, delete_, done_}) each->setVisible(selecting);
    addButton_->setEnabled(view_.addEnabled);
    problemLabel_->setText(problem_ ? QString::fromStdString(*problem_) : QString());
    problemLabel_->setVisible(problem_.has_value());

    if (view_.empty != PeopleEmpty::none) {
        const bool none = view_.empty == PeopleEmpty::noPeople;
        empty_->show(people_texts::emptySymbol, none ? people_texts::noPeopleTitle : people_texts::nothingMatchesTitle,
                     none ? people_texts::noPeopleDescription : people_texts::nothingMatchesDescription);
        // view_.rows is empty in this branch, so the list is emptied as well; rows left over would
        // have no entry for bindRow to read.
        list_->setRows({});
        pages_->setCurrentWidget(empty_);
        return;
    }
    const std::vector<VaultPerson>& people = model_.people.get();
    std::vector<LazyRow> rows;
    rows.reserve(view_.rows.size());
    // Keyed by person id, so a row stands for the same person when sorting or filtering moves it.
    // The revision tells whether its content differs from before.
    for (const PersonRow& row : view_.rows) rows.push_back({people[row.position].id, rowRevision(row), 0});
    list_->setRows(std::move(rows));
    pages_->setCurrentWidget(list_);
}

// Hashes the person's details together with the row's count and selection. A further detail shown
// on the card has to be mixed in here too, or its change would leave the revision the same.
std::uint64_t PeopleColumn::rowRevision(const PersonRow& row) const {
    const VaultPerson& person = model_.people.get()[row.position];
    std::uint64_t revision = textHash(person.name);
    revision = mix(revision, textHash(person.company.value_or(std::string())));
    for (const LabeledContact& email : person.labeledEmails) revision = mix(revision, textHash(email.value));
    // The 1 added keeps a present avatar apart from a missing one, which counts as 0, even if its
    // id hashes to 0.
    revision = mix(revision, person.avatar ? textHash(person.avatar->id) + 1 : 0);
    revision = mix(revision, row.count);
    // Three states: 0 outside selection mode, 1 unselected, 2 selected. Leaving selection mode
    // therefore changes the revision of unselected rows as well, from 1 to 0.
    return mix(revision, row.selected ? (*row.selected ? 2 : 1) : 0);
}

QWidget* PeopleColumn::makeRow(std::size_t row) {
    auto* card = new PersonCard(model_);
    bindRow(row, *card);
    return card;
}

void PeopleColumn::bindRow(std::size_t row, QWidget& widget) {
    const PersonRow& shown = view_.rows.at(row);
    // The list's key supplies the id because the position alone may be out of date. Both at()
    // calls use one row number, as render builds the list's rows from view_.rows in the same
    // order.
    const VaultPerson& person = personAt(shown.position, list_->rows().at(row).key);
    // The cast relies on makeRow creating nothing but PersonCards. The click handler keeps its own
    // copy of the id, because `person` may refer into the model's vector, which can change before
    // the click.
    static_cast<PersonCard&>(widget).setPerson(person, shown.count, shown.selected,
                                               [this, id = person.id] { toggle(id); });
}

const VaultPerson& PeopleColumn::personAt(std::size_t position, const std::string& id) const {
    const std::vector<VaultPerson>& people = model_.people.get();
    // Both tests are needed. With people A, B, C, a row for B has position 1; once A is removed,
    // position 1 holds C, the ids differ, and the search below finds B at 0.
    if (position < people.size() && people[position].id == id) return people[position];
    // The people changed after this evaluation and the next one is queued:
    // show the person as they are now until then.
    const auto found = std::ranges::find(people, id, &VaultPerson::id);
    if (found != people.end()) return *found;
    // Stands in for a person who has been removed. It is static because the caller gets a
    // reference, which must outlive this call.
    static const VaultPerson gone{};
    return gone;
}

void PeopleColumn::add() {
    startModelAction(*this, model_, model_.createPerson(addField_->text().toStdString()),
                     [this](AppModel::CreatedPerson made) { added(std::move(made)); });
}

// Overwrites the last problem either way, so a success also clears an earlier sentence. Without an
// id the typed text stays in the field, ready to be corrected.
void PeopleColumn::added(AppModel::CreatedPerson made) {
    problem_ = std::move(made.failure);
    if (made.id) {
        addField_->clear();
        model_.setWindowSection(WindowSection::of(WindowSection::Kind::person, *made.id));
    }
    follower_.redrawSoon();
}

void PeopleColumn::startSelecting() {
    state_.selecting = true;
    follower_.redrawSoon();
}

void PeopleColumn::stopSelecting() {
    state_.selecting = false;
    // Emptied here so that the next selection starts with nobody selected.
    state_.selection.clear();
    follower_.redrawSoon();
}

void PeopleColumn::toggle(const std::string& personId) {
    // A card may still be clickable in the moment between leaving selection mode and the redraw;
    // such a click is ignored.
    if (!state_.selecting) return;
    // erase returns 0 when the id wasn't selected, and only then is it inserted.
    if (!state_.selection.erase(personId)) state_.selection.insert(personId);
    follower_.redrawSoon();
}

void PeopleColumn::openMerge() {
    // mergeSheet_ is a QPointer and turns null when the sheet is destroyed, so at most one sheet
    // exists at a time.
    if (!view_.mergeEnabled || mergeSheet_) return;
    const std::vector<VaultPerson>& all = model_.people.get();
    std::vector<VaultPerson> people;
    // mergeIds follows the order of the rows shown, and the sheet receives copies in that order.
    // An id the model no longer has is skipped.
    for (const std::string& id : view_.mergeIds) {
        const auto found = std::ranges::find(all, id, &VaultPerson::id);
        if (found != all.end()) people.push_back(*found);
    }
    mergeSheet_ = new PersonMergeSheet(
        model_, std::move(people),
        [column = QPointer<PeopleColumn>(this)] {
            if (column) column->merged();
        },
        this);
    mergeSheet_->open();
}

void PeopleColumn::merged() {
    state_.selection.clear();
    state_.selecting = false;
    follower_.redrawSoon();
}

void PeopleColumn::askToDelete() {
    if (!view_.deleteEnabled || deleteQuestion_) return;
    auto* box = new QMessageBox(this);
    // Closing the box destroys it, which resets deleteQuestion_ and lets the question be asked
    // again.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    const QString question = people_texts::deleteQuestion(view_.selectedCount);
    box->setWindowTitle(question);
    box->setText(question);
    box->setInformativeText(people_texts::deleteMessage);
    QPushButton* confirm = box->addButton(mnemonicSafe(people_texts::deleteButton), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    // Cancel is both the default and the escape button, so Return or Escape right after opening
    // deletes nothing.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(confirm, &QPushButton::clicked, this, [this] { deleteSelected(); });
    deleteQuestion_ = box;
    // open() returns at once; the deletion starts from the confirm button's click.
    box->open();
}

void PeopleColumn::deleteSelected() {
    // The ids are read on confirmation, not when the question opened. An evaluation in between may
    // have dropped people who are gone, and with none left nothing is sent.
    std::vector<std::string> ids(state_.selection.begin(), state_.selection.end());
    if (ids.empty()) return;
    startModelAction(*this, model_, deletePeople(model_, std::move(ids)),
                     [this](std::optional<std::string> failure) { deleted(std::move(failure)); });
}

void PeopleColumn::deleted(std::optional<std::string> failure) {
    problem_ = std::move(failure);
    // After a failure the selection and the mode stay, so the same people can be tried again.
    if (!problem_) {
        state_.selection.clear();
        state_.selecting = false;
    }
    follower_.redrawSoon();
}

}  // namespace vevu
