// The box of the data key wrapped for a device key: its round trip, its
// form, and the boxes that must not open.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Vevu/services/secrets/EnclaveWrap.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/CryptoError.hpp"

namespace vevu::secrets {
namespace {

// Device keys in memory, named in the order they were made.
class DeviceKeysInMemory final : public DeviceKeyStore {
public:
    // Names count up from the number of keys held, and no key is removed, so the first is
    // "device-key-1" and none repeats. The key is copied into the map before the original is moved
    // into the result.
    NewKey create() override {
        std::string name = "device-key-" + std::to_string(keys_.size() + 1);
        auto key = crypto::P256PrivateKey::generate();
        keys_.insert_or_assign(name, key);
        return {std::move(name), std::move(key)};
    }
    // An unknown name is a thrown unwrapFailed, so a caller never gets a key that was not created
    // here.
    crypto::P256PrivateKey restore(std::string_view name) override {
        const auto found = keys_.find(std::string(name));
        if (found == keys_.end()) throw KeyStoreError(KeyStoreError::Kind::unwrapFailed);
        return found->second;
    }

private:
    std::map<std::string, crypto::P256PrivateKey> keys_;
};

// Gives the box as fields, so a test can change one of them and write it back as JSON for unwrap.
EnclaveWrap::Box boxOf(const std::string& text) { return EnclaveWrap::Box::fromJSON(JSONValue::parse(text)); }

TEST(EnclaveWrap, ABoxOpensToTheKeyItWasMadeFrom) {
    DeviceKeysInMemory keys;
    const auto dek = SymmetricKey::random();

    const std::string box = EnclaveWrap::wrap(dek, keys);

    // Unwrap gets just the box and the store, so the device key has to be found through the name
    // inside the box. Comparing inside EXPECT_TRUE keeps the keys out of a failure message.
    EXPECT_TRUE(EnclaveWrap::unwrap(box, keys) == dek);
}

TEST(EnclaveWrap, EachWrapMakesNewKeysAndANewNonce) {
    DeviceKeysInMemory keys;
    const auto dek = SymmetricKey::random();

    const auto first = boxOf(EnclaveWrap::wrap(dek, keys));
    const auto second = boxOf(EnclaveWrap::wrap(dek, keys));

    EXPECT_NE(first.epkX, second.epkX);
    EXPECT_NE(first.epkY, second.epkY);
    EXPECT_NE(first.envelope.iv, second.envelope.iv);
    EXPECT_NE(first.envelope.data, second.envelope.data);
    EXPECT_NE(first.representation, second.representation);
    for (const std::string& coordinate : {first.epkX, first.epkY}) {
        // A P-256 coordinate is 32 bytes: 30 of them make 40 characters, and the last 2 make 3
        // more and a single "=", 44 in all. A coordinate with leading zero bytes must keep its
        // full length.
        EXPECT_EQ(coordinate.size(), 44U);
        EXPECT_TRUE(coordinate.ends_with("=") && !coordinate.ends_with("=="));
    }
    // The representation is the device key's name, never key bytes.
    EXPECT_EQ(std::string(first.representation.begin(), first.representation.end()), "device-key-1");
}

TEST(EnclaveWrap, AnObjectLackingAFieldIsNoBox) {
    DeviceKeysInMemory keys;
    const JSONValue whole = JSONValue::parse(EnclaveWrap::wrap(SymmetricKey::random(), keys));
    for (const char* field : {"epkX", "epkY", "envelope", "representation"}) {
        SCOPED_TRACE(field);
        // Each round starts from a fresh copy of the whole box, so exactly one field is missing.
        JSONValue lacking = whole;
        lacking.objectValue()->erase(field);
        const std::string text = toJSONText(lacking);
        try {
            (void)EnclaveWrap::unwrap(text, keys);
            ADD_FAILURE() << "opened";
        } catch (const JSONDecodeError& error) {
            EXPECT_EQ(error.kind(), JSONDecodeError::Kind::keyNotFound);
        }
    }
}

TEST(EnclaveWrap, ABoxSealedForAnotherDeviceKeyDoesNotOpen) {
    DeviceKeysInMemory keys;
    auto box = boxOf(EnclaveWrap::wrap(SymmetricKey::random(), keys));
    const auto other = boxOf(EnclaveWrap::wrap(SymmetricKey::random(), keys));
    // Both names are known to the store, so the device key is found and the failure has to come
    // from opening the envelope with the wrong key.
    box.representation = other.representation;

    try {
        (void)EnclaveWrap::unwrap(toJSONText(box.toJSON()), keys);
        ADD_FAILURE() << "opened";
    } catch (const VevuCryptoError& error) {
        EXPECT_EQ(error.kind(), VevuCryptoError::Kind::decryptFailed);
    }
}

TEST(EnclaveWrap, CoordinatesThatAreNoPointOfTheCurveDoNotOpen) {
    DeviceKeysInMemory keys;
    auto box = boxOf(EnclaveWrap::wrap(SymmetricKey::random(), keys));
    // A point with equal coordinates lies on the curve for at most three values of x, the roots of
    // a cubic, so a random key practically never gives one. The refusal is about the public key
    // itself and comes out as a CryptoError, not as decryptFailed.
    box.epkY = box.epkX;

    try {
        (void)EnclaveWrap::unwrap(toJSONText(box.toJSON()), keys);
        ADD_FAILURE() << "opened";
    } catch (const crypto::CryptoError& error) {
        EXPECT_EQ(error.code(), crypto::CryptoErrorCode::invalidPublicKey);
    }
}

}  // namespace
}  // namespace vevu::secrets
