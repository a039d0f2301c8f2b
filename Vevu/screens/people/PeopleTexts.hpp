// The people screens' own words, each in one place, and the few texts they
// build from numbers and a person's fields. Counts are plain integers, never
// grouped by the locale.
#pragma once

#include <QString>

#include <cstddef>

#include "people/VaultPerson.hpp"

namespace vevu::people_texts {

inline const QString findPlaceholder = QStringLiteral("Find someone");
inline const QString addPlaceholder = QStringLiteral("Add someone by name or email");
inline const QString add = QStringLiteral("Add");
inline const QString select = QStringLiteral("Select");
inline const QString done = QStringLiteral("Done");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString merge = QStringLiteral("Merge");
inline const QString deleteButton = QStringLiteral("Delete");
inline const QString deleteMessage = QStringLiteral("They come off every thought that tags them. Thoughts stay.");
inline const QString noPeopleTitle = QStringLiteral("No people yet");
inline const QString noPeopleDescription = QStringLiteral("Add someone above, or mention them with @ in a vevu.");
inline const QString nothingMatchesTitle = QStringLiteral("Nothing matches");
inline const QString nothingMatchesDescription = QStringLiteral("Try another name, company or email.");
inline const QString emptySymbol = QStringLiteral("person.2");

// "1 vevu"; any other number followed by " vevus" ("0 vevus").
[[nodiscard]] QString countText(std::size_t count);
// "Merge 3" and "Delete 3": the header's buttons in selection mode.
[[nodiscard]] QString mergeTitle(std::size_t selected);
[[nodiscard]] QString deleteTitle(std::size_t selected);
// "Delete this person?" for one, else "Delete 2 people?".
[[nodiscard]] QString deleteQuestion(std::size_t selected);
// "Merge 2 people": the merge sheet's title.
[[nodiscard]] QString mergeSheetTitle(std::size_t people);
// The card's second line: the company and the first e-mail address, those
// present and not empty, joined by " · "; empty when neither is.
[[nodiscard]] QString detailLine(const VaultPerson& person);
// What assistive technology reads for a card: "Mia Chen, 3 vevus".
[[nodiscard]] QString spokenCard(const QString& name, std::size_t count);

}  // namespace vevu::people_texts
