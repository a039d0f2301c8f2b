/*
 * Turns typed names into person ids and makes a row with an encrypted name for a name nobody
 * answers to, unless it is reserved or has nothing to display. Stored rows are opened into a
 * Directory, which finds people by slug or caseless name. A Resolver asks that Directory first,
 * then one of the people it has made itself, so that a repeated name does not make a second
 * person. The new rows gather in the Resolver until ensure() appends them to the existing ones.
 */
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

// Takes a name stored either as plain text or as an envelope object. Empty text counts as no name
// in both forms, as does an envelope that does not open.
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

// The id and stored name of a row that has both; nothing for any other row.
struct RowParts {
    // Both members refer into the row, so the parts must not outlive it.
    const std::string& id;
    const JSONValue& name;
};

std::optional<RowParts> rowParts(const JSONValue& row) {
    const JSONObject* object = row.objectValue();
    if (object == nullptr || object->empty()) return std::nullopt;
    const JSONValue* id = object->find("id");
    const JSONValue* name = object->find("name");
    // Any kind of name value passes here; whether it can be read is left to openName.
    if (id == nullptr || !id->isString() || name == nullptr) return std::nullopt;
    return RowParts{*id->stringValue(), *name};
}

std::optional<MentionPerson> readRow(const JSONValue& row, const SymmetricKey& dek) {
    const std::optional<RowParts> parts = rowParts(row);
    if (!parts) return std::nullopt;
    std::optional<std::string> opened = openName(parts->name, dek);
    if (!opened) return std::nullopt;
    return MentionPerson{parts->id, std::move(*opened)};
}

const text::StaticRegex spaces("\\s+");

// Makes "book-club__host" into "book club host": each dash or underscore becomes a space, then
// runs of white space shrink to one. Trimming comes last, so "-host" gives "host" and "__" gives
// empty text. Letter case is kept.
std::string displayName(std::string_view typed) {
    std::string name(typed);
    for (char& c : name) {
        if (c == '-' || c == '_') c = ' ';
    }
    return text::trimSpacesAndLineEnds(spaces.replaceAll(name, " "));
}

JSONValue sealed(std::string_view text, const SymmetricKey& dek) { return envelopeJSON(Vault::encrypt(text, dek)); }

// The emails, phones and websites are encrypted JSON text of an empty list, while files is a plain
// empty array. The time must be finite, which resolve checks before it makes a row.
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

// Ids in first-seen order, each once under canonical equivalence.
class IdList {
public:
    explicit IdList(std::vector<std::string>& ids) : ids_(ids) {}
    void addOnce(const std::string& id) {
        // The first spelling of an id is the one kept; an equivalent later one is dropped.
        if (seen_.insert(canonicalText(id)).second) ids_.push_back(id);
    }

private:
    std::vector<std::string>& ids_;
    std::unordered_set<std::string> seen_;
};

}  // namespace

// Rows without a readable name are skipped, so positions in the result need not match those in the
// input.
std::vector<MentionPerson> read(const JSONArray& people, const SymmetricKey& dek) {
    std::vector<MentionPerson> list;
    for (const JSONValue& row : people) {
        if (std::optional<MentionPerson> person = readRow(row, dek)) list.push_back(std::move(*person));
    }
    return list;
}

Directory::Directory(const JSONArray& people, const SymmetricKey& dek, const Directory* earlier) : key_(dek) {
    // Readings made under another key, or without one, say nothing about what this key opens, so
    // they are not reused.
    if (earlier != nullptr && !(earlier->key_ && *earlier->key_ == dek)) earlier = nullptr;
    people_.reserve(people.size());
    for (const JSONValue& row : people) {
        const std::optional<RowParts> parts = rowParts(row);
        if (!parts) continue;
        // An unchanged row takes over its earlier reading, which saves decrypting the name again.
        const Reading* before = earlier != nullptr ? earlier->readingOf(parts->id, parts->name) : nullptr;
        std::optional<Known> known = before != nullptr ? before->known : readKnown(parts->id, parts->name, dek);
        // A failed reading is recorded too, so the next Directory need not try that name again.
        // The copy is taken here because the next line moves the value away.
        readings_.emplace(parts->id, Reading{parts->name, known});
        if (known) add(std::move(*known));
    }
}

std::optional<Directory::Known> Directory::readKnown(const std::string& id, const JSONValue& storedName,
                                                     const SymmetricKey& dek) {
    std::optional<std::string> opened = openName(storedName, dek);
    if (!opened) return std::nullopt;
    // Both keys are worked out before the name is moved into the person.
    std::string slug = slugify(*opened);
    std::string caseless = text::caselessKey(*opened);
    return Known{MentionPerson{id, std::move(*opened)}, std::move(slug), std::move(caseless)};
}

const Directory::Reading* Directory::readingOf(const std::string& id, const JSONValue& storedName) const {
    const auto [first, last] = readings_.equal_range(id);
    for (auto reading = first; reading != last; ++reading) {
        // The id alone is not enough: after a rename the stored name differs and has to be opened
        // anew.
        if (reading->second.storedName == storedName) return &reading->second;
    }
    return nullptr;
}

void Directory::add(MentionPerson person) {
    std::string slug = slugify(person.name);
    std::string caseless = text::caselessKey(person.name);
    add(Known{std::move(person), std::move(slug), std::move(caseless)});
}

void Directory::add(Known known) {
    const std::size_t index = people_.size();
    // Names without a slug would all meet under the empty key and pass for one person, so they are
    // found by caseless name only.
    if (!known.slug.empty()) bySlug_.try_emplace(known.slug, index);
    byName_.try_emplace(known.caselessName, index);
    people_.push_back(std::move(known));
}

const MentionPerson* Directory::match(std::string_view typed, const std::string& slug) const {
    // The size stands for "none found" and is larger than any real position, so the minimum below
    // works in either case. A slug match at 5 and a name match at 2 give the person at 2.
    std::size_t first = people_.size();
    if (!slug.empty()) {
        if (const auto found = bySlug_.find(slug); found != bySlug_.end()) first = found->second;
    }
    if (const auto found = byName_.find(text::caselessKey(typed)); found != byName_.end()) {
        first = std::min(first, found->second);
    }
    // The pointer leads into the list and should be used before the next add, which may move the
    // entries.
    return first < people_.size() ? &people_[first].person : nullptr;
}

Resolver::Resolver(const Directory& known, const SymmetricKey& dek, double now) : known_(known), dek_(dek), now_(now) {}

// Every known person comes before every person made here.
const MentionPerson* Resolver::match(std::string_view typed, const std::string& slug) const {
    if (const MentionPerson* found = known_.match(typed, slug)) return found;
    return madeHere_.match(typed, slug);
}

std::vector<std::string> Resolver::resolve(const std::vector<std::string>& names) {
    // A time that is not finite could not be written: the whole people list
    // would become unwritable.
    if (!std::isfinite(now_)) throw JSONEncodeError(JSONEncodeError::Kind::nonFiniteNumber);
    std::vector<std::string> result;
    IdList ids(result);
    for (const std::string& name : names) {
        const std::string typed = text::trimSpacesAndLineEnds(name);
        if (typed.empty()) continue;
        // The slug is taken once and serves both directories.
        const std::string slug = slugify(typed);
        if (const MentionPerson* found = match(typed, slug)) {
            // Two typed names for the same person add one id.
            ids.addOnce(found->id);
            continue;
        }
        // Tested only after matching, so a person who already bears a reserved name is still
        // found; the word merely never makes a new one.
        if (ReservedMentions::contains(typed)) continue;
        const std::string display = displayName(typed);
        if (display.empty()) continue;  // "-" or "__": nobody to make
        const std::string id = VevuIds::newId("person");
        made_.push_back(newRow(id, display, dek_, now_));
        // Later names, in this call or another on the same Resolver, can now match this person.
        // The entry is indexed by the display name, not by the text as typed.
        madeHere_.add(MentionPerson{id, display});
        ids.addOnce(id);
    }
    return result;
}

Ensured ensure(const std::vector<std::string>& names, const JSONArray& people, const SymmetricKey& dek, double now) {
    // Checked here as well, so that a bad time fails before any stored name is decrypted.
    if (!std::isfinite(now)) throw JSONEncodeError(JSONEncodeError::Kind::nonFiniteNumber);
    const Directory known(people, dek);
    Resolver resolver(known, dek, now);
    // Resolving has to come first, as it is what fills the made rows counted and taken below.
    Ensured result{{}, resolver.resolve(names)};
    result.people.reserve(people.size() + resolver.made().size());
    // All existing rows are carried over unchanged and in order, including those whose name could
    // not be read.
    result.people.insert(result.people.end(), people.begin(), people.end());
    for (JSONValue& row : std::move(resolver).takeMade()) result.people.push_back(std::move(row));
    return result;
}

}  // namespace vevu::PersonMentions
