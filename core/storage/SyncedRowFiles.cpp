/*
 * Splits the map of synced rows into parts for saving and merges loaded parts back. Saving sorts
 * each entry by the collection in its record key: a listed collection gets its own part, and the
 * rest go to the "synced" part. Restoring starts from the "synced" part and adds the collections
 * that are not dropped, giving up on the first one it cannot read. Both restoring and the search
 * for unreadable parts use the same reading helpers, so they agree on what counts as readable.
 */
#include "storage/SyncedRowFiles.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "model/JSONErrors.hpp"

namespace vevu::SyncedRowFiles {

namespace {

// One entry read from a part: a map of texts, or (for the "synced" part
// only) null.
struct ReadPart {
    // False for a missing part as well as a malformed one; `rows` means something only when this
    // is true.
    bool readable = false;
    std::optional<SyncedRows> rows;  // absent for null
};

ReadPart readPart(std::string_view bytes, bool nullAllowed) {
    try {
        const JSONValue json = JSONValue::parse(bytes);
        // Null counts as readable only where it is allowed, so a readable collection part is
        // certain to have rows.
        if (json.isNull()) return ReadPart{nullAllowed, std::nullopt};
        return ReadPart{true, decodeJSON<SyncedRows>(json)};
    } catch (const JSONParseError&) {
        return {};
    } catch (const JSONDecodeError&) {
        return {};
    }
}

ReadPart readLoaded(const LoadedParts& loaded, const std::string& partName, bool nullAllowed) {
    const auto part = loaded.find(partName);
    return part == loaded.end() ? ReadPart{} : readPart(part->second, nullAllowed);
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::string name(std::string_view collection) {
    std::string partName(rest);
    partName += '.';
    partName += collection;
    return partName;
}

std::string_view collectionOf(std::string_view recordKey) noexcept {
    const std::size_t start = recordKey.find_first_not_of(':');
    if (start == std::string_view::npos) return {};
    const std::string_view key = recordKey.substr(start);
    return key.substr(0, key.find(':'));
}

std::vector<VaultFilePart> parts(const std::optional<SyncedRows>& rows, const std::vector<std::string>& collections) {
    // The transparent comparator lets the string_view from collectionOf be looked up without
    // building a string for each row.
    const std::set<std::string, std::less<>> listed(collections.begin(), collections.end());
    std::map<std::string, SyncedRows, std::less<>> byCollection;
    SyncedRows remaining;
    if (rows) {
        for (const auto& [key, hash] : *rows) {
            const std::string_view collection = collectionOf(key);
            if (!listed.contains(collection)) {
                // Rows arrive in key order, so each new key belongs at the end of its target map,
                // and the hint spares a search.
                remaining.emplace_hint(remaining.end(), key, hash);
                continue;
            }
            auto entries = byCollection.find(collection);
            if (entries == byCollection.end()) entries = byCollection.emplace(collection, SyncedRows()).first;
            entries->second.emplace_hint(entries->second.end(), key, hash);
        }
    }

    std::vector<VaultFilePart> result;
    result.reserve(collections.size() + 1);
    for (const std::string& collection : collections) {
        // A collection without entries still gets a part, holding an empty map, because restore
        // treats a missing part as a loss.
        const auto entries = byCollection.find(collection);
        result.emplace_back(name(collection),
                            entries == byCollection.end() ? SyncedRows() : std::move(entries->second));
    }
    // Compared as an optional map; written as the object, or null.
    using OptionalRows = std::optional<SyncedRows>;
    // Keeps an empty map apart from no map: with no remaining entries the part reads "{}", without
    // a map it reads "null", and only the latter makes restore return none.
    PartValue restValue = PartValue::of(rows ? OptionalRows(std::move(remaining)) : OptionalRows());
    result.emplace_back(std::string(rest), restValue, [restValue] {
        const OptionalRows& value = *restValue.as<OptionalRows>();
        return value ? toJSONText(encodeJSON(*value)) : std::string("null");
    });
    return result;
}

std::optional<SyncedRows> restore(const LoadedParts& loaded, const std::vector<std::string>& collections,
                                  const std::vector<std::string>& dropping) {
    ReadPart restPart = readLoaded(loaded, std::string(rest), true);
    if (!restPart.readable || !restPart.rows) return std::nullopt;
    SyncedRows result = std::move(*restPart.rows);
    for (const std::string& collection : collections) {
        if (contains(dropping, collection)) continue;
        ReadPart part = readLoaded(loaded, name(collection), false);
        if (!part.readable) return std::nullopt;
        // An entry from a collection's own part replaces one with the same key from the "synced"
        // part.
        for (auto& [key, hash] : *part.rows) result.insert_or_assign(key, std::move(hash));
    }
    return result;
}

std::vector<std::string> unreadable(const LoadedParts& loaded, const std::vector<std::string>& collections,
                                    const std::vector<std::string>& dropping) {
    std::vector<std::string> names;
    const auto check = [&](std::string partName, bool nullAllowed) {
        // Presence is tested first because readLoaded also reports a missing part as unreadable,
        // and a missing file has no content to keep aside.
        if (loaded.contains(partName) && !readLoaded(loaded, partName, nullAllowed).readable) {
            names.push_back(std::move(partName));
        }
    };
    check(std::string(rest), true);
    for (const std::string& collection : collections) {
        if (!contains(dropping, collection)) check(name(collection), false);
    }
    return names;
}

}  // namespace vevu::SyncedRowFiles
