#include "people/LinkedNotes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/TextEquality.hpp"

namespace vevu::PeopleRules {

namespace {

bool linksPerson(const Note& note, const std::string& personId) {
    return std::any_of(note.personIds.begin(), note.personIds.end(),
                       [&](const std::string& id) { return textEqual(id, personId); });
}

// A time that is not a number sorts as the oldest, so that the ordering stays
// a strict weak order whatever a note holds.
double sortTime(double createdAt) {
    return std::isnan(createdAt) ? -std::numeric_limits<double>::infinity() : createdAt;
}

}  // namespace

std::vector<Note> linkedNotes(const VaultPerson& person, const std::vector<Note>& notes) {
    struct Linked {
        const Note* note;
        double time;
        std::string id;  // canonical form: ids compare in code point order
    };
    std::vector<Linked> linked;
    for (const Note& note : notes) {
        if (note.archivedAt || note.habitId || !linksPerson(note, person.id)) continue;
        linked.push_back({&note, sortTime(note.createdAt), canonicalText(note.id)});
    }
    std::stable_sort(linked.begin(), linked.end(), [](const Linked& a, const Linked& b) {
        if (a.time != b.time) return a.time > b.time;
        return a.id < b.id;
    });
    std::vector<Note> result;
    result.reserve(linked.size());
    for (const Linked& entry : linked) result.push_back(*entry.note);
    return result;
}

}  // namespace vevu::PeopleRules
