// The readers of single person-row fields.
#include "model/NumberConversion.hpp"
#include "people/ContactRules.hpp"
#include "people/EnvelopeJSON.hpp"
#include "people/PersonRowNumbers.hpp"
#include "people/VaultPeople.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::VaultPeople {

namespace {

// The plaintext of a sealed value as UTF-8 text; nothing when the value is
// no envelope, does not open with the key, or is not UTF-8.
std::optional<std::string> openSealed(const JSONValue& value, const SymmetricKey& key) {
    const std::optional<CipherEnvelope> envelope = envelopeFromJSON(value);
    if (!envelope) return std::nullopt;
    return Vault::tryDecryptString(*envelope, key);
}

// Only a text whose top level is an array counts; a valid JSON object or number gives nothing,
// just like broken text.
std::optional<JSONArray> arrayFromText(std::string_view text) {
    std::optional<JSONValue> parsed = JSONValue::tryParse(text);
    if (!parsed || !parsed->isArray()) return std::nullopt;
    return std::move(*parsed->arrayValue());
}

// The pointer leads into `object` and is good only as long as that lives unchanged. It is null
// both for a missing key and for a value that is not text, so callers treat the two alike.
const std::string* textAt(const JSONValue& object, std::string_view name) {
    const JSONValue* value = object.find(name);
    return value ? value->stringValue() : nullptr;
}

}  // namespace

std::optional<std::string> openText(const JSONValue* value, const SymmetricKey& key) {
    if (value == nullptr) return std::nullopt;
    // Text is tested before the envelope, so a field stored in clear reads the same whatever the
    // key.
    if (const std::string* text = value->stringValue()) return *text;
    return openSealed(*value, key);
}

std::optional<std::string> optionalText(std::string_view name, const JSONObject& row, const SymmetricKey& key) {
    std::optional<std::string> text = openText(row.find(name), key);
    // Callers of this function cannot tell an empty text from a missing or unreadable one; those
    // of openText can tell the empty one apart.
    if (text && text->empty()) return std::nullopt;
    return text;
}

JSONArray openList(const JSONValue* value, const SymmetricKey& key) {
    if (value == nullptr) return {};
    if (const JSONArray* array = value->arrayValue()) return *array;
    std::optional<JSONArray> list;
    if (const std::string* text = value->stringValue()) {
        list = arrayFromText(*text);
    } else if (const std::optional<std::string> plaintext = openSealed(*value, key)) {
        list = arrayFromText(*plaintext);
    }
    return list ? std::move(*list) : JSONArray{};
}

std::optional<LabeledContact> contact(const JSONValue& element, std::string_view defaultLabel) {
    // An object offers its "value", and any other element must itself be a text. A number, or an
    // object without a text "value", leaves `raw` null and is dropped as blank.
    const std::string* raw = element.isObject() ? textAt(element, "value") : element.stringValue();
    const std::string value = raw ? text::trimSpacesAndLineEnds(*raw) : std::string();
    if (value.empty()) return std::nullopt;
    if (!element.isObject()) return PeopleRules::labeledContact(value, std::string(defaultLabel), std::nullopt);
    // The generated id falls back on the default label, not the entry's own.
    LabeledContact made = PeopleRules::labeledContact(value, std::string(defaultLabel), std::nullopt);
    // A stored id or label wins even when it is empty. For example, {"value": " 555 ", "label":
    // "Home"} read with the default "Work" gets an id made from "555" and "Work", but keeps the
    // label "Home".
    if (const std::string* id = textAt(element, "id")) made.id = *id;
    if (const std::string* label = textAt(element, "label")) made.label = *label;
    return made;
}

std::vector<LabeledContact> contacts(const JSONValue* value, std::string_view defaultLabel, const SymmetricKey& key) {
    std::vector<LabeledContact> list;
    for (const JSONValue& element : openList(value, key)) {
        if (std::optional<LabeledContact> made = contact(element, defaultLabel)) list.push_back(std::move(*made));
    }
    return list;
}

std::optional<PersonFile> file(const JSONValue& entry, const SymmetricKey& key) {
    // The id is the one thing an entry must have; every later field has a fallback, so an entry
    // with nothing else still gives a file.
    const std::string* id = entry.isObject() ? textAt(entry, "id") : nullptr;
    if (id == nullptr) return std::nullopt;
    PersonFile made;
    made.id = *id;
    // openText rather than optionalText: a stored empty name stays empty, and only a missing or
    // unreadable one becomes "file".
    made.filename = openText(entry.find("filename"), key).value_or("file");
    const std::string* mimeType = textAt(entry, "mimeType");
    made.mimeType = mimeType ? *mimeType : "application/octet-stream";
    const std::string* kind = textAt(entry, "kind");
    const std::optional<AttachmentKind> named = kind ? attachmentKindFromRawValue(*kind) : std::nullopt;
    // An absent or unknown kind is worked out from the type and name, fallbacks included, so both
    // must be set before this.
    made.kind = named.value_or(classifyAttachment(made.mimeType, made.filename));
    // A size no 64-bit integer holds reads as unknown (0), like a missing one.
    const std::optional<double> size = personRowNumber(entry.find("size"));
    made.size = size ? int64TowardZero(*size).value_or(0) : 0;
    made.createdAt = personRowNumber(entry.find("createdAt")).value_or(0);
    // The entry is kept as it came, so the fallbacks above live only in the opened file and a name
    // that did not open is still there in its sealed form.
    made.stored = entry;
    return made;
}

}  // namespace vevu::VaultPeople
