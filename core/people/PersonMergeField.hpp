// The single-valued fields of a person that can disagree when people are
// merged, and the user's choice of whose value each field keeps.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vevu {

// In the order the merge sheet lists them.
enum class PersonMergeField { name, company, title, birthday, notes, avatar };

inline constexpr std::array<PersonMergeField, 6> allPersonMergeFields{
    PersonMergeField::name,     PersonMergeField::company, PersonMergeField::title,
    PersonMergeField::birthday, PersonMergeField::notes,   PersonMergeField::avatar};

// "name", "company", "title", "birthday", "notes", "avatar".
[[nodiscard]] std::string_view rawValue(PersonMergeField field);
// The field with exactly that raw value; nothing for any other text.
[[nodiscard]] std::optional<PersonMergeField> personMergeFieldFromRawValue(std::string_view raw);
// What the merge sheet calls the field: "Name", "Company", "Title",
// "Birthday", "General notes", "Photo".
[[nodiscard]] std::string_view label(PersonMergeField field);

// For each field the user decided, the id of the person whose value the
// merged person takes. Fields without an entry follow the merge's defaults.
using PersonMergeResolution = std::map<PersonMergeField, std::string>;

}  // namespace vevu
