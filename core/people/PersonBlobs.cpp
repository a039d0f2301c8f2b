#include "people/PersonBlobs.hpp"

namespace vevu::PersonBlobs {

namespace {

bool isBlobEntry(const JSONValue& entry) {
    const JSONValue* blob = entry.find("blob");
    return blob != nullptr && blob->boolValue() == true;
}

// The entry without "data" when it is a blob entry, else a copy of it.
JSONValue strippedEntry(const JSONValue& entry) {
    if (!isBlobEntry(entry)) return entry;
    JSONObject stripped;
    const JSONObject& members = *entry.objectValue();
    stripped.reserve(members.size());
    for (const auto& [key, value] : members) {
        if (key != "data") stripped.append(key, value);
    }
    return stripped;
}

JSONValue strippedFiles(const JSONValue& files) {
    const JSONArray* entries = files.arrayValue();
    if (entries == nullptr) return files;
    JSONArray stripped;
    stripped.reserve(entries->size());
    for (const JSONValue& entry : *entries) stripped.push_back(strippedEntry(entry));
    return stripped;
}

}  // namespace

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
