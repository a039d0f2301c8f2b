// Reading the body of a whole-snapshot answer, and the fallback that rescues
// the vault configuration (and the rows as received) from a snapshot value
// that does not read as a document.
#include <charconv>
#include <cmath>

#include "model/NumberConversion.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu {
namespace {

// A configuration read from a value; none when it does not decode.
std::optional<VaultConfigV2> configFrom(const JSONValue* value) {
    if (!value || !value->survivesJSONText()) return std::nullopt;
    try {
        return VaultConfigV2::fromJSON(*value);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

// A decimal integer with an optional leading "+" or "-" and nothing else.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // from_chars takes a "-" but no "+"; it also rejects a value out of range.
    const std::string_view parsed = text.front() == '+' ? digits : text;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
    if (error != std::errc() || end != parsed.data() + parsed.size()) return std::nullopt;
    return value;
}

std::int64_t revisionFrom(const JSONValue* value) {
    if (!value) return 0;
    if (value->isNumber()) return int64TowardZero(*value->numberValue()).value_or(0);
    if (const std::string* text = value->stringValue()) return decimalInteger(*text).value_or(0);
    return 0;
}

// A number, or a text that reads as one. A non-finite result (the text
// "inf", say) would make the snapshot impossible to write, so it reads as 0.
double timeFrom(const JSONValue* value) {
    if (!value || !(value->isNumber() || value->isString())) return 0;
    const std::optional<double> number = value->numberValue();
    return number && std::isfinite(*number) ? *number : 0;
}

void copyArray(const JSONObject& object, std::string_view key, JSONArray& to) {
    if (const JSONValue* value = object.find(key); value && value->isArray()) to = *value->arrayValue();
}

}  // namespace

std::optional<VaultSnapshot> VaultSnapshot::extractVaultOnly(const JSONValue& value) {
    static const JSONObject kNoMembers;
    const JSONObject& object = value.objectValue() ? *value.objectValue() : kNoMembers;

    std::optional<VaultConfigV2> config = configFrom(object.find("vault"));
    if (!config) {
        const JSONValue* settings = object.find("settings");
        if (settings && settings->isObject() && !settings->objectValue()->empty()) {
            config = configFrom(settings->find("vault"));
        }
    }
    if (!config) return std::nullopt;

    VaultSnapshot s = empty();
    s.vault = config;
    s.settings.vault = std::move(config);
    s.revision = revisionFrom(object.find("revision"));
    s.updatedAt = timeFrom(object.find("updatedAt"));
    copyArray(object, "notes", s.rawNotes.edit());
    copyArray(object, "tags", s.rawTags.edit());
    copyArray(object, "todos", s.rawTodos.edit());
    copyArray(object, "attachments", s.rawAttachments.edit());
    copyArray(object, "brains", s.rawBrains.edit());
    copyArray(object, "people", s.people.edit());
    copyArray(object, "calendarAccounts", s.calendarAccounts);
    copyArray(object, "calendarEvents", s.calendarEvents);
    copyArray(object, "mailAccounts", s.mailAccounts);
    copyArray(object, "emails", s.emails);
    copyArray(object, "themes", s.themes);
    copyArray(object, "todoTemplates", s.todoTemplates);
    if (const JSONValue* deleted = object.find("deletedTodoTemplates"); deleted && deleted->isArray()) {
        s.deletedTodoTemplates = JSONValue::decodeRows<Tombstone>(*deleted->arrayValue());
    }
    return s;
}

VaultSyncEnvelope VaultSnapshot::decodeSyncEnvelope(std::string_view bytes) {
    JSONValue body = JSONValue::parse(bytes);
    VaultSyncEnvelope answer;
    JSONObject* object = body.objectValue();
    if (!object || object->empty()) return answer;
    if (const JSONValue* error = object->find("error"); error && error->isString()) {
        answer.error = *error->stringValue();
    }
    JSONValue* snapshot = object->find("snapshot");
    if (!snapshot || snapshot->isNull()) return answer;
    // Only a value that is not an object fails to read as a document, and
    // that is also the one case the fallback finds nothing in; it is asked
    // all the same, so the two stay one rule.
    if (snapshot->isObject()) {
        answer.snapshot = fromParsedJSON(std::move(*snapshot));
    } else {
        answer.snapshot = extractVaultOnly(*snapshot);
    }
    return answer;
}

}  // namespace vevu
