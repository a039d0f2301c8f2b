// Reading and storing people, and the two everyday writes: creating a person
// and updating one from the person editor.
#include "writes/PeopleWrites.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/TextEquality.hpp"
#include "model/VaultWriteError.hpp"
#include "model/VevuIds.hpp"
#include "people/MentionIndex.hpp"
#include "people/PeopleError.hpp"
#include "people/PeopleRules.hpp"
#include "people/VaultPeople.hpp"
#include "writes/PersonRows.hpp"
#include "writes/RenameMentions.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

// The row the person is read from: the first row with its id that opens as
// a person. Failing that the first row with its id, which only a direct
// store of a person nobody read can reach.
std::optional<std::size_t> rowOf(const VaultPerson& person, const JSONArray& rows, const SymmetricKey& key) {
    std::optional<std::size_t> first;
    for (std::size_t position = 0; position < rows.size(); ++position) {
        if (!detail::isPersonRow(rows[position], person.id)) continue;
        if (VaultPeople::person(*rows[position].objectValue(), person.id, key)) return position;
        if (!first) first = position;
    }
    return first;
}

bool isTombstoned(std::string_view id, const std::vector<Tombstone>& tombstones) {
    return std::any_of(tombstones.begin(), tombstones.end(),
                       [&](const Tombstone& tombstone) { return textEqual(tombstone.id, id); });
}

// The person a typed name makes. A name holding "@" is an address, and the
// person is keyed by it; the name is then what stands before the first "@"
// (the address itself when nothing does).
VaultPerson typedPerson(const std::string& cleaned, double at) {
    VaultPerson person;
    person.createdAt = at;
    person.updatedAt = at;
    if (cleaned.find('@') == std::string::npos) {
        person.id = VevuIds::newId("person");
        person.name = cleaned;
        return person;
    }
    const std::string address = PeopleRules::normalizeEmail(cleaned);
    person.id = PeopleRules::personIdForEmail(address);
    person.name = PeopleRules::stripEdgeQuotes(PeopleRules::detail::localPart(cleaned));
    if (person.name.empty()) person.name = address;
    person.labeledEmails = {
        PeopleRules::labeledContact(address, std::string(LabeledContact::defaultEmailLabel), std::nullopt)};
    return person;
}

// The tokens that named the person before the change, and the one that
// names them after it.
detail::RenameTokens personRenameTokens(const VaultPerson& old, const VaultPerson& updated,
                                        const std::vector<VaultPerson>& others, const std::vector<Note>& thoughts,
                                        const time::Calendar& calendar) {
    std::vector<std::string> texts;
    texts.reserve(thoughts.size() * 2);
    for (const Note& thought : thoughts) {
        texts.push_back(thought.title);
        texts.push_back(thought.plainText);
    }
    // Everybody as they were, then with the person as they are now.
    std::vector<VaultPerson> everybody{old};
    everybody.insert(everybody.end(), others.begin(), others.end());
    const std::vector<std::string> oldTokens = PeopleRules::mentionTokens(old, everybody, texts, calendar);
    everybody.front() = updated;
    return detail::tokensToReplace(oldTokens, "@" + PeopleRules::mentionSlug(updated, everybody));
}

}  // namespace

std::vector<VaultPerson> people(const VaultSnapshot& snapshot, const SymmetricKey& key) {
    return VaultPeople::read(snapshot.people, snapshot.deletedPeople, key);
}

VaultPerson findPerson(std::string_view id, const VaultSnapshot& snapshot, const SymmetricKey& key) {
    std::vector<VaultPerson> read = people(snapshot, key);
    const auto found =
        std::find_if(read.begin(), read.end(), [&](const VaultPerson& person) { return textEqual(person.id, id); });
    if (found == read.end()) throw VaultWriteError::missing();
    return std::move(*found);
}

VaultSnapshot put(const VaultPerson& person, VaultSnapshot snapshot, const SymmetricKey& key) {
    const std::optional<std::size_t> position = rowOf(person, snapshot.people, key);
    const JSONValue* stored = position ? &snapshot.people[*position] : nullptr;
    JSONValue row = VaultPeople::row(person, stored, key);
    PersonWrites::checkRowSize(row, stored);
    if (position) {
        snapshot.people[*position] = std::move(row);
    } else {
        snapshot.people.push_back(std::move(row));
    }
    return snapshot;
}

WrittenPerson createPerson(std::string_view name, VaultSnapshot snapshot, const SymmetricKey& key, double now) {
    const double at = writeTime(now);
    const std::string cleaned = PeopleRules::stripEdgeQuotes(name);
    if (cleaned.empty()) throw PeopleError::emptyName();
    VaultPerson person = typedPerson(cleaned, at);

    if (!person.labeledEmails.empty()) {
        std::vector<VaultPerson> read = people(snapshot, key);
        for (VaultPerson& existing : read) {
            if (textEqual(existing.id, person.id)) return WrittenPerson{std::move(snapshot), std::move(existing)};
        }
        // The address's id belongs to a row that does not open, or was
        // deleted: taking it would write over that row or bring it back.
        const bool taken = std::any_of(snapshot.people.begin(), snapshot.people.end(),
                                       [&](const JSONValue& row) { return detail::isPersonRow(row, person.id); });
        if (taken || isTombstoned(person.id, snapshot.deletedPeople)) person.id = VevuIds::newId("person");
    }

    // No tombstone holds the id, so the new person is seen: a fresh id never
    // had one, and an address's id under a tombstone was not taken.
    snapshot = put(person, std::move(snapshot), key);
    return WrittenPerson{std::move(snapshot), std::move(person)};
}

VaultSnapshot updatePerson(std::string_view personId, const PersonChange& change, VaultSnapshot snapshot,
                           const SymmetricKey& key, double now, const time::Calendar& calendar) {
    const double at = writeTime(now);
    std::vector<VaultPerson> others = people(snapshot, key);
    const auto found = std::find_if(others.begin(), others.end(),
                                    [&](const VaultPerson& person) { return textEqual(person.id, personId); });
    if (found == others.end()) throw VaultWriteError::missing();
    const VaultPerson old = *found;
    std::erase_if(others, [&](const VaultPerson& person) { return textEqual(person.id, old.id); });

    const VaultPerson updated = change.applied(old, at);
    snapshot = put(updated, std::move(snapshot), key);

    const IdSet shared = detail::sharedBrainIds(snapshot.brains);
    const IdSet person(std::vector<std::string>{old.id});
    std::vector<Note> thoughts;
    for (const StoredNote& stored : snapshot.notes) {
        if (detail::linksAnyOf(stored, person) && !shared.contains(stored.brainId)) {
            thoughts.push_back(openNote(stored, key));
        }
    }
    const detail::RenameTokens tokens = personRenameTokens(old, updated, others, thoughts, calendar);
    return detail::rewriteMentions(thoughts, tokens, std::move(snapshot), key, at);
}

}  // namespace vevu::VaultWrites
