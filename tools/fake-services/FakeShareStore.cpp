/*
 * Keeps each account's share links in memory as JSON arrays, and turns the whole map into one JSON
 * object keyed by account id and back.
 */
#include "FakeShareStore.hpp"

#include <algorithm>

namespace vevu::fake {

namespace {

// A link with no "id", or one that is not text, matches nothing.
bool linkHasId(const JSONValue& link, std::string_view id) {
    const JSONValue* value = link.find("id");
    return value && value->stringValue() && *value->stringValue() == id;
}

}  // namespace

const JSONArray& FakeShareStore::linksOf(std::string_view accountId) const {
    // Static, so the reference returned for an unknown account stays valid.
    static const JSONArray kNone;
    const auto found = links_.find(accountId);
    return found == links_.end() ? kNone : found->second;
}

void FakeShareStore::setLinks(const std::string& accountId, JSONArray links) {
    links_.insert_or_assign(accountId, std::move(links));
}

bool FakeShareStore::remove(std::string_view accountId, std::string_view linkId) {
    const auto found = links_.find(accountId);
    if (found == links_.end()) return false;
    // Erases every link with that id; an emptied array keeps its account entry.
    return std::erase_if(found->second, [linkId](const JSONValue& link) { return linkHasId(link, linkId); }) > 0;
}

JSONValue FakeShareStore::save() const {
    JSONObject saved;
    for (const auto& [accountId, links] : links_) saved.append(accountId, JSONValue(links));
    return JSONValue(std::move(saved));
}

void FakeShareStore::load(const JSONValue& saved) {
    // Comes first, so a saved value that is not an object leaves the store empty.
    reset();
    const JSONObject* accounts = saved.objectValue();
    if (!accounts) return;
    for (const auto& [accountId, links] : *accounts) {
        if (const JSONArray* array = links.arrayValue()) links_.emplace(accountId, *array);
    }
}

void FakeShareStore::reset() { links_.clear(); }

}  // namespace vevu::fake
