#include "catalog/PersonMentions.hpp"

#include <cmath>

#include "catalog/ReservedMentions.hpp"
#include "model/JSONErrors.hpp"
#include "model/TextEquality.hpp"
#include "model/VevuIds.hpp"
#include "people/EnvelopeJSON.hpp"
#include "people/Slug.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Regex.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::PersonMentions {

namespace {

std::optional<std::string> openName(const JSONValue& name, const SymmetricKey& dek) {
    if (const std::string* text = name.stringValue()) {
        if (!text->empty()) return *text;
    }
    if (!name.isObject()) return std::nullopt;
    const auto envelope = envelopeFromJSON(name, EnvelopeTextVersion::countsAsOne);
    if (!envelope) return std::nullopt;
    std::optional<std::string> opened = Vault::tryDecryptString(*envelope, dek);
    if (!opened || opened->empty()) return std::nullopt;
    return opened;
}

std::optional<MentionPerson> readRow(const JSONValue& row, const SymmetricKey& dek) {
    const JSONObject* object = row.objectValue();
    if (object == nullptr || object->empty()) return std::nullopt;
    const JSONValue* id = object->find("id");
    const JSONValue* name = object->find("name");
    if (id == nullptr || !id->isString() || name == nullptr) return std::nullopt;
    std::optional<std::string> opened = openName(*name, dek);
    if (!opened) return std::nullopt;
    return MentionPerson{*id->stringValue(), std::move(*opened)};
}

std::string displayName(std::string_view typed) {
    static const text::Regex spaces("\\s+");
    std::string name(typed);
    for (char& c : name) {
        if (c == '-' || c == '_') c = ' ';
    }
    return text::trimSpacesAndLineEnds(spaces.replaceAll(name, " "));
}

JSONValue sealed(std::string_view text, const SymmetricKey& dek) {
    return envelopeJSON(Vault::encrypt(text, dek));
}

JSONValue newRow(const std::string& id, const std::string& name, const SymmetricKey& dek, double now) {
    JSONObject row;
    row.append("id", id);
    row.append("source", "manual");
    row.append("createdAt", now);
    row.append("updatedAt", now);
    row.append("lastUsedAt", now);
    row.append("name", sealed(name, dek));
    row.append("emails", sealed("[]", dek));
    row.append("phones", sealed("[]", dek));
    row.append("websites", sealed("[]", dek));
    row.append("files", JSONArray{});
    return JSONValue(std::move(row));
}

// The known people with their slugs, matched in order.
struct Known {
    MentionPerson person;
    std::string slug;
};

const Known* match(const std::vector<Known>& known, const std::string& typed, const std::string& slug) {
    for (const Known& entry : known) {
        if (!slug.empty() && entry.slug == slug) return &entry;
        if (text::equalsIgnoringCase(entry.person.name, typed)) return &entry;
    }
    return nullptr;
}

void addOnce(std::vector<std::string>& ids, const std::string& id) {
    for (const std::string& existing : ids) {
        if (textEqual(existing, id)) return;
    }
    ids.push_back(id);
}

}  // namespace

std::vector<MentionPerson> read(const JSONArray& people, const SymmetricKey& dek) {
    std::vector<MentionPerson> list;
    for (const JSONValue& row : people) {
        if (std::optional<MentionPerson> person = readRow(row, dek)) list.push_back(std::move(*person));
    }
    return list;
}

Ensured ensure(const std::vector<std::string>& names, const JSONArray& people, const SymmetricKey& dek, double now) {
    // A time that is not finite could not be written: the whole people list
    // would become unwritable.
    if (!std::isfinite(now)) throw JSONEncodeError(JSONEncodeError::Kind::nonFiniteNumber);
    std::vector<Known> known;
    for (MentionPerson& person : read(people, dek)) {
        std::string slug = slugify(person.name);
        known.push_back({std::move(person), std::move(slug)});
    }
    Ensured result{people, {}};
    for (const std::string& name : names) {
        const std::string typed = text::trimSpacesAndLineEnds(name);
        if (typed.empty()) continue;
        const std::string slug = slugify(typed);
        if (const Known* found = match(known, typed, slug)) {
            addOnce(result.ids, found->person.id);
            continue;
        }
        if (ReservedMentions::contains(typed)) continue;
        const std::string display = displayName(typed);
        if (display.empty()) continue;  // "-" or "__": nobody to make
        const std::string id = VevuIds::newId("person");
        result.people.push_back(newRow(id, display, dek, now));
        known.push_back({MentionPerson{id, display}, slugify(display)});
        addOnce(result.ids, id);
    }
    return result;
}

}  // namespace vevu::PersonMentions
