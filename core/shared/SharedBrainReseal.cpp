/*
 * Moves sealed values from one brain key to another by rewriting JSON in place. Both public entry
 * points end in the same walk: resealValue hands it a whole value, while reseal turns the rows
 * into JSON, hands it the lists named in sealedLists and builds a snapshot from the result. The
 * walk asks isSealedValue about each object it meets and either re-seals that object or goes on to
 * its children.
 */
#include "shared/SharedBrainReseal.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "platform/crypto/CryptoError.hpp"

namespace vevu::SharedBrainInvites {
namespace {

// The row lists that hold sealed values.
constexpr std::array<std::string_view, 5> sealedLists{"notes", "tags", "todos", "attachments", "comments"};

const std::string* nonEmptyText(const JSONObject& object, std::string_view key) {
    const JSONValue* value = object.find(key);
    const std::string* text = value ? value->stringValue() : nullptr;
    return text && !text->empty() ? text : nullptr;
}

// Re-seals one sealed value in place; leaves it as it is when it does not
// open with `from`.
void resealSealed(JSONObject& sealed, const SymmetricKey& from, const SymmetricKey& to) {
    // Both texts are dereferenced unchecked, so this may only be called on an object that
    // isSealedValue has accepted.
    const CipherEnvelope old{.v = 1, .iv = *nonEmptyText(sealed, "iv"), .data = *nonEmptyText(sealed, "data")};
    crypto::Bytes bytes;
    try {
        bytes = Vault::decrypt(old, from);
    } catch (const VevuCryptoError&) {
        // Returning before the first set keeps the old iv and data together as a pair.
        return;
    } catch (const crypto::CryptoError&) {
        return;
    }
    // Encryption sits outside the try, so its failure reaches the caller instead of passing for a
    // value that did not open. It also finishes before the object is touched.
    CipherEnvelope fresh = Vault::encrypt(bytes, to);
    sealed.set("v", JSONValue(1));
    sealed.set("iv", JSONValue(std::move(fresh.iv)));
    sealed.set("data", JSONValue(std::move(fresh.data)));
}

// Walks the value in place with a stack of its own: rows nest as deep as
// the text they were read from.
void resealInPlace(JSONValue& root, const SymmetricKey& from, const SymmetricKey& to) {
    // The raw pointers stay valid because the walk adds no elements to the containers it descends
    // into; it writes only to sealed objects, whose children are never queued.
    std::vector<JSONValue*> pending{&root};
    while (!pending.empty()) {
        JSONValue* value = pending.back();
        pending.pop_back();
        if (JSONArray* array = value->arrayValue()) {
            for (JSONValue& element : *array) pending.push_back(&element);
        } else if (JSONObject* object = value->objectValue()) {
            if (isSealedValue(*object)) {
                resealSealed(*object, from, to);
                continue;
            }
            for (std::size_t i = 0; i < object->size(); ++i) pending.push_back(&object->valueAt(i));
        }
    }
}

}  // namespace

bool isSealedValue(const JSONObject& object) {
    const JSONValue* version = object.find("v");
    // The type is tested before the number is read, so a JSON true does not pass as version 1.
    if (!version || !(version->isNumber() || version->isString()) || version->numberValue() != 1.0) return false;
    return nonEmptyText(object, "iv") && nonEmptyText(object, "data");
}

JSONValue resealValue(JSONValue value, const SymmetricKey& from, const SymmetricKey& to) {
    resealInPlace(value, from, to);
    return value;
}

VaultSnapshot reseal(const VaultSnapshot& rows, const SymmetricKey& from, const SymmetricKey& to) {
    JSONValue document = rows.toJSON();
    JSONObject* object = document.objectValue();
    if (!object) throw VevuCryptoError(VevuCryptoError::Kind::invalidEnvelope);
    for (std::string_view key : sealedLists) {
        JSONValue* list = object->find(key);
        // A list that is absent or not an array is passed over and goes into the new snapshot as
        // it stands.
        if (list && list->isArray()) resealInPlace(*list, from, to);
    }
    // Called for its exception alone: a number that JSON cannot carry stops the reseal before a
    // snapshot is built.
    document.requireJSONText();
    return VaultSnapshot::fromParsedJSON(std::move(document));
}

}  // namespace vevu::SharedBrainInvites
