#include "platform/crypto/Sha256.hpp"

#include <algorithm>

#include <openssl/core_names.h>
#include <openssl/params.h>

#include "platform/crypto/detail/OpenSsl.hpp"

namespace vevu::crypto {

using detail::check;

struct Sha256Hasher::State {
    detail::MdCtx ctx;
};

struct HmacSha256::State {
    detail::MacCtx ctx;
};

namespace {

// EVP_MAC_init reads a null key as "keep the previous key"; the empty key
// therefore needs a real (if zero-length) address.
const unsigned char emptyKey[1] = {0};

void initMac(EVP_MAC_CTX* ctx, std::span<const std::uint8_t> key) {
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_end(),
    };
    const unsigned char* keyData = key.empty() ? emptyKey : key.data();
    check(EVP_MAC_init(ctx, keyData, key.size(), params));
}

}  // namespace

Sha256Digest sha256(std::span<const std::uint8_t> data) {
    Sha256Digest digest{};
    unsigned int length = 0;
    check(EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr));
    if (length != digest.size()) detail::fail(CryptoErrorCode::libraryFailure);
    return digest;
}

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {
    state_->ctx.reset(detail::checkNotNull(EVP_MD_CTX_new()));
}

Sha256Hasher::~Sha256Hasher() = default;
Sha256Hasher::Sha256Hasher(Sha256Hasher&&) noexcept = default;
Sha256Hasher& Sha256Hasher::operator=(Sha256Hasher&&) noexcept = default;

Sha256Digest Sha256Hasher::digest(std::span<const std::uint8_t> data) {
    // A moved-from object has no context left to use.
    if (!state_) detail::fail(CryptoErrorCode::invalidParameter);
    EVP_MD_CTX* ctx = state_->ctx.get();
    Sha256Digest digest{};
    unsigned int length = 0;
    // Initialising with the fetched algorithm again resets the context
    // without freeing what it holds.
    check(EVP_DigestInit_ex2(ctx, &detail::sha256Algorithm(), nullptr));
    check(EVP_DigestUpdate(ctx, data.data(), data.size()));
    check(EVP_DigestFinal_ex(ctx, digest.data(), &length));
    if (length != digest.size()) detail::fail(CryptoErrorCode::libraryFailure);
    return digest;
}

Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    HmacSha256 mac(key);
    mac.update(data);
    Sha256Digest digest{};
    mac.finish(digest);
    return digest;
}

HmacSha256::HmacSha256(std::span<const std::uint8_t> key) : state_(std::make_unique<State>()) {
    state_->ctx.reset(detail::checkNotNull(EVP_MAC_CTX_new(&detail::hmacAlgorithm())));
    initMac(state_->ctx.get(), key);
}

HmacSha256::~HmacSha256() = default;
HmacSha256::HmacSha256(HmacSha256&&) noexcept = default;
HmacSha256& HmacSha256::operator=(HmacSha256&&) noexcept = default;

HmacSha256::State& HmacSha256::state() const {
    // A moved-from object has no state left to use.
    if (!state_) detail::fail(CryptoErrorCode::invalidParameter);
    return *state_;
}

void HmacSha256::update(std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    check(EVP_MAC_update(state().ctx.get(), data.data(), data.size()));
}

void HmacSha256::finish(std::span<std::uint8_t, 32> out) {
    std::size_t length = 0;
    check(EVP_MAC_final(state().ctx.get(), out.data(), &length, out.size()));
    if (length != out.size()) detail::fail(CryptoErrorCode::libraryFailure);
}

void HmacSha256::reset() {
    // A null key restarts from the key already set, without re-hashing it.
    check(EVP_MAC_init(state().ctx.get(), nullptr, 0, nullptr));
}

}  // namespace vevu::crypto
