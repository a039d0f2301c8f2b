#include "sync/detail/RecordRows.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <span>

#include "merge/SnapshotLists.hpp"
#include "model/JSONWriter.hpp"
#include "people/PersonBlobs.hpp"
#include "platform/crypto/Sha256.hpp"
#include "sync/RecordChanges.hpp"

namespace vevu::RecordChanges {

namespace {

// Sorted, for a binary search.
constexpr std::array<std::string_view, 30> recordLists = {"attachments",
                                                          "brains",
                                                          "calendarAccounts",
                                                          "calendarEvents",
                                                          "carddavAccounts",
                                                          "deletedAttachments",
                                                          "deletedCalendarAccounts",
                                                          "deletedCalendarEvents",
                                                          "deletedCarddavAccounts",
                                                          "deletedHabits",
                                                          "deletedMailAccounts",
                                                          "deletedMailMessages",
                                                          "deletedNotes",
                                                          "deletedPeople",
                                                          "deletedPocketConnections",
                                                          "deletedTags",
                                                          "deletedTodoTemplates",
                                                          "deletedTodoistConnections",
                                                          "deletedTodos",
                                                          "emails",
                                                          "habits",
                                                          "mailAccounts",
                                                          "notes",
                                                          "people",
                                                          "pocketConnections",
                                                          "tags",
                                                          "themes",
                                                          "todoTemplates",
                                                          "todoistConnections",
                                                          "todos"};
static_assert(std::is_sorted(recordLists.begin(), recordLists.end()));

void appendHex(std::string& out, std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    for (const std::uint8_t byte : bytes) {
        out.push_back(digits[byte >> 4U]);
        out.push_back(digits[byte & 0x0FU]);
    }
}

// The hash of the payload, written into `text`, which the caller reuses
// from row to row.
std::string hashOf(const JSONValue& payload, std::string& text) {
    text.clear();
    appendJSONText(text, payload, JSONWriteOptions{.sortedKeys = true});
    const auto digest = crypto::sha256(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    std::string hex;
    hex.reserve(digest.size() * 2);
    appendHex(hex, digest);
    return hex;
}

double stampOf(const JSONValue& payload) {
    if (const auto updated = doubleValue(payload.find("updatedAt"))) return *updated;
    if (const auto deleted = doubleValue(payload.find("deletedAt"))) return *deleted;
    return 0;
}

class TableBuilder {
public:
    explicit TableBuilder(const detail::RowChoice& choice) : choice_(choice) {
        if (choice.keys == nullptr) return;
        // A collection may hold a colon itself: every prefix a key may have.
        for (const std::string& recordKey : *choice.keys) {
            for (std::size_t colon = recordKey.find(':'); colon != std::string::npos;
                 colon = recordKey.find(':', colon + 1)) {
                collections_.emplace(recordKey, 0, colon);
            }
        }
    }

    // Whether a part of the document may hold a chosen row.
    [[nodiscard]] bool wants(std::string_view collection) const {
        return choice_.keys == nullptr || collections_.contains(collection);
    }

    // The ids of the chosen rows of a collection; none when every row is.
    [[nodiscard]] std::optional<StringSet> idsIn(std::string_view collection) const {
        if (choice_.keys == nullptr) return std::nullopt;
        StringSet ids;
        const std::string prefix = std::string(collection) + ':';
        for (const std::string& recordKey : *choice_.keys) {
            if (recordKey.starts_with(prefix)) ids.insert(recordKey.substr(prefix.size()));
        }
        return ids;
    }

    // A list's elements (as addElement takes them); a value that is not a
    // list at all is passed over, its collection marked unreadable.
    void addList(std::string_view list, JSONValue& value) {
        JSONArray* elements = value.arrayValue();
        if (elements == nullptr) {
            table_.unreadableLists.emplace(list);
            return;
        }
        for (JSONValue& element : *elements) addElement(list, element);
    }

    // One element of a list: an element that is not an object, or has no
    // non-empty text "id", is passed over.
    void addElement(std::string_view list, JSONValue& element) {
        JSONObject* object = element.objectValue();
        if (object == nullptr) return;
        const JSONValue* id = object->find("id");
        if (id == nullptr || !id->isString() || id->stringValue()->empty()) return;
        std::string recordKey = key(list, *id->stringValue());
        if (!chosen(recordKey)) return;
        std::string rowId = *id->stringValue();
        if (list == "people") {
            add(list, std::move(recordKey), std::move(rowId), JSONValue(PersonBlobs::strippingBlobData(*object)));
        } else {
            add(list, std::move(recordKey), std::move(rowId), std::move(element));
        }
    }

    void addSingle(std::string_view name, JSONValue value) {
        if (!value.isObject()) return;
        std::string recordKey = key(name, name);
        if (chosen(recordKey)) add(name, std::move(recordKey), std::string(name), std::move(value));
    }

    detail::RowTable take() { return std::move(table_); }

private:
    [[nodiscard]] bool chosen(const std::string& recordKey) const {
        return choice_.keys == nullptr || choice_.keys->contains(recordKey);
    }

    // Steps shared by every row: the sealed "data" goes, then the stamp and
    // the hash are taken.
    void add(std::string_view collection, std::string recordKey, std::string id, JSONValue payload) {
        payload.objectValue()->erase("data");
        const double stamp = stampOf(payload);
        std::string hash = hashOf(payload, text_);
        if (!choice_.payloads) payload = JSONValue();
        table_.rows.insert_or_assign(std::move(recordKey), detail::Row{std::string(collection), std::move(id),
                                                                       std::move(payload), std::move(hash), stamp});
    }

    const detail::RowChoice& choice_;
    std::set<std::string, std::less<>> collections_;
    detail::RowTable table_;
    std::string text_;
};

// A part of the document as a list of rows, after the check that JSON text
// can carry it inside the document.
void addPart(TableBuilder& builder, std::string_view list, JSONValue part) {
    part.requireJSONText(1);
    builder.addList(list, part);
}

}  // namespace

namespace detail {

bool isRecordList(std::string_view key) { return std::binary_search(recordLists.begin(), recordLists.end(), key); }

// The parts in the order the document writes them (VaultSnapshot::toJSON).
RowTable rows(const VaultSnapshot& snapshot, const RowChoice& choice) {
    TableBuilder builder(choice);
    JSONValue(snapshot.updatedAt).requireJSONText(1);
    const std::optional<VaultConfigV2>& resolved = snapshot.resolvedVault();
    std::optional<JSONValue> vault = resolved ? std::optional(resolved->toJSON()) : std::nullopt;
    if (vault) vault->requireJSONText(1);
    for (const VaultSnapshot::CodingKeys key : VaultSnapshot::rowCodingKeys) {
        const std::string_view name = VaultSnapshot::keyName(key);
        if (!builder.wants(name)) continue;
        // A few rows of a long typed list are written on their own where the
        // list allows it.
        if (const std::optional<StringSet> ids = builder.idsIn(name)) {
            if (std::optional<JSONArray> chosen = VaultRecordSync::detail::writtenTypedRows(snapshot, key, *ids)) {
                // Rows sit inside the document and its list.
                for (const JSONValue& row : *chosen) row.requireJSONText(2);
                JSONValue part(std::move(*chosen));
                builder.addList(name, part);
                continue;
            }
        } else if (VaultRecordSync::detail::forEachWrittenTypedRow(snapshot, key, [&](JSONValue row) {
                       row.requireJSONText(2);
                       builder.addElement(name, row);
                   })) {
            // Every row of a typed list, written one at a time: the list is
            // never held written whole beside the vault.
            continue;
        }
        if (std::optional<JSONValue> part = snapshot.encodableField(key)) addPart(builder, name, std::move(*part));
    }
    SnapshotSettings written = snapshot.settings;
    written.vault = resolved;
    JSONValue settings = written.toJSON();
    settings.requireJSONText(1);
    for (const auto& [name, value] : snapshot.extras) {
        if (VaultSnapshot::codingKey(name)) continue;  // the document leaves it out
        if (isRecordList(name) && builder.wants(name)) {
            addPart(builder, name, value);
        } else if (choice.keys == nullptr) {
            value.requireJSONText(1);
        }
    }
    builder.addSingle("settings", std::move(settings));
    if (vault) builder.addSingle("vault", std::move(*vault));
    return builder.take();
}

}  // namespace detail

std::string rowHash(const JSONValue& payload) {
    std::string text;
    return hashOf(payload, text);
}

}  // namespace vevu::RecordChanges
