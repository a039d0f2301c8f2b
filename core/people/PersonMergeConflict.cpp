/*
 * Compares conflicts and their choices; the choices are compared in order, so the same ones listed
 * differently are unequal.
 */
#include "people/PersonMergeConflict.hpp"

#include "model/TextEquality.hpp"

namespace vevu {

bool operator==(const PersonMergeConflict::Choice& a, const PersonMergeConflict::Choice& b) {
    return textEqual(a.personId, b.personId) && textEqual(a.label, b.label);
}

bool operator==(const PersonMergeConflict& a, const PersonMergeConflict& b) {
    return a.field == b.field && a.values == b.values;
}

}  // namespace vevu
