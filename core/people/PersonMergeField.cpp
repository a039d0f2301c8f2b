/*
 * Both texts of a merge field come from one table: namesOf searches it by field for the raw value
 * or label, and the reverse lookup searches it by raw text. The returned views point at string
 * literals, so they stay valid for the whole run.
 */
#include "people/PersonMergeField.hpp"

namespace vevu {

namespace {

struct FieldNames {
    PersonMergeField field;
    std::string_view raw;
    std::string_view label;
};

// A field added to the enum needs a row here too; without one, namesOf falls back to the first row
// and the field passes for "name".
constexpr std::array<FieldNames, 6> kNames{{
    {PersonMergeField::name, "name", "Name"},
    {PersonMergeField::company, "company", "Company"},
    {PersonMergeField::title, "title", "Title"},
    {PersonMergeField::birthday, "birthday", "Birthday"},
    {PersonMergeField::notes, "notes", "General notes"},
    {PersonMergeField::avatar, "avatar", "Photo"},
}};

const FieldNames& namesOf(PersonMergeField field) {
    for (const FieldNames& names : kNames) {
        if (names.field == field) return names;
    }
    return kNames.front();  // unreachable for a declared case
}

}  // namespace

std::string_view rawValue(PersonMergeField field) { return namesOf(field).raw; }

std::string_view label(PersonMergeField field) { return namesOf(field).label; }

std::optional<PersonMergeField> personMergeFieldFromRawValue(std::string_view raw) {
    for (const FieldNames& names : kNames) {
        if (names.raw == raw) return names.field;
    }
    return std::nullopt;
}

}  // namespace vevu
