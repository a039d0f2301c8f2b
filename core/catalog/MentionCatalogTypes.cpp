/*
 * Compares catalog values field by field through textEqual, so canonically equivalent spellings of
 * one text count as equal; every field takes part, and two nodes sharing an id but not a parent
 * differ.
 */
#include "catalog/MentionCatalogTypes.hpp"

#include "model/TextEquality.hpp"

namespace vevu {

bool operator==(const MentionChoice& a, const MentionChoice& b) {
    return textEqual(a.id, b.id) && textEqual(a.label, b.label) && textEqual(a.insertSlug, b.insertSlug);
}

bool operator==(const MentionPerson& a, const MentionPerson& b) {
    return textEqual(a.id, b.id) && textEqual(a.name, b.name);
}

namespace MentionCatalog {

bool operator==(const NestRef& a, const NestRef& b) {
    return textEqual(a.id, b.id) && textEqual(a.name, b.name) && textEqual(a.parentId, b.parentId);
}

}  // namespace MentionCatalog

}  // namespace vevu
