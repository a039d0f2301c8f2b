/*
 * Builds short English strings from counts and a person's fields, without keeping state between
 * calls. The counts below pass through one helper or, for a count of one, come from fixed text,
 * and spokenCard reuses countText, so the count read aloud matches the one drawn on the card.
 */
#include "Vevu/screens/people/PeopleTexts.hpp"

#include <QStringList>

namespace vevu::people_texts {

namespace {

// The cast selects one overload: std::size_t is not the same integer type on every platform.
QString number(std::size_t n) { return QString::number(static_cast<qulonglong>(n)); }

}  // namespace

QString countText(std::size_t count) {
    return count == 1 ? QStringLiteral("1 vevu") : number(count) + QStringLiteral(" vevus");
}

QString mergeTitle(std::size_t selected) { return QStringLiteral("Merge ") + number(selected); }

QString deleteTitle(std::size_t selected) { return QStringLiteral("Delete ") + number(selected); }

QString deleteQuestion(std::size_t selected) {
    if (selected == 1) return QStringLiteral("Delete this person?");
    return QStringLiteral("Delete ") + number(selected) + QStringLiteral(" people?");
}

QString mergeSheetTitle(std::size_t people) {
    return QStringLiteral("Merge ") + number(people) + QStringLiteral(" people");
}

// An empty company counts as absent, so no separator is left standing before the address.
QString detailLine(const VaultPerson& person) {
    QStringList parts;
    if (person.company && !person.company->empty()) parts << QString::fromStdString(*person.company);
    const std::vector<std::string> emails = person.emails();
    if (!emails.empty()) parts << QString::fromStdString(emails.front());
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString spokenCard(const QString& name, std::size_t count) { return name + QStringLiteral(", ") + countText(count); }

}  // namespace vevu::people_texts
