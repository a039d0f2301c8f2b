// Reading and writing the vault document. Reading is lenient key by key: a
// bad value costs only its own key, and rows that do not decode stay in the
// raw lists so that the next write gives them back.
#include <cmath>

#include "model/JSONNumberText.hpp"
#include "model/JSONTextEstimate.hpp"
#include "model/JSONWriter.hpp"
#include "model/NumberConversion.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu {
namespace {

using Key = VaultSnapshot::CodingKeys;

// Where the document came from, which says what is known of its values.
enum class Origin {
    code,    // built in code: any member may hold what JSON text cannot
    parsed,  // said by the caller to be read from text: members are taken as they are
    text,    // read from text here: every value survives the trip through text
};

// The rows of a list that decode, as JSONValue::decodeRows gives them. A row
// read from text needs no check that it survives the trip through text: the
// text held no non-finite number and nested within the limit.
template <class Row>
std::vector<Row> decodeRows(const JSONArray& values, Origin origin) {
    if (origin != Origin::text) return JSONValue::decodeRows<Row>(values);
    std::vector<Row> rows;
    rows.reserve(values.size());
    for (const JSONValue& value : values) {
        try {
            rows.push_back(Row::fromJSON(value));
        } catch (const JSONDecodeError&) {
            // Left out; the raw list keeps it.
        }
    }
    return rows;
}

// The elements of an array value as typed rows, and the array itself as the
// raw list; both empty for any other value.
template <class Row>
void readTypedRows(JSONValue& value, std::vector<Row>& typed, JSONArray& raw, Origin origin) {
    JSONArray* array = value.arrayValue();
    if (!array) return;
    typed = decodeRows<Row>(*array, origin);
    raw = std::move(*array);
}

std::vector<Tombstone> readTombstones(const JSONValue& value, Origin origin) {
    const JSONArray* array = value.arrayValue();
    return array ? decodeRows<Tombstone>(*array, origin) : std::vector<Tombstone>();
}

JSONArray readUntyped(JSONValue& value) {
    JSONArray* array = value.arrayValue();
    return array ? std::move(*array) : JSONArray();
}

std::optional<VaultConfigV2> readVault(const JSONValue& value) {
    try {
        return VaultConfigV2::fromJSON(value);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

SnapshotSettings readSettings(const JSONValue& value) {
    return value.isObject() ? SnapshotSettings::fromJSON(value) : SnapshotSettings();
}

// Reads one document key; a value it cannot use leaves the field at its
// default. Arrays are moved out of `value`.
void readKey(VaultSnapshot& s, Key key, JSONValue& value, Origin origin) {
    switch (key) {
        case Key::revision:
            s.revision = value.isNumber() ? int64TowardZero(*value.numberValue()).value_or(0) : 0;
            return;
        case Key::updatedAt: s.updatedAt = value.isNumber() ? *value.numberValue() : 0; return;
        case Key::vault: s.vault = readVault(value); return;
        case Key::brains: return readTypedRows(value, s.brains.edit(), s.rawBrains.edit(), origin);
        case Key::notes: return readTypedRows(value, s.notes.edit(), s.rawNotes.edit(), origin);
        case Key::tags: return readTypedRows(value, s.tags.edit(), s.rawTags.edit(), origin);
        case Key::todos: return readTypedRows(value, s.todos.edit(), s.rawTodos.edit(), origin);
        case Key::attachments: {
            std::vector<StoredAttachment> typed;
            readTypedRows(value, typed, s.rawAttachments.edit(), origin);
            // Present once any row was received, even when none decoded.
            if (!typed.empty() || !s.rawAttachments.empty()) s.attachments = std::move(typed);
            return;
        }
        case Key::deletedAttachments: s.deletedAttachments = readTombstones(value, origin); return;
        case Key::deletedNotes: s.deletedNotes = readTombstones(value, origin); return;
        case Key::deletedTodos: s.deletedTodos = readTombstones(value, origin); return;
        case Key::themes: s.themes = readUntyped(value); return;
        case Key::settings: s.settings = readSettings(value); return;
        case Key::calendarAccounts: s.calendarAccounts = readUntyped(value); return;
        case Key::calendarEvents: s.calendarEvents = readUntyped(value); return;
        case Key::mailAccounts: s.mailAccounts = readUntyped(value); return;
        case Key::emails: s.emails = readUntyped(value); return;
        case Key::people: s.people = readUntyped(value); return;
        case Key::deletedCalendarAccounts: s.deletedCalendarAccounts = readTombstones(value, origin); return;
        case Key::deletedCalendarEvents: s.deletedCalendarEvents = readTombstones(value, origin); return;
        case Key::deletedMailAccounts: s.deletedMailAccounts = readTombstones(value, origin); return;
        case Key::deletedMailMessages: s.deletedMailMessages = readTombstones(value, origin); return;
        case Key::deletedPeople: s.deletedPeople = readTombstones(value, origin); return;
        case Key::todoTemplates: s.todoTemplates = readUntyped(value); return;
        case Key::deletedTodoTemplates: s.deletedTodoTemplates = readTombstones(value, origin); return;
    }
}

// A document built in code may hold a member that JSON text cannot (a
// non-finite number); such a member is unreadable like any other bad value.
VaultSnapshot decodeDocument(JSONValue& json, Origin origin) {
    JSONObject* object = json.objectValue();
    if (!object) throw JSONDecodeError(JSONDecodeError::Kind::typeMismatch, {});

    VaultSnapshot s;
    // Always present after reading, whether the document has them or not.
    s.deletedAttachments.emplace();
    s.deletedNotes.emplace();
    s.deletedTodos.emplace();
    for (std::size_t i = 0; i < object->size(); ++i) {
        JSONValue& value = object->valueAt(i);
        if (origin == Origin::code && !value.survivesJSONText()) continue;
        const std::optional<Key> key = VaultSnapshot::codingKey(object->keyAt(i));
        if (!key) {
            s.extras.append(object->keyAt(i), std::move(value));  // keys of an object are unique
        } else if (!value.isNull()) {
            readKey(s, *key, value, origin);
        }
    }
    if (!s.vault) s.vault = s.settings.vault;
    return s;
}

}  // namespace

VaultSnapshot VaultSnapshot::fromJSON(const JSONValue& json) {
    if (!json.isObject()) throw JSONDecodeError(JSONDecodeError::Kind::typeMismatch, {});
    JSONValue copy = json;
    return decodeDocument(copy, Origin::code);
}

VaultSnapshot VaultSnapshot::fromJSON(JSONValue&& json) { return decodeDocument(json, Origin::code); }

VaultSnapshot VaultSnapshot::fromParsedJSON(JSONValue&& json) { return decodeDocument(json, Origin::parsed); }

VaultSnapshot VaultSnapshot::fromJSONText(std::string_view text) {
    JSONValue json = JSONValue::parse(text);
    return decodeDocument(json, Origin::text);
}

JSONValue VaultSnapshot::toJSON() const {
    JSONObject out;
    out.reserve(4 + rowKeys.size() + extras.size());
    out.append("revision", JSONValue(int64AsJSONNumber(revision)));
    out.append("updatedAt", JSONValue(updatedAt));
    const std::optional<VaultConfigV2>& resolved = resolvedVault();
    if (resolved) out.append("vault", resolved->toJSON());
    for (const CodingKeys key : rowCodingKeys) {
        if (std::optional<JSONValue> field = encodableField(key)) {
            out.append(std::string(keyName(key)), std::move(*field));
        }
    }
    SnapshotSettings written = settings;
    written.vault = resolved;
    out.append("settings", written.toJSON());
    for (const auto& [key, value] : extras) {
        // An entry under a document key would replace what was just written.
        if (!codingKey(key)) out.append(key, value);
    }
    return JSONValue(std::move(out));
}

namespace {

// The document's text size as the raw and untyped lists give it: the rows
// laid over raw rows write about as long as those.
std::size_t estimatedTextSize(const VaultSnapshot& s) {
    std::size_t size = 4096 + estimatedJSONTextSize(JSONValue(s.extras));
    for (const JSONArray* list : {&s.rawBrains.rows(), &s.rawNotes.rows(), &s.rawTags.rows(), &s.rawTodos.rows(),
                                  &s.rawAttachments.rows(), &s.themes, &s.calendarAccounts, &s.calendarEvents,
                                  &s.mailAccounts, &s.emails, &s.people.rows(), &s.todoTemplates}) {
        size += estimatedJSONTextSize(*list);
    }
    return size;
}

}  // namespace

// Written member by member straight into the text, in toJSON()'s order: the
// row lists are overlaid and written one row at a time, and the untyped
// lists and raw rows written where they are held, so the document is never
// built as a whole.
std::string VaultSnapshot::toJSONText() const {
    std::string out;
    out.reserve(estimatedTextSize(*this));
    const auto appendKey = [&out](std::string_view key) {
        out += out.empty() ? '{' : ',';
        appendJSONString(out, key);
        out += ':';
    };
    appendKey("revision");
    appendJSONNumber(out, int64AsJSONNumber(revision));
    appendKey("updatedAt");
    appendJSONNumber(out, updatedAt);
    const std::optional<VaultConfigV2>& resolved = resolvedVault();
    if (resolved) {
        appendKey("vault");
        appendJSONText(out, resolved->toJSON());
    }
    for (const CodingKeys key : rowCodingKeys) {
        const std::size_t before = out.size();
        appendKey(keyName(key));
        if (!appendEncodableField(key, out)) out.resize(before);
    }
    SnapshotSettings written = settings;
    written.vault = resolved;
    appendKey("settings");
    appendJSONText(out, written.toJSON());
    for (const auto& [key, value] : extras) {
        // An entry under a document key would repeat what was just written.
        if (codingKey(key)) continue;
        appendKey(key);
        appendJSONText(out, value);
    }
    out += '}';
    return out;
}

}  // namespace vevu
