/*
 * Seals the data key under a key that only the device key can derive again, and opens it from the
 * resulting JSON box. Wrapping pairs a throwaway private key with the device's public key;
 * unwrapping pairs the restored device private key with the throwaway public key from the box.
 * Both sides pass through bindingKey, so a change to its salt or length leaves existing boxes
 * unopenable.
 */
#include "Vevu/services/secrets/EnclaveWrap.hpp"

#include <algorithm>
#include <array>

#include "model/JSONErrors.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Hkdf.hpp"

namespace vevu::secrets::EnclaveWrap {
namespace {

constexpr std::string_view kBindingSalt = "mote.kx.bind";
constexpr std::size_t kCoordinateSize = 32;

// The agreement gives the same secret from either side, own private key with peer public key,
// which is why wrap and unwrap can share this function.
SymmetricKey bindingKey(const crypto::P256PrivateKey& own, const crypto::P256PublicKey& peer) {
    const crypto::SecureBytes shared = own.sharedSecret(peer);
    const auto* salt = reinterpret_cast<const std::uint8_t*>(kBindingSalt.data());
    const crypto::SecureBytes derived =
        crypto::hkdf::sha256(shared, {salt, kBindingSalt.size()}, {}, SymmetricKey::size);
    return SymmetricKey(derived);
}

// The 64 bytes X || Y of the public key's point.
crypto::P256PublicKey publicKeyFrom(const Box& box) {
    const crypto::Bytes x = Vault::b64ToBytes(box.epkX);
    const crypto::Bytes y = Vault::b64ToBytes(box.epkY);
    // 0x04 marks an uncompressed point, so a good box gives 1 + 32 + 32 = 65 bytes.
    crypto::Bytes point{0x04};
    point.insert(point.end(), x.begin(), x.end());
    point.insert(point.end(), y.begin(), y.end());
    // A coordinate of another length makes a point form of another length,
    // which the key refuses.
    return crypto::P256PublicKey::fromX963(point);
}

}  // namespace

Box Box::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    Box box{
        .epkX = in.required<std::string>("epkX"),
        .epkY = in.required<std::string>("epkY"),
        .envelope = CipherEnvelope::fromJSON(in.required<JSONValue>("envelope")),
        .representation = {},
    };
    auto representation = crypto::base64::decode(in.required<std::string>("representation"));
    // Bad base64 is reported as the same error type as a missing key, so a caller testing whether
    // text is a box needs one catch.
    if (!representation) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {"representation"});
    box.representation = std::move(*representation);
    return box;
}

JSONValue Box::toJSON() const {
    return JSONObjectBuilder(4)
        .add("epkX", epkX)
        .add("epkY", epkY)
        .add("envelope", envelope.toJSON())
        .add("representation", crypto::base64::encode(representation))
        .build();
}

std::string wrap(const SymmetricKey& dek, DeviceKeyStore& keys) {
    // The device key is made first because the agreement needs its public half; of this key, only
    // the name goes into the box.
    const DeviceKeyStore::NewKey device = keys.create();
    const auto ephemeral = crypto::P256PrivateKey::generate();
    const SymmetricKey sealing = bindingKey(ephemeral, device.key.publicKey());
    const crypto::SecureBytes dekBytes = Vault::dataRepresentation(dek);
    const crypto::Bytes point = ephemeral.publicKey().x963Representation();
    // The exported point is 0x04, X, Y. Skipping the first byte leaves 64, the first 32 being X
    // and the last 32 Y; publicKeyFrom puts the marker back.
    const std::span<const std::uint8_t> coordinates(point.data() + 1, 2 * kCoordinateSize);
    const Box box{
        .epkX = Vault::bytesToB64(coordinates.first(kCoordinateSize)),
        .epkY = Vault::bytesToB64(coordinates.last(kCoordinateSize)),
        .envelope = Vault::encrypt(std::span<const std::uint8_t>(dekBytes), sealing),
        .representation = crypto::Bytes(device.name.begin(), device.name.end()),
    };
    return toJSONText(box.toJSON());
}

SymmetricKey unwrap(std::string_view boxText, DeviceKeyStore& keys) {
    const Box box = Box::fromJSON(JSONValue::parse(boxText));
    // The representation bytes are the device key's name as wrap stored it, and the store looks
    // the private key up by it.
    const std::string name(box.representation.begin(), box.representation.end());
    const crypto::P256PrivateKey device = keys.restore(name);
    const SymmetricKey sealing = bindingKey(device, publicKeyFrom(box));
    const crypto::SecureBytes dek = Vault::decryptSecret(box.envelope, sealing);
    return SymmetricKey(dek);
}

}  // namespace vevu::secrets::EnclaveWrap
