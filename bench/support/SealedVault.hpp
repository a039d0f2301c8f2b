// The everyday vault of VaultDocument.hpp (50,000 notes, 20,000 todos,
// 2,000 tags, 5,000 attachment rows) with 2,000 people, every sealed value
// sealed for real under the data key of a vault provisioned for
// `passphrase`: what the unlock and catalog benchmarks open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VaultDocument.hpp"
#include "crypto/Vault.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::bench {

// Builds a generated vault document, then walks it and swaps the made-up envelopes for real
// ciphertext of about the same size. sealedVault() does this on its first call and keeps the
// result: provisioning yields the data key, Resealer encrypts under it, and both the snapshot and
// its JSON text come from the resealed document. Opening the result takes this passphrase, because
// the keys are provisioned from it.
inline const SecretString passphrase("correct horse battery staple");

// Replaces every generated envelope with a real one of the same plaintext
// length: note bodies a document, checklists an item list, file contents
// bytes, every other value text.
class Resealer {
public:
    explicit Resealer(const crypto::SymmetricKey& key) : key_(key) {}

    // Recurses in place. `field` is the nearest object key above the value and picks the kind of
    // plaintext; array elements inherit it, so an envelope in "emails" is sealed under that name.
    void reseal(JSONValue& value, std::string_view field) {
        if (JSONObject* object = value.objectValue()) {
            if (isEnvelope(*object)) {
                value = sealed(field, plaintextBytes(*object->findString("data")));
                // The assignment above destroyed what `object` points to, so the loop below must
                // not run.
                return;
            }
            for (std::size_t i = 0; i < object->size(); ++i) reseal(object->valueAt(i), object->keyAt(i));
        } else if (JSONArray* array = value.arrayValue()) {
            for (JSONValue& element : *array) reseal(element, field);
        }
    }

private:
    static bool isEnvelope(const JSONObject& o) {
        return o.size() == 3 && o.find("v") && o.find("iv") && o.findString("data");
    }
    // Undoes the base64 length and the 16 bytes added to the plaintext. For 10 bytes, 26 encode to
    // 36 characters with one "=": 36 / 4 * 3 - 1 - 16 = 10.
    static std::size_t plaintextBytes(const std::string& base64) {
        std::size_t bytes = base64.size() / 4 * 3;
        if (base64.ends_with("=="))
            bytes -= 2;
        else if (base64.ends_with("="))
            bytes -= 1;
        return bytes > 16 ? bytes - 16 : 1;
    }
    // Adds whole words until `bytes` is reached, so no UTF-8 letter is split and the text runs at
    // most 7 bytes over.
    std::string words(std::size_t bytes) {
        static constexpr std::string_view list[] = {"call",  "Ana", "about",   "the",  "plumber", "invoice", "draft",
                                                    "notes", "for", "roadmap", "milk", "eggs",    "café",    "review"};
        std::string text;
        while (text.size() < bytes) {
            if (!text.empty()) text += ' ';
            text += list[random_() % std::size(list)];
        }
        return text;
    }
    JSONValue sealed(std::string_view field, std::size_t bytes) {
        std::string plaintext;
        if (field == "body") {
            // The 90 allows for the JSON around the words, which takes 85 bytes: a 300-byte body
            // gets at least 210 bytes of words and ends at 295 to 302. The words hold no quotes or
            // backslashes, so they need no escaping.
            plaintext = R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":")" +
                        words(bytes > 90 ? bytes - 90 : 1) + R"("}]}]})";
        } else if (field == "items") {
            plaintext =
                R"([{"id":"todo-item-1","title":")" + words(bytes > 40 ? bytes - 40 : 1) + R"(","done":false}])";
        } else if (field == "data") {
            std::vector<std::uint8_t> data(bytes);
            for (auto& byte : data) byte = static_cast<std::uint8_t>(random_());
            return Vault::encrypt(std::span<const std::uint8_t>(data), key_).toJSON();
        } else {
            plaintext = words(bytes);
        }
        return Vault::encrypt(std::string_view(plaintext), key_).toJSON();
    }

    // Held by reference, so the key must outlive the Resealer.
    const crypto::SymmetricKey& key_;
    std::mt19937_64 random_{86};
};

struct SealedVault {
    ProvisionedVault keys = Vault::provision(passphrase);
    std::shared_ptr<const VaultSnapshot> snapshot;
    std::string text;  // the snapshot as one JSON text
};

inline const SealedVault& sealedVault() {
    static const SealedVault made = [] {
        SealedVault vault;
        JSONValue document = makeVault({.people = 2000});
        Resealer(vault.keys.dek).reseal(document, "");
        vault.snapshot = std::make_shared<const VaultSnapshot>(VaultSnapshot::fromJSON(document));
        // Written from the snapshot, not from `document`, so text and snapshot describe the same
        // rows.
        vault.text = toJSONText(vault.snapshot->toJSON());
        return vault;
    }();
    return made;
}

}  // namespace vevu::bench
