/*
 * Turns the people and the typed query into the rows of the picker. setValues stores the lists,
 * derives the id sets from them and calls rebuild; compute reads those four fields, and makeIcon
 * gives an entry its avatar.
 */
#include "kit/PeoplePickerList.hpp"

#include "catalog/ThoughtPickers.hpp"
#include "kit/PersonAvatar.hpp"

namespace vevu {

PeoplePickerList::PeoplePickerList(std::vector<VaultPerson> people, std::vector<std::string> chosen,
                                   std::unordered_set<std::string> typed, Toggle toggle, Create create, QWidget* parent)
    : ThoughtPickerList(QStringLiteral("Find or add a person"),
                        QStringLiteral("No people yet. Type a name to add someone."), std::move(toggle),
                        std::move(create), parent) {
    // Called from the body, when the fields exist and virtual calls already reach this class's
    // compute and makeIcon; the base constructor could not do this.
    setValues(std::move(people), std::move(chosen), std::move(typed));
}

void PeoplePickerList::setValues(std::vector<VaultPerson> people, std::vector<std::string> chosen,
                                 std::unordered_set<std::string> typed) {
    people_ = std::move(people);
    chosen_ = std::move(chosen);
    // Reads the field, because the parameter was moved from above. The vector keeps the link order
    // for peopleRows, while the set answers whether a row is on.
    chosenIds_ = canonicalIds(chosen_);
    typedIds_ = canonicalIds(typed);
    rebuild();
}

ThoughtPickerList::Shown PeoplePickerList::compute(const std::string& query) const {
    Shown shown;
    for (const VaultPerson& person : ThoughtPickers::peopleRows(query, people_, chosen_, rowLimit)) {
        shown.entries.push_back({person.id, QString::fromStdString(person.name), holds(chosenIds_, person.id),
                                 holds(typedIds_, person.id)});
    }
    shown.name = ThoughtPickers::searchText(query, "@");
    shown.canAdd = ThoughtPickers::canCreatePerson(query, people_);
    // With the name Ada the label reads Add “Ada”, in curly quotes.
    if (shown.canAdd) {
        shown.addLabel = QStringLiteral("Add \u201C") + QString::fromStdString(shown.name) + QStringLiteral("\u201D");
    }
    return shown;
}

QWidget* PeoplePickerList::makeIcon(const Entry& entry) const {
    return new PersonAvatar(entry.label, std::nullopt, avatarSize);
}

}  // namespace vevu
