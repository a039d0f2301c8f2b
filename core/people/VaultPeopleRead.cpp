// Reading the people collection into opened people.
#include <unordered_set>

#include "model/TextEquality.hpp"
#include "people/PersonRowNumbers.hpp"
#include "people/VaultPeople.hpp"

namespace vevu::VaultPeople {

namespace {

// The whole list is sealed as one value, so openList opens it before the elements can be looked
// at. Elements that are not strings are dropped; the strings keep their order, duplicates and
// empty ones included.
std::vector<std::string> websites(const JSONValue* value, const SymmetricKey& key) {
    std::vector<std::string> list;
    for (const JSONValue& element : openList(value, key)) {
        if (const std::string* text = element.stringValue()) list.push_back(*text);
    }
    return list;
}

// Unlike the websites, the list itself is a plain array and each entry is opened on its own, so an
// entry that gives no file is left out without losing the others. An absent value or one that is
// not an array gives an empty list.
std::vector<PersonFile> files(const JSONValue* value, const SymmetricKey& key) {
    std::vector<PersonFile> list;
    const JSONArray* entries = value ? value->arrayValue() : nullptr;
    if (entries == nullptr) return list;
    for (const JSONValue& entry : *entries) {
        if (std::optional<PersonFile> made = file(entry, key)) list.push_back(std::move(*made));
    }
    return list;
}

}  // namespace

std::optional<VaultPerson> person(const JSONObject& row, const std::string& id, const SymmetricKey& key) {
    std::optional<std::string> name = openText(row.find("name"), key);
    // The name is the one field a person cannot do without: if it does not open, or opens empty,
    // the row gives no person.
    if (!name || name->empty()) return std::nullopt;
    VaultPerson made;
    made.id = id;
    made.name = std::move(*name);
    made.company = optionalText("company", row, key);
    made.title = optionalText("title", row, key);
    made.phones = contacts(row.find("phones"), LabeledContact::defaultPhoneLabel, key);
    made.websites = websites(row.find("websites"), key);
    made.birthday = optionalText("birthday", row, key);
    made.notes = optionalText("notes", row, key);
    if (const JSONValue* avatar = row.find("avatar")) made.avatar = file(*avatar, key);
    made.files = files(row.find("files"), key);
    const JSONValue* source = row.find("source");
    made.source = source && source->isString() ? *source->stringValue() : "manual";
    made.lastUsedAt = personRowNumber(row.find("lastUsedAt"));
    // A missing creation or change time becomes 0, while a missing last use stays absent.
    made.createdAt = personRowNumber(row.find("createdAt")).value_or(0);
    made.updatedAt = personRowNumber(row.find("updatedAt")).value_or(0);
    made.labeledEmails = contacts(row.find("emails"), LabeledContact::defaultEmailLabel, key);
    return made;
}

std::vector<VaultPerson> read(const JSONArray& rows, const std::vector<Tombstone>& deleted, const SymmetricKey& key) {
    std::unordered_set<std::string> deletedIds;
    // Both sides of the comparison go through canonicalText; changing only one would let deleted
    // people reappear.
    for (const Tombstone& tombstone : deleted) deletedIds.insert(canonicalText(tombstone.id));
    std::vector<VaultPerson> people;
    for (const JSONValue& row : rows) {
        const JSONObject* object = row.objectValue();
        const JSONValue* id = object ? object->find("id") : nullptr;
        if (id == nullptr || !id->isString()) continue;
        if (deletedIds.contains(canonicalText(*id->stringValue()))) continue;
        // The person keeps the id as the row spells it, not the canonical form used for the
        // lookup.
        if (std::optional<VaultPerson> made = person(*object, *id->stringValue(), key)) {
            people.push_back(std::move(*made));
        }
    }
    return people;
}

}  // namespace vevu::VaultPeople
