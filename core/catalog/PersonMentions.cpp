#include "catalog/PersonMentions.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "catalog/ReservedMentions.hpp"
#include "model/JSONErrors.hpp"
#include "model/TextEquality.hpp"
#include "model/VevuIds.hpp"
#include "people/EnvelopeJSON.hpp"
#include "people/Slug.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/StaticRegex.hpp"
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

const text::StaticRegex spaces("\\s+");

std::string displayName(std::string_view typed) {
    std::string name(typed);
    for (char& c : name) {
        if (c == '-' || c == '_') c = ' ';
    }
    return text::trimSpacesAndLineEnds(spaces.replaceAll(name, " "));
}

JSONValue sealed(std::string_view text, const SymmetricKey& dek) { return envelopeJSON(Vault::encrypt(text, dek)); }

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

// The known people, matched in order: the first whose slug is the typed
// name's slug or whose name is the typed name ignoring case. Both are looked
// up by map, so many names in one capture stay cheap.
class KnownPeople {
public:
    void add(MentionPerson person) {
        const std::size_t index = people_.size();
        std::string slug = slugify(person.name);
        if (!slug.empty()) bySlug_.try_emplace(std::move(slug), index);
        byName_.try_emplace(text::caselessKey(person.name), index);
        people_.push_back(std::move(person));
    }

    [[nodiscard]] const MentionPerson* match(const std::string& typed, const std::string& slug) const {
        std::size_t first = people_.size();
        if (!slug.empty()) {
            if (const auto found = bySlug_.find(slug); found != bySlug_.end()) first = found->second;
        }
        if (const auto found = byName_.find(text::caselessKey(typed)); found != byName_.end()) {
            first = std::min(first, found->second);
        }
        return first < people_.size() ? &people_[first] : nullptr;
    }

private:
    std::vector<MentionPerson> people_;
    std::unordered_map<std::string, std::size_t> bySlug_;
    std::unordered_map<std::string, std::size_t> byName_;
};

// Ids in first-seen order, each once under canonical equivalence.
class IdList {
public:
    explicit IdList(std::vector<std::string>& ids) : ids_(ids) {}
    void addOnce(const std::string& id) {
        if (seen_.insert(canonicalText(id)).second) ids_.push_back(id);
    }

private:
    std::vector<std::string>& ids_;
    std::unordered_set<std::string> seen_;
};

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
    KnownPeople known;
    for (MentionPerson& person : read(people, dek)) known.add(std::move(person));
    Ensured result{people, {}};
    IdList ids(result.ids);
    for (const std::string& name : names) {
        const std::string typed = text::trimSpacesAndLineEnds(name);
        if (typed.empty()) continue;
        const std::string slug = slugify(typed);
        if (const MentionPerson* found = known.match(typed, slug)) {
            ids.addOnce(found->id);
            continue;
        }
        if (ReservedMentions::contains(typed)) continue;
        const std::string display = displayName(typed);
        if (display.empty()) continue;  // "-" or "__": nobody to make
        const std::string id = VevuIds::newId("person");
        result.people.push_back(newRow(id, display, dek, now));
        known.add(MentionPerson{id, display});
        ids.addOnce(id);
    }
    return result;
}

}  // namespace vevu::PersonMentions
