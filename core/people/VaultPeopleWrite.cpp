// Writing a person back into its row, and opening a file's bytes on demand.
#include <cmath>

#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "model/TextEquality.hpp"
#include "model/VaultWriteError.hpp"
#include "people/EnvelopeJSON.hpp"
#include "people/VaultPeople.hpp"

namespace vevu::VaultPeople {

namespace {

// A time that is not finite cannot be written as JSON; refusing it here
// keeps such a value from making the whole people list unwritable later.
double finiteTime(double value) {
    if (!std::isfinite(value)) throw JSONEncodeError(JSONEncodeError::Kind::nonFiniteNumber);
    return value;
}

JSONValue sealedText(std::string_view text, const SymmetricKey& key) { return jsonValue(Vault::encrypt(text, key)); }

JSONValue sealedJSON(const JSONValue& list, const SymmetricKey& key) { return sealedText(toJSONText(list), key); }

void setSealedIfPresent(JSONObject& row, std::string_view name, const std::optional<std::string>& text,
                        const SymmetricKey& key) {
    if (text) row.append(std::string(name), sealedText(*text, key));
}

}  // namespace

JSONValue jsonValue(const CipherEnvelope& envelope) { return envelopeJSON(envelope); }

JSONValue sealedList(const std::vector<LabeledContact>& list, const SymmetricKey& key) {
    JSONArray array;
    array.reserve(list.size());
    for (const LabeledContact& contact : list) array.push_back(contact.toJSON());
    return sealedJSON(JSONValue(std::move(array)), key);
}

JSONValue sealedList(const std::vector<std::string>& list, const SymmetricKey& key) {
    JSONArray array(list.begin(), list.end());
    return sealedJSON(JSONValue(std::move(array)), key);
}

JSONValue fileEntry(const PersonFile& file, const SymmetricKey& key) {
    // A file read from a row goes back exactly as it was: its bytes are not
    // sealed again, and keys a newer writer added survive.
    if (file.stored) return *file.stored;
    if (!file.bytes) throw VaultWriteError::missing();
    JSONObject entry;
    entry.append("id", file.id);
    entry.append("kind", std::string(rawValue(file.kind)));
    entry.append("mimeType", file.mimeType);
    entry.append("filename", sealedText(file.filename, key));
    entry.append("size", file.size);
    entry.append("createdAt", finiteTime(file.createdAt));
    entry.append("blob", true);
    entry.append("data", jsonValue(Vault::encrypt(*file.bytes, key)));
    return JSONValue(std::move(entry));
}

JSONValue row(const VaultPerson& person, const JSONValue* previous, const SymmetricKey& key) {
    JSONObject out;
    out.append("id", person.id);
    out.append("source", person.source);
    out.append("createdAt", finiteTime(person.createdAt));
    out.append("updatedAt", finiteTime(person.updatedAt));
    if (person.lastUsedAt && *person.lastUsedAt > 0) out.append("lastUsedAt", finiteTime(*person.lastUsedAt));
    out.append("name", sealedText(person.name, key));
    setSealedIfPresent(out, "company", person.company, key);
    setSealedIfPresent(out, "title", person.title, key);
    out.append("emails", sealedList(person.labeledEmails, key));
    out.append("phones", sealedList(person.phones, key));
    out.append("websites", sealedList(person.websites, key));
    setSealedIfPresent(out, "birthday", person.birthday, key);
    setSealedIfPresent(out, "notes", person.notes, key);
    if (person.avatar) out.append("avatar", fileEntry(*person.avatar, key));
    JSONArray files;
    files.reserve(person.files.size());
    for (const PersonFile& file : person.files) files.push_back(fileEntry(file, key));
    out.append("files", JSONValue(std::move(files)));
    // Keys outside the person model were written by someone else: keep them.
    if (const JSONObject* stored = previous ? previous->objectValue() : nullptr) {
        for (const auto& [name, value] : *stored) {
            bool managed = false;
            for (const std::string_view own : managedKeys) managed = managed || textEqual(name, own);
            if (!managed) out.append(name, value);
        }
    }
    return JSONValue(std::move(out));
}

crypto::Bytes bytes(const PersonFile& file, const SymmetricKey& key) {
    if (file.bytes) return *file.bytes;
    const JSONValue* data = file.stored ? file.stored->find("data") : nullptr;
    const std::optional<CipherEnvelope> envelope = data ? envelopeFromJSON(*data) : std::nullopt;
    if (!envelope) throw VaultWriteError::missing();
    return Vault::decrypt(*envelope, key);
}

}  // namespace vevu::VaultPeople
