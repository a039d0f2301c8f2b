/*
 * Takes the sealed contents out of a person row and puts them back from another copy of it. Both
 * directions walk the row's members in order and build a new row, treating "avatar" as one entry
 * and "files" as a list of entries. Filling first indexes the other row's contents by id, then
 * looks up each entry that lacks them.
 */
#include "people/PersonBlobs.hpp"

#include <string>
#include <unordered_map>

#include "model/RowOverlay.hpp"
#include "model/TextEquality.hpp"

namespace vevu::PersonBlobs {

namespace {

// Needs "blob" to be present and true; an entry without the mark keeps its "data" in the row.
bool isBlobEntry(const JSONValue& entry) {
    const JSONValue* blob = entry.find("blob");
    return blob != nullptr && blob->boolValue() == true;
}

// The entry without "data" when it is a blob entry, else a copy of it.
JSONValue strippedEntry(const JSONValue& entry) {
    if (!isBlobEntry(entry)) return entry;
    JSONObject stripped;
    // isBlobEntry has found a member in the entry, which only an object can have, so the pointer
    // can be followed.
    const JSONObject& members = *entry.objectValue();
    stripped.reserve(members.size());
    for (const auto& [key, value] : members) {
        if (key != "data") stripped.append(key, value);
    }
    return stripped;
}

JSONValue strippedFiles(const JSONValue& files) {
    const JSONArray* entries = files.arrayValue();
    // Anything but a list is handed back as it came, so a row of unexpected shape is not lost.
    if (entries == nullptr) return files;
    JSONArray stripped;
    stripped.reserve(entries->size());
    for (const JSONValue& entry : *entries) stripped.push_back(strippedEntry(entry));
    return stripped;
}

// The "data" of the other row's avatar and file entries by canonical id;
// of several entries with one id that have "data", the last.
class EntryContents {
public:
    // The avatar is added before the files, so when both carry the same id and have "data", the
    // file entry's contents win.
    explicit EntryContents(const JSONObject& other) {
        if (const JSONValue* avatar = other.find("avatar")) add(*avatar);
        if (const JSONValue* files = other.find("files"); files && files->arrayValue()) {
            for (const JSONValue& entry : *files->arrayValue()) add(entry);
        }
    }

    // The entry filled when it is an object without "data" whose id has
    // contents here; otherwise the entry as it is.
    [[nodiscard]] JSONValue filled(const JSONValue& entry) const {
        const JSONObject* members = entry.objectValue();
        const std::string* id = rowStringId(entry);
        // The test is for the member, not its value: contents the row already holds are not
        // replaced by the other copy's.
        if (members == nullptr || id == nullptr || members->contains("data")) return entry;
        const auto contents = byId_.find(canonicalText(*id));
        if (contents == byId_.end()) return entry;
        JSONObject withData = *members;
        // The member is known to be missing here, so appending cannot make a second "data"; it
        // lands last in the entry.
        withData.append("data", *contents->second);
        return withData;
    }

private:
    void add(const JSONValue& entry) {
        const std::string* id = rowStringId(entry);
        const JSONValue* data = entry.find("data");
        // Keyed by canonical text so that two equivalent spellings of an id meet; filled must look
        // up with the same form.
        if (id != nullptr && data != nullptr) byId_.insert_or_assign(canonicalText(*id), data);
    }

    // Points into the row given to the constructor, which must outlive this object and stay
    // unchanged meanwhile.
    std::unordered_map<std::string, const JSONValue*> byId_;
};

JSONValue filledFiles(const JSONValue& files, const EntryContents& contents) {
    const JSONArray* entries = files.arrayValue();
    if (entries == nullptr) return files;
    JSONArray filled;
    filled.reserve(entries->size());
    for (const JSONValue& entry : *entries) filled.push_back(contents.filled(entry));
    return filled;
}

}  // namespace

JSONObject fillingBlobData(const JSONObject& person, const JSONObject& other) {
    // One index serves both the avatar and the files, so an entry that is the photo in one row and
    // a file in the other still finds its contents.
    const EntryContents contents(other);
    JSONObject filled;
    filled.reserve(person.size());
    for (const auto& [key, value] : person) {
        if (key == "avatar") {
            filled.append(key, contents.filled(value));
        } else if (key == "files") {
            filled.append(key, filledFiles(value, contents));
        } else {
            filled.append(key, value);
        }
    }
    return filled;
}

JSONObject strippingBlobData(const JSONObject& person) {
    JSONObject stripped;
    stripped.reserve(person.size());
    for (const auto& [key, value] : person) {
        if (key == "avatar") {
            stripped.append(key, strippedEntry(value));
        } else if (key == "files") {
            stripped.append(key, strippedFiles(value));
        } else {
            stripped.append(key, value);
        }
    }
    return stripped;
}

}  // namespace vevu::PersonBlobs
