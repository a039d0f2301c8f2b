/*
 * Turns a list of people, a keeper id and a resolution map into radio questions: one for who is
 * kept, then one per conflicting field, or a note when nothing conflicts. Setters and picks alike
 * store their new value and end in showAnswers, which works out the conflicts against the current
 * keeper, rebuilds their sections only if they changed, and marks the choices again. Picks then
 * emit a signal; setters emit nothing. The keep question must be built before showAnswers runs,
 * since marking needs its options. fields_ and questions_ run in parallel, so one index serves
 * both.
 */
#include "forms/PersonMergeForm.hpp"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "forms/FormSection.hpp"
#include "forms/RadioOption.hpp"
#include "kit/TextLabel.hpp"
#include "people/MailboxRules.hpp"
#include "people/PersonMerge.hpp"

namespace vevu {

namespace {

constexpr int conflictLineLimit = 3;

QString keeperText(const VaultPerson& person) {
    QString text = QString::fromStdString(person.name);
    const std::vector<std::string> emails = PeopleRules::emailValues(person);
    if (!emails.empty()) text += QStringLiteral(" \u00B7 ") + QString::fromStdString(emails.front());
    return text;
}

// Marks the first option that picks `id`; with none, no option shows as
// picked, which an exclusive group allows only while it is not exclusive.
void markChoice(const PersonMergeForm::Question& question, const std::string& id) {
    // An option and its person id share an index: with ids p1, p2, p3, looking for p2 gives offset
    // 1 and checks options[1]. setChecked does not emit clicked, the signal the form listens to,
    // so marking is not reported as a pick.
    const auto found = std::find(question.personIds.begin(), question.personIds.end(), id);
    if (found != question.personIds.end()) {
        question.options[static_cast<std::size_t>(found - question.personIds.begin())]->button().setChecked(true);
        return;
    }
    question.group->setExclusive(false);
    for (RadioOption* option : question.options) option->button().setChecked(false);
    question.group->setExclusive(true);
}

// A section deleted once the event that replaced it is done: the click
// that did so may still be running inside it.
void retire(QVBoxLayout& layout, FormSection* section) {
    if (section == nullptr) return;
    // Hiding takes the section off the screen at once, since deleteLater leaves it alive until
    // control returns to the event loop.
    section->hide();
    layout.removeWidget(section);
    section->deleteLater();
}

}  // namespace

PersonMergeForm::PersonMergeForm(std::vector<VaultPerson> people, std::string keeperId,
                                 PersonMergeResolution resolution, QWidget* parent)
    : QWidget(parent),
      people_(std::move(people)),
      keeperId_(std::move(keeperId)),
      resolution_(std::move(resolution)),
      layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(FormColumn::sectionGap);
    buildKeep();
    showAnswers();
}

PersonMergeForm::~PersonMergeForm() = default;

const PersonMergeForm::Question& PersonMergeForm::conflictQuestion(PersonMergeField field) const {
    // A field that has no conflict gives an index equal to the size, so at() throws
    // std::out_of_range. Take the field from conflictFields().
    const auto found = std::find(fields_.begin(), fields_.end(), field);
    return questions_.at(static_cast<std::size_t>(found - fields_.begin()));
}

void PersonMergeForm::setPeople(std::vector<VaultPerson> people) {
    people_ = std::move(people);
    // The old section must be retired before buildKeep overwrites keep_, where its pointer is
    // held. The conflict sections stay unless the new people change the conflicts.
    retire(*layout_, keep_.section);
    buildKeep();
    showAnswers();
}

void PersonMergeForm::setKeeperId(std::string keeperId) {
    keeperId_ = std::move(keeperId);
    showAnswers();
}

void PersonMergeForm::setResolution(PersonMergeResolution resolution) {
    resolution_ = std::move(resolution);
    showAnswers();
}

const VaultPerson* PersonMergeForm::keeper() const {
    // Calling front() on an empty vector is undefined, so an empty list returns null here.
    // Otherwise the result points into people_ and is good only until that list is replaced.
    if (people_.empty()) return nullptr;
    const auto found = std::find_if(people_.begin(), people_.end(),
                                    [this](const VaultPerson& person) { return person.id == keeperId_; });
    return found != people_.end() ? &*found : &people_.front();
}

PersonMergeForm::Question PersonMergeForm::makeQuestion(FormSection& section,
                                                        std::vector<std::pair<std::string, QString>> options,
                                                        std::optional<int> lineLimit) {
    Question question{.section = &section, .group = new QButtonGroup(&section)};
    for (auto& [id, text] : options) {
        auto* option = new RadioOption(text, lineLimit, &section);
        question.group->addButton(&option->button());
        section.addRow(option);
        question.options.push_back(option);
        question.personIds.push_back(std::move(id));
    }
    return question;
}

void PersonMergeForm::buildKeep() {
    auto* section = new FormSection(
        tr("Keep"), tr("Emails, phones, websites, and files are combined. Pick a winner when the same field differs."));
    section->setAccessibleName(tr("Keep"));
    // Index 0 keeps this section on top when setPeople rebuilds it while conflict sections are
    // already in the layout.
    layout_->insertWidget(0, section);
    std::vector<std::pair<std::string, QString>> options;
    options.reserve(people_.size());
    for (const VaultPerson& person : people_) options.emplace_back(person.id, keeperText(person));
    keep_ = makeQuestion(*section, std::move(options), std::nullopt);
    for (std::size_t i = 0; i < keep_.options.size(); ++i) {
        connect(&keep_.options[i]->button(), &QRadioButton::clicked, this,
                [this, id = keep_.personIds[i]] { pickKeeper(id); });
    }
}

void PersonMergeForm::clearConflicts() {
    retire(*layout_, note_);
    note_ = nullptr;
    for (const Question& question : questions_) retire(*layout_, question.section);
    questions_.clear();
    fields_.clear();
}

void PersonMergeForm::buildConflicts(const std::vector<PersonMergeConflict>& conflicts) {
    clearConflicts();
    if (conflicts.empty()) {
        note_ = new FormSection;
        note_->addRow(
            new TextLabel(tr("No field conflicts. Everything else unions."), TextStyle::body, ColorRole::secondary));
        layout_->addWidget(note_);
        return;
    }
    for (const PersonMergeConflict& conflict : conflicts) {
        const QString title =
            QString::fromUtf8(label(conflict.field).data(), static_cast<qsizetype>(label(conflict.field).size()));
        auto* section = new FormSection(title);
        section->setAccessibleName(title);
        layout_->addWidget(section);
        std::vector<std::pair<std::string, QString>> options;
        options.reserve(conflict.values.size());
        for (const PersonMergeConflict::Choice& choice : conflict.values) {
            options.emplace_back(choice.personId, QString::fromStdString(choice.label));
        }
        Question question = makeQuestion(*section, std::move(options), conflictLineLimit);
        for (std::size_t i = 0; i < question.options.size(); ++i) {
            connect(&question.options[i]->button(), &QRadioButton::clicked, this,
                    [this, field = conflict.field, id = question.personIds[i]] { pickWinner(field, id); });
        }
        fields_.push_back(conflict.field);
        questions_.push_back(std::move(question));
    }
}

void PersonMergeForm::showAnswers() {
    const VaultPerson* kept = keeper();
    std::vector<PersonMergeConflict> conflicts;
    if (kept != nullptr) {
        std::vector<VaultPerson> sources;
        sources.reserve(people_.size());
        // Everyone with the kept id is left out, so a person listed twice under that id is not
        // compared with themselves.
        std::copy_if(people_.begin(), people_.end(), std::back_inserter(sources),
                     [kept](const VaultPerson& person) { return person.id != kept->id; });
        conflicts = PeopleRules::conflicts(*kept, sources);
    }
    // conflicts_ starts without a value, which differs even from an empty list, so the first call
    // builds either the sections or the note. Later, an equal list leaves the existing widgets in
    // place.
    if (conflicts_ != conflicts) {
        buildConflicts(conflicts);
        conflicts_ = std::move(conflicts);
    }
    // A keeper id that matches nobody leaves this question without a mark, even though the
    // conflicts were then worked out against the first person.
    markChoice(keep_, keeperId_);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const auto entry = resolution_.find(fields_[i]);
        // With p1 kept and an entry only for one field, naming p2, that field marks p2 and the
        // others mark p1. An entry naming someone who is not among the field's options leaves it
        // unmarked.
        markChoice(questions_[i], entry != resolution_.end() ? entry->second : kept != nullptr ? kept->id : "");
    }
}

void PersonMergeForm::pickKeeper(const std::string& id) {
    keeperId_ = id;
    showAnswers();
    // Emitted last, so the form already shows the pick if the owner sets the same id back from its
    // handler.
    emit keeperIdEdited(keeperId_);
}

void PersonMergeForm::pickWinner(PersonMergeField field, const std::string& id) {
    resolution_[field] = id;
    showAnswers();
    emit resolutionEdited(resolution_);
}

}  // namespace vevu
