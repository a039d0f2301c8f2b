/*
 * Builds the catalog from the vault's rows and writes it as JSON. make() gives brains and tags
 * their paths and sorts them, picks the default brain from the sorted brains, and leaves the
 * choice of meetings to catalogMeetings(). The catalog holds its own copies of ids and names, so
 * it does not depend on the inputs staying alive.
 */
#include "inlets/LocalCatalog.hpp"

#include <algorithm>
#include <utility>

#include "catalog/MentionCatalog.hpp"
#include "inlets/detail/CollatedSort.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/StarterBrains.hpp"
#include "model/TextEquality.hpp"

namespace vevu {
namespace {

constexpr std::string_view kInboxId = "brain-inbox";

template <class Row>
std::vector<CatalogEntry> sortedEntries(const std::vector<Row>& rows) {
    // Rows and paths are paired by index below, so nodes() and capturePaths() must keep the number
    // and order of the rows.
    const std::vector<MentionCatalog::NestRef> nodes = MentionCatalog::nodes(rows);
    std::vector<std::string> paths = MentionCatalog::capturePaths(nodes);
    std::vector<CatalogEntry> entries;
    entries.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) entries.push_back({rows[i].id, rows[i].name, std::move(paths[i])});
    // Sorting has to wait until each entry carries its path, because it breaks the match between
    // index and row.
    detail::sortByCollatedText(entries, [](const CatalogEntry& entry) -> const std::string& { return entry.path; });
    return entries;
}

const CatalogEntry* firstWithId(const std::vector<CatalogEntry>& entries, std::string_view id) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const CatalogEntry& entry) { return textEqual(entry.id, id); });
    // The pointer leads into the vector and is valid only while that is unchanged;
    // defaultBrainOf() copies the entry at once.
    return found == entries.end() ? nullptr : &*found;
}

CatalogEntry defaultBrainOf(const std::vector<CatalogEntry>& brains, const std::optional<std::string>& wantedId) {
    // A wanted id that matches no brain falls through to the inbox. With brains "home" and
    // "brain-inbox" and a wanted id "gone", the inbox is chosen; without the inbox it would be
    // "home".
    if (const CatalogEntry* wanted = firstWithId(brains, wantedId.value_or(std::string(kInboxId)))) return *wanted;
    if (const CatalogEntry* inbox = firstWithId(brains, kInboxId)) return *inbox;
    if (!brains.empty()) return brains.front();
    // Reached only with no brains at all, so the catalog still names a target.
    return {std::string(kInboxId), "Inbox", "inbox"};
}

template <class Item>
JSONValue arrayOf(const std::vector<Item>& items) {
    JSONArray array;
    array.reserve(items.size());
    for (const Item& item : items) array.push_back(item.toJSON());
    return array;
}

}  // namespace

JSONValue CatalogEntry::toJSON() const {
    return JSONObjectBuilder(3).add("id", id).add("name", name).add("path", path).build();
}

JSONValue CatalogPerson::toJSON() const { return JSONObjectBuilder(2).add("id", id).add("name", name).build(); }

JSONValue CatalogMeeting::toJSON() const {
    return JSONObjectBuilder(5)
        .add("id", id)
        .add("title", title)
        .add("startAt", startAt)
        .add("endAt", endAt)
        .add("allDay", allDay)
        .build();
}

JSONValue LocalCatalog::toJSON() const {
    JSONObject object;
    object.reserve(5);
    object.append("brains", arrayOf(brains));
    object.append("tags", arrayOf(tags));
    object.append("people", arrayOf(people));
    object.append("defaultBrain", defaultBrain.toJSON());
    object.append("meetings", arrayOf(meetings));
    return object;
}

LocalCatalog LocalCatalog::make(const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                                const std::vector<MentionPerson>& people,
                                const std::optional<std::string>& defaultBrainId, const JSONArray& events,
                                const std::unordered_set<std::string>& deletedEventIds, const crypto::SymmetricKey& dek,
                                double now, const time::Calendar& calendar) {
    LocalCatalog catalog;
    // The starter brains are put in before sorting, so they get paths like stored ones and the
    // default brain can be found among them.
    catalog.brains = sortedEntries(brains.empty() ? StarterBrains::defaults(now) : brains);
    catalog.tags = sortedEntries(tags);
    catalog.people.reserve(people.size());
    for (const MentionPerson& person : people) catalog.people.push_back({person.id, person.name});
    detail::sortByCollatedText(catalog.people,
                               [](const CatalogPerson& person) -> const std::string& { return person.name; });
    // Must follow the sorting of the brains, since the fallback to the front entry means the first
    // by path only then.
    catalog.defaultBrain = defaultBrainOf(catalog.brains, defaultBrainId);
    catalog.meetings = catalogMeetings(events, deletedEventIds, dek, now, calendar);
    return catalog;
}

}  // namespace vevu
