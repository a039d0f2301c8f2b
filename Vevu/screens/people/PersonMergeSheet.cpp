/*
 * Builds a dialog whose controls feed a keeper id and a set of per-field picks, then hands both to
 * the model as one edit. The form reports each choice through signals, and the sheet keeps the
 * current values, so starting the merge reads members and not widgets. The merge runs as a
 * coroutine whose answer returns to finish, which either shows the failure or closes the dialog.
 * The busy flag and the problem text drive what is shown, through showState, so a change to either
 * must be followed by that call.
 */
#include "Vevu/screens/people/PersonMergeSheet.hpp"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/common/SheetButtons.hpp"
#include "Vevu/screens/people/PeopleTexts.hpp"
#include "forms/PersonMergeForm.hpp"
#include "kit/PlainText.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

// An empty list gives an empty id, so the constructor can run without people; merge() then refuses
// to start.
std::string firstId(const std::vector<VaultPerson>& people) {
    return people.empty() ? std::string() : people.front().id;
}

// Merges the sources into the keeper and, when one of the sources' pages is
// shown, shows the keeper's instead; the answer is the failure's sentence,
// if any.
async::Task<std::optional<std::string>> mergePeople(AppModel& model, std::string keeper,
                                                    std::vector<std::string> sources,
                                                    PersonMergeResolution resolution) {
    // The keeper and sources are passed without being moved from, because both are read again
    // after the await. They are by-value parameters, so they live in the coroutine's own frame
    // while it is suspended.
    AppModel::OrganizeEdit edit = AppModel::mergePeopleEdit(keeper, sources, resolution);
    std::optional<std::string> failure = co_await model.editPeople(std::move(edit));
    // Read only after the await, so the test uses the section shown when the merge ends, not the
    // one shown when it began.
    const WindowSection& section = model.windowSection.get();
    if (!failure && section.kind == WindowSection::Kind::person &&
        std::ranges::find(sources, section.id) != sources.end()) {
        model.setWindowSection(WindowSection::of(WindowSection::Kind::person, keeper));
    }
    co_return failure;
}

}  // namespace

// The keeper's id is taken from people_, not from the parameter, which has already been moved
// from. This needs people_ to stay declared before keeperId_, since members are initialised in
// declaration order.
PersonMergeSheet::PersonMergeSheet(AppModel& model, std::vector<VaultPerson> people, std::function<void()> merged,
                                   QWidget* parent)
    : QDialog(parent),
      model_(model),
      people_(std::move(people)),
      merged_(std::move(merged)),
      keeperId_(firstId(people_)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    const QString title = people_texts::mergeSheetTitle(people_.size());
    setWindowTitle(title);
    setAccessibleName(title);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    title_ = new TextLabel(title, TextStyle::title3, ColorRole::primary, this);
    title_->setWeight(QFont::DemiBold);
    title_->setContentsMargins(padding, padding, padding, 0);
    layout->addWidget(title_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAccessibleName(title);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(padding, padding / 2, padding, padding / 2);
    problemLabel_ = new TextLabel(QString(), TextStyle::body, ColorRole::accentText, body);
    problemLabel_->hide();
    form_ = new PersonMergeForm(people_, keeperId_, resolution_, body);
    column->addWidget(problemLabel_);
    column->addWidget(form_);
    column->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    buttons_ = new SheetButtons(
        people_texts::cancel, people_.size() < 2, [this] { reject(); }, [this] { merge(); }, this);
    buttons_->saveButton()->setText(mnemonicSafe(people_texts::merge));
    layout->addWidget(buttons_);

    connect(form_, &PersonMergeForm::keeperIdEdited, this, [this](const std::string& id) { keeperPicked(id); });
    connect(form_, &PersonMergeForm::resolutionEdited, this,
            [this](const PersonMergeResolution& resolution) { resolution_ = resolution; });
    showState();
}

PersonMergeSheet::~PersonMergeSheet() = default;

QPushButton& PersonMergeSheet::mergeButton() const { return *buttons_->saveButton(); }

QPushButton& PersonMergeSheet::cancelButton() const { return buttons_->cancelButton(); }

// Picking the current keeper again returns early, so it does not wipe the picks.
void PersonMergeSheet::keeperPicked(const std::string& id) {
    if (id == keeperId_) return;
    keeperId_ = id;
    // The picks were made against the old keeper: every field falls back to
    // the new keeper's value.
    resolution_.clear();
    form_->setKeeperId(keeperId_);
    form_->setResolution(resolution_);
}

void PersonMergeSheet::merge() {
    if (busy_ || people_.size() < 2) return;
    busy_ = true;
    showState();
    // Collects each id other than the keeper's once, in the order handed in: ids a, b, c, a with
    // keeper b give a, c.
    std::vector<std::string> sources;
    for (const VaultPerson& person : people_) {
        if (person.id != keeperId_ && std::ranges::find(sources, person.id) == sources.end()) {
            sources.push_back(person.id);
        }
    }
    startModelAction(*this, model_, mergePeople(model_, keeperId_, std::move(sources), resolution_),
                     [this](std::optional<std::string> failure) { finish(std::move(failure)); });
}

// Clears busy_ on failure too, so the user can change the picks and merge again; a later answer
// replaces the old problem.
void PersonMergeSheet::finish(std::optional<std::string> failure) {
    problem_ = std::move(failure);
    busy_ = false;
    showState();
    if (problem_) return;
    if (merged_) {
        // Calls a local copy, so the function being run does not depend on the member while it
        // runs.
        const std::function<void()> merged = merged_;
        merged();
    }
    accept();
}

void PersonMergeSheet::showState() {
    problemLabel_->setText(problem_ ? QString::fromStdString(*problem_) : QString());
    problemLabel_->setVisible(problem_.has_value());
    buttons_->setSaveDisabled(busy_ || people_.size() < 2);
}

}  // namespace vevu
