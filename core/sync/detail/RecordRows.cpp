#include "sync/detail/RecordRows.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <span>

#include "merge/SnapshotLists.hpp"
#include "merge/TypedRowPlaces.hpp"
#include "model/JSONWriter.hpp"
#include "model/SortedRowText.hpp"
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

std::string hexOf(const crypto::Sha256Digest& digest) {
    std::string hex;
    hex.reserve(digest.size() * 2);
    appendHex(hex, digest);
    return hex;
}

std::string hashOfText(const std::string& text, crypto::Sha256Hasher& hasher) {
    return hexOf(hasher.digest(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
}

// The hash of the payload, written into `text`, which the caller reuses
// from row to row.
std::string hashOf(const JSONValue& payload, std::string& text, crypto::Sha256Hasher& hasher) {
    text.clear();
    appendJSONText(text, payload, JSONWriteOptions{.sortedKeys = true});
    return hashOfText(text, hasher);
}

// A row's "updatedAt", else its "deletedAt", else 0; `find` gives a
// member's value or nullptr.
template <class Find>
double stampOf(const Find& find) {
    if (const auto updated = doubleValue(find("updatedAt"))) return *updated;
    if (const auto deleted = doubleValue(find("deletedAt"))) return *deleted;
    return 0;
}

double stampOf(const JSONValue& payload) {
    return stampOf([&payload](std::string_view key) { return payload.find(key); });
}

bool finiteScalar(const JSONValue& value) {
    const std::optional<double> number = value.isNumber() ? value.numberValue() : std::nullopt;
    return !number || std::isfinite(*number);
}

// fitsInList for a row object, deciding on its own the rows whose members
// nest at most one level (nearly all: sealed values, id lists), which stand
// far inside the depth bound and need only their numbers checked, and
// leaving a deeper member to the general check.
bool rowFitsInList(const JSONValue& row) {
    for (const auto& [key, value] : *row.objectValue()) {
        const JSONArray* array = value.arrayValue();
        const JSONObject* object = value.objectValue();
        if (!array && !object) {
            if (!finiteScalar(value)) return false;
            continue;
        }
        bool shallow = true;
        if (array) {
            for (const JSONValue& element : *array) shallow = shallow && !element.isArray() && !element.isObject();
        } else {
            for (const auto& [name, member] : *object) shallow = shallow && !member.isArray() && !member.isObject();
        }
        if (!shallow) return row.survivesJSONText(2);  // a row inside a document's list
        if (array && !std::ranges::all_of(*array, finiteScalar)) return false;
        if (object && !std::ranges::all_of(*object, [](const auto& member) { return finiteScalar(member.second); })) {
            return false;
        }
    }
    return true;
}

// The row's members but its sealed "data", which no payload carries.
JSONObject copiedWithoutData(const JSONObject& row) {
    JSONObject copy;
    copy.reserve(row.size());
    for (const auto& [key, value] : row) {
        if (key != "data") copy.append(key, value);
    }
    return copy;
}

class TableBuilder {
public:
    // A builder for hashes alone gathers (key, hash, stamp) rows and hashes
    // the rows of typed lists straight from their fields.
    // A builder for hashes alone (keeping, unless stampedBy is 0 or less,
    // only the rows stamped at most then) hashes the rows of typed lists straight
    // from their fields and keeps no payloads.
    TableBuilder(const detail::RowChoice& choice, bool hashesAlone, double stampedBy = 0)
        : choice_(choice), hashesAlone_(hashesAlone), stampedBy_(stampedBy) {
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

    // One element of a list the vault holds as JSON (as addElement takes
    // it): read where it is held rather than from a copy of its list. For
    // hashes alone a row is written straight from where it is; a row kept
    // with its payload is copied once, without what add() leaves out.
    void addHeldElement(std::string_view list, const JSONValue& element) {
        const JSONObject* object = element.objectValue();
        if (object == nullptr) return;
        const JSONValue* id = object->find("id");
        if (id == nullptr || !id->isString() || id->stringValue()->empty()) return;
        const bool person = list == "people";
        if (hashesAlone_ && !person) {
            sorted_.start(object);
            if (!sorted_.finish()) return;  // never: there are no typed members to differ
            addSorted(list);
            return;
        }
        std::string recordKey = key(list, *id->stringValue());
        if (!chosen(recordKey)) return;
        JSONObject payload = person ? PersonBlobs::strippingBlobData(*object) : copiedWithoutData(*object);
        add(list, std::move(recordKey), *id->stringValue(), JSONValue(std::move(payload)));
    }

    // One row of a typed list: the typed row (nullptr for none) and the raw
    // row it stands on, as the document writes them.
    template <class Row>
    void addTypedRow(std::string_view list, const Row* typed, const JSONValue& raw) {
        if (hashesAlone_ && addHashed(list, typed, raw)) return;
        JSONValue row = VaultRecordSync::detail::writtenRow(typed, raw);
        // Rows sit inside the document and its list.
        row.requireJSONText(2);
        addElement(list, row);
    }

    void addSingle(std::string_view name, JSONValue value) {
        if (!value.isObject()) return;
        std::string recordKey = key(name, name);
        if (chosen(recordKey)) add(name, std::move(recordKey), std::string(name), std::move(value));
    }

    detail::RowTable take() { return std::move(table_); }

    [[nodiscard]] bool hashesAlone() const noexcept { return hashesAlone_; }

    detail::HashedTable takeHashed() {
        return detail::HashedTable{std::move(hashed_), std::move(table_.unreadableLists)};
    }

private:
    [[nodiscard]] bool chosen(const std::string& recordKey) const {
        return choice_.keys == nullptr || choice_.keys->contains(recordKey);
    }

    // The written row's hash without writing the row as JSON first: its
    // members gathered from the typed fields and the raw row, sorted and
    // written as text (see SortedRowText). False, adding nothing, for a row
    // where that might not be the written row, which then takes the
    // overlay's way.
    template <class Row>
    bool addHashed(std::string_view list, const Row* typed, const JSONValue& raw) {
        const JSONObject* object = raw.objectValue();
        if (typed == nullptr) {
            // The raw row is the written row: its own check fails as the
            // written row's would.
            raw.requireJSONText(2);
            if (object == nullptr) return true;  // passed over, as addElement does
            sorted_.start(object);
        } else {
            // A raw row that fails the check needs the overlay to tell
            // whether the written row fails it too.
            if (object == nullptr || !rowFitsInList(raw)) return false;
            sorted_.start(object);
            typed->encodeFields(sorted_);
        }
        if (!sorted_.finish()) return false;
        addSorted(list);
        return true;
    }

    // The row the sorted writer holds, added as addElement adds a row:
    // passed over without a non-empty text "id".
    void addSorted(std::string_view list) {
        const JSONValue* id = sorted_.find("id");
        if (id == nullptr || !id->isString() || id->stringValue()->empty()) return;
        text_.clear();
        sorted_.write(text_);
        const double stamp = stampOf([this](std::string_view key) { return sorted_.find(key); });
        keepHash(key(list, *id->stringValue()), hashOfText(text_, hasher_), stamp);
    }

    // A later row with the same key replaces an earlier one, also when it is
    // stamped too late to be kept.
    void keepHash(std::string recordKey, std::string hash, double stamp) {
        if (!(stampedBy_ <= 0 || stamp <= stampedBy_)) {
            hashed_.erase(recordKey);
            return;
        }
        hashed_.insert_or_assign(std::move(recordKey), std::move(hash));
    }

    // Steps shared by every row: the sealed "data" goes, then the stamp and
    // the hash are taken.
    void add(std::string_view collection, std::string recordKey, std::string id, JSONValue payload) {
        payload.objectValue()->erase("data");
        const double stamp = stampOf(payload);
        std::string hash = hashOf(payload, text_, hasher_);
        if (hashesAlone_) return keepHash(std::move(recordKey), std::move(hash), stamp);
        if (!choice_.payloads) payload = JSONValue();
        table_.rows.insert_or_assign(std::move(recordKey), detail::Row{std::string(collection), std::move(id),
                                                                       std::move(payload), std::move(hash), stamp});
    }

    const detail::RowChoice& choice_;
    bool hashesAlone_;
    double stampedBy_;
    std::set<std::string, std::less<>> collections_;
    detail::RowTable table_;
    std::map<std::string, std::string> hashed_;
    std::string text_;
    crypto::Sha256Hasher hasher_;
    SortedRowText sorted_{"data", {"id", "updatedAt", "deletedAt"}};
};

// A part of the document as a list of rows, after the check that JSON text
// can carry it inside the document.
void addPart(TableBuilder& builder, std::string_view list, JSONValue part) {
    part.requireJSONText(1);
    builder.addList(list, part);
}

// The list of a key whose rows the vault holds as JSON, as they are held
// (the part the document writes is a copy of it); nullptr for another key.
const JSONArray* heldRows(const VaultSnapshot& snapshot, VaultSnapshot::CodingKeys key) {
    using Key = VaultSnapshot::CodingKeys;
    switch (key) {
        case Key::themes: return &snapshot.themes;
        case Key::calendarAccounts: return &snapshot.calendarAccounts;
        case Key::calendarEvents: return &snapshot.calendarEvents;
        case Key::mailAccounts: return &snapshot.mailAccounts;
        case Key::emails: return &snapshot.emails;
        case Key::people: return &snapshot.people.rows();
        case Key::todoTemplates: return &snapshot.todoTemplates;
        default: return nullptr;
    }
}

// The written rows of these ids of a typed list: those the choice knows,
// else those the list gives on its own; none when it cannot.
std::optional<JSONArray> chosenRows(const VaultSnapshot& snapshot, VaultSnapshot::CodingKeys key, const StringSet& ids,
                                    const detail::RowChoice& choice) {
    if (choice.written != nullptr) {
        if (const auto known = choice.written->find(key); known != choice.written->end()) return known->second;
    }
    return VaultRecordSync::detail::writtenTypedRows(snapshot, key, ids);
}

// Held rows, after the check the part would have inside the document: each
// row two levels down, the last one first, as the part's check meets them.
void addHeldRows(TableBuilder& builder, std::string_view list, const JSONArray& rows) {
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) row->requireJSONText(2);
    for (const JSONValue& row : rows) builder.addHeldElement(list, row);
}

// The parts in the order the document writes them (VaultSnapshot::toJSON).
void build(const VaultSnapshot& snapshot, const detail::RowChoice& choice, TableBuilder& builder) {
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
            if (std::optional<JSONArray> chosen = chosenRows(snapshot, key, *ids, choice)) {
                // Rows sit inside the document and its list.
                for (const JSONValue& row : *chosen) row.requireJSONText(2);
                JSONValue part(std::move(*chosen));
                builder.addList(name, part);
                continue;
            }
        } else if (VaultRecordSync::detail::forEachTypedRow(
                       snapshot, key,
                       [&](const auto* typed, const JSONValue& raw) { builder.addTypedRow(name, typed, raw); })) {
            // Every row of a typed list, written one at a time: the list is
            // never held written whole beside the vault.
            continue;
        }
        if (const JSONArray* held = heldRows(snapshot, key)) {
            addHeldRows(builder, name, *held);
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
        if (detail::isRecordList(name) && builder.wants(name)) {
            addPart(builder, name, value);
        } else if (choice.keys == nullptr) {
            value.requireJSONText(1);
        }
    }
    builder.addSingle("settings", std::move(settings));
    if (vault) builder.addSingle("vault", std::move(*vault));
}

}  // namespace

namespace detail {

bool isRecordList(std::string_view key) { return std::binary_search(recordLists.begin(), recordLists.end(), key); }

RowTable rows(const VaultSnapshot& snapshot, const RowChoice& choice) {
    TableBuilder builder(choice, false);
    build(snapshot, choice, builder);
    return builder.take();
}

std::size_t listedRowCount(const VaultSnapshot& snapshot) {
    return snapshot.rawBrains.size() + snapshot.rawNotes.size() + snapshot.rawTags.size() + snapshot.rawTodos.size() +
           snapshot.rawAttachments.size() + snapshot.people.size();
}

HashedTable hashedRows(const VaultSnapshot& snapshot, double stampedBy) {
    const RowChoice everyRow{.payloads = false};
    TableBuilder builder(everyRow, true, stampedBy);
    build(snapshot, everyRow, builder);
    return builder.takeHashed();
}

}  // namespace detail

std::string rowHash(const JSONValue& payload) {
    std::string text;
    crypto::Sha256Hasher hasher;
    return hashOf(payload, text, hasher);
}

}  // namespace vevu::RecordChanges
