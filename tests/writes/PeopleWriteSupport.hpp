// A small vault of people for the person write tests: person rows as they
// would be received (with a member this build does not know), rows that do
// not open, thoughts linked to people, and what a write left behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/JSONWriter.hpp"
#include "people/VaultPeople.hpp"
#include "support/PersonFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "writes/PeopleWrites.hpp"

namespace vevu::fixtures::people {

using namespace fixtures::vault;

// A key the vault is not sealed with.
inline const SymmetricKey& otherKey() {
    static const SymmetricKey k = keyOf(9);
    return k;
}

// The person's row as received: its fields sealed with the vault key, plus
// the member no person field reads.
inline JSONValue receivedRow(const VaultPerson& person, const SymmetricKey& sealedWith = key()) {
    JSONValue row = VaultPeople::row(person, nullptr, sealedWith);
    row.objectValue()->set(std::string(kFutureKey), futureValue());
    return row;
}

// A row of the id that does not open: sealed with another key.
inline JSONValue unopenableRow(std::string id) { return receivedRow(personNamed(std::move(id), "Hidden"), otherKey()); }

inline VaultPerson stampedPerson(std::string id, std::string name, std::vector<std::string> emails = {}) {
    VaultPerson person = personNamed(std::move(id), std::move(name), std::move(emails));
    person.createdAt = kBefore;
    person.updatedAt = kBefore;
    return person;
}

// A thought whose title is its first line, linked to the people.
inline Note linkedThought(std::string id, const std::string& text, std::vector<std::string> personIds,
                          std::string brainId = kPersonalBrain) {
    Note note = textNote(std::move(id), text, std::move(brainId));
    note.personIds = std::move(personIds);
    return note;
}

// The vault as received, with the people's rows after those given.
inline VaultSnapshot withPeople(VaultSnapshot snapshot, const std::vector<VaultPerson>& people,
                                std::vector<JSONValue> rows = {}) {
    for (const VaultPerson& person : people) snapshot.people.push_back(receivedRow(person));
    for (JSONValue& row : rows) snapshot.people.push_back(std::move(row));
    return snapshot;
}

inline VaultPerson personIn(const VaultSnapshot& snapshot, std::string_view id) {
    return VaultWrites::findPerson(id, snapshot, key());
}

inline std::vector<std::string> idsOf(const std::vector<VaultPerson>& people) {
    std::vector<std::string> ids;
    for (const VaultPerson& person : people) ids.push_back(person.id);
    return ids;
}

inline std::vector<std::string> tombstoneIds(const VaultSnapshot& snapshot) {
    std::vector<std::string> ids;
    for (const Tombstone& tombstone : snapshot.deletedPeople) ids.push_back(tombstone.id);
    return ids;
}

// The stored row of the id, as written; null when none has it.
inline JSONValue personRow(const VaultSnapshot& snapshot, std::string_view id) {
    return writtenRow(snapshot, "people", id);
}

// The row carries the member it was received with.
inline void expectFutureKept(const VaultSnapshot& snapshot, std::string_view id) {
    const JSONValue row = personRow(snapshot, id);
    const JSONValue* future = row.find(kFutureKey);
    EXPECT_TRUE(future && *future == futureValue()) << id;
}

// Two snapshots written the same.
inline void expectSameVault(const VaultSnapshot& a, const VaultSnapshot& b) {
    EXPECT_EQ(toJSONText(a.toJSON()), toJSONText(b.toJSON()));
}

}  // namespace vevu::fixtures::people
