/*
 * Wraps OpenSSL's P-256 keys for key agreement (ECDH) and for ECDSA signatures over SHA-256. Raw
 * points and scalars are validated first and then turned into an EVP_PKEY by keyFromParams;
 * generated keys come from the library directly. Either way a P256Key holds the library key beside
 * its encoded public point, and the public and private classes share it as const. Refused key
 * material raises a typed error, while a signature that does not verify is simply false.
 */
#include "platform/crypto/P256.hpp"

#include <algorithm>
#include <array>

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/obj_mac.h>
#include <openssl/params.h>

#include "platform/crypto/detail/OpenSsl.hpp"

namespace vevu::crypto {

using detail::check;
using detail::checkNotNull;

// Both members describe one key and are filled together before the object is shared as const.
// Keeping the encoded point lets export and comparison work without asking the library.
struct P256Key {
    detail::Pkey pkey;
    std::array<std::uint8_t, P256PublicKey::x963Size> point{};  // the public half, uncompressed
};

namespace {

constexpr const char* groupName = "prime256v1";

// OSSL_PARAM wants a mutable pointer but only reads the name.
OSSL_PARAM groupParam() {
    return OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char*>(groupName), 0);
}

detail::EcGroup newGroup() { return detail::EcGroup(checkNotNull(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1))); }

detail::BigNum newBigNum() { return detail::BigNum(checkNotNull(BN_new())); }

// fromdata takes the key parts as parameters; it does not check them, so
// every caller validates first.
detail::Pkey keyFromParams(const OSSL_PARAM* params, int selection, CryptoErrorCode refusal) {
    detail::PkeyCtx ctx(checkNotNull(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr)));
    check(EVP_PKEY_fromdata_init(ctx.get()));
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata(ctx.get(), &key, selection, const_cast<OSSL_PARAM*>(params)) != 1) {
        // The caller names the error, so the same failure is reported as a bad public or a bad
        // private key.
        detail::fail(refusal);
    }
    // fromdata allocated the key; from here the wrapper owns it.
    return detail::Pkey(key);
}

// A coordinate must be the canonical residue, below the field prime; a
// larger number names the same field element and is a malformed encoding.
bool coordinatesBelowPrime(const EC_GROUP& group, std::span<const std::uint8_t, 65> bytes, BN_CTX* bn) {
    auto prime = newBigNum();
    // Only the field prime is wanted, so the two curve coefficients are passed as null.
    check(EC_GROUP_get_curve(&group, prime.get(), nullptr, nullptr, bn));
    auto x = newBigNum();
    auto y = newBigNum();
    // Byte 0 is the format mark, bytes 1 to 32 are x and bytes 33 to 64 are y, both big-endian.
    checkNotNull(BN_bin2bn(bytes.data() + 1, 32, x.get()));
    checkNotNull(BN_bin2bn(bytes.data() + 33, 32, y.get()));
    return BN_cmp(x.get(), prime.get()) < 0 && BN_cmp(y.get(), prime.get()) < 0;
}

bool isPointOfCurve(std::span<const std::uint8_t, 65> bytes) {
    if (bytes[0] != 0x04) return false;  // only the uncompressed form
    auto group = newGroup();
    detail::BnCtx bn(checkNotNull(BN_CTX_new()));
    // Runs before the point is decoded, so the encoding is judged on the numbers as they were
    // given.
    if (!coordinatesBelowPrime(*group, bytes, bn.get())) return false;
    detail::EcPoint point(checkNotNull(EC_POINT_new(group.get())));
    if (EC_POINT_oct2point(group.get(), point.get(), bytes.data(), bytes.size(), bn.get()) != 1) return false;
    // The point at infinity belongs to the group but is no usable public key, so it is excluded
    // separately.
    return EC_POINT_is_at_infinity(group.get(), point.get()) == 0 &&
           EC_POINT_is_on_curve(group.get(), point.get(), bn.get()) == 1;
}

std::shared_ptr<const P256Key> publicKeyFromPoint(std::span<const std::uint8_t, 65> bytes) {
    if (!isPointOfCurve(bytes)) detail::fail(CryptoErrorCode::invalidPublicKey);
    auto key = std::make_shared<P256Key>();
    // The parameters below point into key->point, so it has to be filled before they are used. The
    // array sits in the shared object and does not move.
    std::copy(bytes.begin(), bytes.end(), key->point.begin());
    const OSSL_PARAM params[] = {
        groupParam(),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, key->point.data(), key->point.size()),
        OSSL_PARAM_construct_end(),
    };
    key->pkey = keyFromParams(params, EVP_PKEY_PUBLIC_KEY, CryptoErrorCode::invalidPublicKey);
    // The library's own full check, on top of ours.
    detail::PkeyCtx ctx(checkNotNull(EVP_PKEY_CTX_new_from_pkey(nullptr, key->pkey.get(), nullptr)));
    if (EVP_PKEY_public_check(ctx.get()) != 1) detail::fail(CryptoErrorCode::invalidPublicKey);
    return key;
}

// The uncompressed public point d * G.
std::array<std::uint8_t, 65> publicPointOf(const EC_GROUP& group, const BIGNUM& d) {
    detail::BnCtx bn(checkNotNull(BN_CTX_new()));
    detail::EcPoint point(checkNotNull(EC_POINT_new(&group)));
    // The first scalar multiplies the generator; the two nulls mean that no second point is added.
    check(EC_POINT_mul(&group, point.get(), &d, nullptr, nullptr, bn.get()));
    std::array<std::uint8_t, 65> bytes{};
    const std::size_t written =
        EC_POINT_point2oct(&group, point.get(), POINT_CONVERSION_UNCOMPRESSED, bytes.data(), bytes.size(), bn.get());
    // The uncompressed form is 1 + 32 + 32 = 65 bytes; a return of 0 signals failure and is caught
    // here too.
    if (written != bytes.size()) detail::fail(CryptoErrorCode::libraryFailure);
    return bytes;
}

// Reads the point from a key the library generated, where there is no separate scalar to start
// from.
std::array<std::uint8_t, 65> publicPointOf(EVP_PKEY& pkey) {
    std::array<std::uint8_t, 65> bytes{};
    std::size_t length = 0;
    check(EVP_PKEY_get_octet_string_param(&pkey, OSSL_PKEY_PARAM_PUB_KEY, bytes.data(), bytes.size(), &length));
    // The mark is checked as well as the length, because the rest of the code relies on the
    // uncompressed form.
    if (length != bytes.size() || bytes[0] != 0x04) detail::fail(CryptoErrorCode::libraryFailure);
    return bytes;
}

}  // namespace

// ---- P256PublicKey

P256PublicKey::P256PublicKey(std::shared_ptr<const P256Key> key) : key_(std::move(key)) {}

P256PublicKey P256PublicKey::fromX963(std::span<const std::uint8_t> bytes) {
    // Must come before first<x963Size>(), which is undefined on a shorter span.
    if (bytes.size() != x963Size) detail::fail(CryptoErrorCode::invalidPublicKey);
    return P256PublicKey(publicKeyFromPoint(bytes.first<x963Size>()));
}

Bytes P256PublicKey::x963Representation() const { return Bytes(key_->point.begin(), key_->point.end()); }

// Comparing the encodings is enough: each point has one accepted form, uncompressed with
// coordinates below the prime.
bool operator==(const P256PublicKey& a, const P256PublicKey& b) { return a.key_->point == b.key_->point; }

bool P256PublicKey::isValidSignature(std::span<const std::uint8_t> derSignature,
                                     std::span<const std::uint8_t> message) const {
    // An absent or oversized signature is refused before any library work.
    if (derSignature.empty() || derSignature.size() > P256PrivateKey::maxSignatureSize) return false;
    detail::MdCtx ctx(checkNotNull(EVP_MD_CTX_new()));
    // A failure to set up throws, unlike a bad signature, so false speaks only of the signature.
    check(EVP_DigestVerifyInit(ctx.get(), nullptr, &detail::sha256Algorithm(), nullptr, key_->pkey.get()));
    // 1 is a valid signature; 0 a wrong one, and a negative value a
    // signature that does not parse as strict DER: both are refusals.
    const int verdict =
        EVP_DigestVerify(ctx.get(), derSignature.data(), derSignature.size(), message.data(), message.size());
    // A refusal can leave entries in OpenSSL's error queue for this thread. They are cleared so
    // that a later call does not take them for its own.
    if (verdict != 1) ERR_clear_error();
    return verdict == 1;
}

// ---- P256PrivateKey

P256PrivateKey::P256PrivateKey(std::shared_ptr<const P256Key> key) : key_(std::move(key)) {}

P256PrivateKey P256PrivateKey::generate() {
    auto key = std::make_shared<P256Key>();
    key->pkey.reset(checkNotNull(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")));
    // The point is read back from the finished key, so both members of P256Key agree.
    key->point = publicPointOf(*key->pkey);
    return P256PrivateKey(std::move(key));
}

P256PrivateKey P256PrivateKey::fromRawScalar(std::span<const std::uint8_t> scalar) {
    if (scalar.size() != scalarSize) detail::fail(CryptoErrorCode::invalidPrivateKey);
    auto group = newGroup();
    auto d = newBigNum();
    // Set before the scalar is used, so that the library picks its constant-time routines for it.
    BN_set_flags(d.get(), BN_FLG_CONSTTIME);
    checkNotNull(BN_bin2bn(scalar.data(), static_cast<int>(scalar.size()), d.get()));
    // The valid range is 1 to n - 1, where n is the group order: both 0 and n are refused. The
    // order pointer is borrowed from the group and must not be freed.
    if (BN_is_zero(d.get()) || BN_cmp(d.get(), EC_GROUP_get0_order(group.get())) >= 0) {
        detail::fail(CryptoErrorCode::invalidPrivateKey);
    }

    auto key = std::make_shared<P256Key>();
    // Computing the point from the scalar guarantees that the two halves match, which fromdata
    // would not check.
    key->point = publicPointOf(*group, *d);
    // OSSL_PARAM carries big numbers in native byte order, in a buffer we wipe.
    SecureBytes native(scalarSize);
    // Padding keeps the full width: a scalar of 1 fills 32 bytes, 31 of them zero. Any other
    // return value means the number was not written.
    if (BN_bn2nativepad(d.get(), native.data(), static_cast<int>(native.size())) != static_cast<int>(scalarSize)) {
        detail::fail(CryptoErrorCode::libraryFailure);
    }
    const OSSL_PARAM params[] = {
        groupParam(),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, key->point.data(), key->point.size()),
        OSSL_PARAM_construct_BN(OSSL_PKEY_PARAM_PRIV_KEY, native.data(), native.size()),
        OSSL_PARAM_construct_end(),
    };
    // The keypair selection makes the library take the private parameter along with the public
    // one.
    key->pkey = keyFromParams(params, EVP_PKEY_KEYPAIR, CryptoErrorCode::invalidPrivateKey);
    return P256PrivateKey(std::move(key));
}

SecureBytes P256PrivateKey::rawScalar() const {
    BIGNUM* raw = nullptr;
    // With `raw` null on entry the library allocates the number, and the wrapper on the next line
    // takes it over.
    check(EVP_PKEY_get_bn_param(key_->pkey.get(), OSSL_PKEY_PARAM_PRIV_KEY, &raw));
    const detail::BigNum d(raw);
    SecureBytes scalar(scalarSize);
    // Writes big-endian with leading zeros kept, so the result equals what fromRawScalar was
    // given.
    if (BN_bn2binpad(d.get(), scalar.data(), static_cast<int>(scalar.size())) != static_cast<int>(scalarSize)) {
        detail::fail(CryptoErrorCode::libraryFailure);
    }
    return scalar;
}

// Goes through publicKeyFromPoint, so the point passes the same checks as one from outside.
P256PublicKey P256PrivateKey::publicKey() const {
    // A key of its own, so holding the public half never keeps the scalar alive.
    return P256PublicKey(publicKeyFromPoint(key_->point));
}

// Gives the raw ECDH result, the x coordinate of the shared point. Both sides get the same bytes
// from their own private key and the other's public key.
SecureBytes P256PrivateKey::sharedSecret(const P256PublicKey& peer) const {
    detail::PkeyCtx ctx(checkNotNull(EVP_PKEY_CTX_new_from_pkey(nullptr, key_->pkey.get(), nullptr)));
    check(EVP_PKEY_derive_init(ctx.get()));
    check(EVP_PKEY_derive_set_peer(ctx.get(), peer.key_->pkey.get()));
    SecureBytes secret(sharedSecretSize);
    // Holds the room available on entry and the number of bytes written on return.
    std::size_t length = secret.size();
    check(EVP_PKEY_derive(ctx.get(), secret.data(), &length));
    if (length != sharedSecretSize) detail::fail(CryptoErrorCode::libraryFailure);
    return secret;
}

Bytes P256PrivateKey::signature(std::span<const std::uint8_t> message) const {
    detail::MdCtx ctx(checkNotNull(EVP_MD_CTX_new()));
    check(EVP_DigestSignInit(ctx.get(), nullptr, &detail::sha256Algorithm(), nullptr, key_->pkey.get()));
    // A DER signature varies in length, because its two integers drop leading zeros and may gain a
    // sign byte. The buffer starts at the maximum and is cut to the length reported.
    Bytes signature(maxSignatureSize);
    std::size_t length = signature.size();
    check(EVP_DigestSign(ctx.get(), signature.data(), &length, message.data(), message.size()));
    if (length == 0 || length > maxSignatureSize) detail::fail(CryptoErrorCode::libraryFailure);
    signature.resize(length);
    return signature;
}

}  // namespace vevu::crypto
