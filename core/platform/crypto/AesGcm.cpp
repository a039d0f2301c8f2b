/*
 * Encrypts and decrypts whole buffers with AES-256-GCM through OpenSSL's EVP calls. The Into
 * functions do the work in the caller's memory: startCipher sets key and nonce, runUpdates streams
 * the data, and the tag is read after the final step when sealing or set before it when opening.
 * seal and open allocate the buffers and wrap these two. Each call makes its own cipher context,
 * so no state is shared between calls.
 */
#include "platform/crypto/AesGcm.hpp"

#include <algorithm>
#include <climits>

#include "platform/crypto/CryptoError.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/crypto/detail/OpenSsl.hpp"

namespace vevu::crypto::aesgcm {

namespace {

using detail::check;

// EVP update calls take an int length; longer inputs go through in pieces.
constexpr std::size_t maxChunk = std::size_t{1} << 30;

using Update = int (*)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int);

// `out` must have room for in.size() bytes. Empty input makes no update call at all.
void runUpdates(EVP_CIPHER_CTX* ctx, Update update, std::span<const std::uint8_t> in, std::uint8_t* out) {
    std::size_t done = 0;
    while (done < in.size()) {
        // An input of 2.5 GiB goes through as pieces of 1, 1 and 0.5 GiB, each of which fits an
        // int.
        const std::size_t chunk = std::min(in.size() - done, maxChunk);
        int written = 0;
        check(update(ctx, out + done, &written, in.data() + done, static_cast<int>(chunk)));
        // GCM is a stream mode: each update emits exactly what it consumed.
        if (written != static_cast<int>(chunk)) detail::fail(CryptoErrorCode::libraryFailure);
        done += chunk;
    }
}

detail::CipherCtx startCipher(bool encrypt, const SymmetricKey& key, std::span<const std::uint8_t> nonce) {
    // Checked here because the init call receives only a pointer and would read 12 bytes whatever
    // the span's length.
    if (nonce.size() != nonceSize) detail::fail(CryptoErrorCode::invalidNonceSize);
    const auto keyBytes = key.view();
    detail::CipherCtx ctx(detail::checkNotNull(EVP_CIPHER_CTX_new()));
    // The default GCM IV length is the 12 bytes checked above.
    const int status =
        encrypt ? EVP_EncryptInit_ex2(ctx.get(), &detail::aes256Gcm(), keyBytes.data(), nonce.data(), nullptr)
                : EVP_DecryptInit_ex2(ctx.get(), &detail::aes256Gcm(), keyBytes.data(), nonce.data(), nullptr);
    check(status);
    return ctx;
}

}  // namespace

Bytes SealedBox::ciphertextAndTag() const {
    Bytes joined;
    joined.reserve(ciphertext.size() + tag.size());
    joined.insert(joined.end(), ciphertext.begin(), ciphertext.end());
    joined.insert(joined.end(), tag.begin(), tag.end());
    return joined;
}

void sealInto(const SymmetricKey& key, std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> nonce,
              std::span<std::uint8_t> out) {
    auto ctx = startCipher(true, key, nonce);
    // This has to precede the first update, which writes through a bare pointer with no bound.
    if (out.size() != plaintext.size() + tagSize) detail::fail(CryptoErrorCode::libraryFailure);
    runUpdates(ctx.get(), EVP_EncryptUpdate, plaintext, out.data());
    int finalBytes = 0;
    // The final step completes the tag, so the tag can be fetched only afterwards. GCM has no
    // buffered bytes left to write, hence the check for zero below.
    check(EVP_EncryptFinal_ex(ctx.get(), out.data() + plaintext.size(), &finalBytes));
    if (finalBytes != 0) detail::fail(CryptoErrorCode::libraryFailure);
    check(
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize), out.data() + plaintext.size()));
}

SealedBox seal(const SymmetricKey& key, std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> nonce) {
    // One buffer receives the stored form and is then split: 5 bytes of plaintext make 21 bytes, 5
    // of ciphertext and 16 of tag.
    Bytes joined(plaintext.size() + tagSize);
    sealInto(key, plaintext, nonce, joined);
    SealedBox box;
    box.nonce.assign(nonce.begin(), nonce.end());
    // The tag is copied out before the resize below cuts it off, and the ciphertext then keeps the
    // buffer without a copy.
    box.tag.assign(joined.end() - static_cast<std::ptrdiff_t>(tagSize), joined.end());
    joined.resize(plaintext.size());
    box.ciphertext = std::move(joined);
    return box;
}

SealedBox seal(const SymmetricKey& key, std::span<const std::uint8_t> plaintext) {
    const Bytes nonce = randomBytes(nonceSize);
    return seal(key, plaintext, nonce);
}

void openInto(const SymmetricKey& key, std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> ciphertext,
              std::span<const std::uint8_t> tag, std::span<std::uint8_t> out) {
    if (tag.size() != tagSize) detail::fail(CryptoErrorCode::invalidTagSize);
    if (out.size() != ciphertext.size()) detail::fail(CryptoErrorCode::libraryFailure);
    auto ctx = startCipher(false, key, nonce);
    try {
        runUpdates(ctx.get(), EVP_DecryptUpdate, ciphertext, out.data());
        // The ctrl takes a non-const pointer but only reads the expected tag.
        std::uint8_t expected[tagSize];
        // The copy has a fixed 16 bytes, which the size check at the top guarantees the tag fills
        // exactly.
        std::copy(tag.begin(), tag.end(), expected);
        check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), expected));
        int finalBytes = 0;
        // The tag comparison happens here, after all the plaintext has been written to `out`. Any
        // result but 1 counts as a failed authentication. The output pointer is one past the end,
        // which is fine because GCM writes nothing in this step.
        if (EVP_DecryptFinal_ex(ctx.get(), out.data() + out.size(), &finalBytes) != 1) {
            detail::fail(CryptoErrorCode::authenticationFailure);
        }
    } catch (...) {
        // Unauthenticated plaintext is never handed out.
        secureWipe(out.data(), out.size());
        throw;
    }
}

SecureBytes open(const SymmetricKey& key, std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> ciphertext,
                 std::span<const std::uint8_t> tag) {
    // If openInto throws, this buffer is released during unwinding and its allocator wipes it.
    SecureBytes plaintext(ciphertext.size());
    openInto(key, nonce, ciphertext, tag, plaintext);
    return plaintext;
}

SecureBytes open(const SymmetricKey& key, const SealedBox& box) {
    return open(key, box.nonce, box.ciphertext, box.tag);
}

}  // namespace vevu::crypto::aesgcm
