// Person rows: the JSON objects of the vault's people collection, turned into
// opened people and back. A row keeps its identifying and timing fields in
// clear and seals each personal field on its own with the vault key:
//
//   "id", "source", "createdAt", "updatedAt", "lastUsedAt"  clear
//   "name", "company", "title", "birthday", "notes"         sealed text
//   "emails", "phones", "websites"                          sealed JSON list
//   "avatar", "files"                                       file entries
//
// Readers are lenient: they accept every older form a field was stored in
// (plain text, plain arrays, numbers as text), skip what they cannot open,
// and never fail as a whole. Keys outside the person model survive a write.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/Tombstone.hpp"
#include "people/VaultPerson.hpp"

namespace vevu::VaultPeople {

// The keys a person row's own fields use, in writing order. Every other key
// of a stored row is kept as it is.
inline constexpr std::array<std::string_view, 15> managedKeys{
    "id",     "source", "createdAt", "updatedAt", "lastUsedAt", "name",   "company", "title",
    "emails", "phones", "websites",  "birthday",  "notes",      "avatar", "files"};

// The people of the rows, in row order. A row is left out when it is not an
// object, has no text "id", has the id of a tombstone, or has no readable,
// non-empty name. Rows are not merged: two rows with one id give two people.
[[nodiscard]] std::vector<VaultPerson> read(const JSONArray& rows, const std::vector<Tombstone>& deleted,
                                            const SymmetricKey& key);

// One row read as the person with `id`; nothing without a readable name.
[[nodiscard]] std::optional<VaultPerson> person(const JSONObject& row, const std::string& id, const SymmetricKey& key);

// The plain bytes of a file: those held in memory, else its sealed "data"
// opened. Throws VaultWriteError (missing) when there is neither, and the
// opening errors of the vault cryptography when the data does not open.
[[nodiscard]] crypto::Bytes bytes(const PersonFile& file, const SymmetricKey& key);

// The row to store for the person: `previous` (the row stored now, if any)
// without its managed keys, plus the person's fields written afresh. Throws
// VaultWriteError (missing) for a file with neither a stored entry nor bytes,
// JSONEncodeError for a time that is not finite, and the sealing errors.
[[nodiscard]] JSONValue row(const VaultPerson& person, const JSONValue* previous, const SymmetricKey& key);

// A value opened as text: absent stays absent, a text is taken as it is (an
// empty one too), anything else is opened as sealed text; any failure gives
// nothing.
[[nodiscard]] std::optional<std::string> openText(const JSONValue* value, const SymmetricKey& key);

// The text under `name` in the row, as openText; an empty result is absent.
[[nodiscard]] std::optional<std::string> optionalText(std::string_view name, const JSONObject& row,
                                                      const SymmetricKey& key);

// A list field: an array as it is, a text holding a JSON array, or a sealed
// envelope of one. Anything else, and every failure, gives an empty list.
[[nodiscard]] JSONArray openList(const JSONValue* value, const SymmetricKey& key);

// The labelled contacts of a list field, with `defaultLabel` for entries
// that carry none; unreadable or blank entries are dropped.
[[nodiscard]] std::vector<LabeledContact> contacts(const JSONValue* value, std::string_view defaultLabel,
                                                   const SymmetricKey& key);

// One element of a contact list: a plain text, or an object with "value"
// and optionally "id" and "label". Nothing for a blank value.
[[nodiscard]] std::optional<LabeledContact> contact(const JSONValue& element, std::string_view defaultLabel);

// One file entry; nothing unless it is an object with a text "id". The
// entry is kept whole in `stored`; its bytes stay sealed.
[[nodiscard]] std::optional<PersonFile> file(const JSONValue& entry, const SymmetricKey& key);

// The list as compact JSON text, sealed.
[[nodiscard]] JSONValue sealedList(const std::vector<LabeledContact>& list, const SymmetricKey& key);
[[nodiscard]] JSONValue sealedList(const std::vector<std::string>& list, const SymmetricKey& key);

// A file's entry: the stored one unchanged, or a new entry with the name and
// the bytes sealed afresh. Throws VaultWriteError (missing) when the file
// has neither.
[[nodiscard]] JSONValue fileEntry(const PersonFile& file, const SymmetricKey& key);

// An envelope as its JSON object.
[[nodiscard]] JSONValue jsonValue(const CipherEnvelope& envelope);

}  // namespace vevu::VaultPeople
