// The crypto layer against OpenSSL called bare, in the same run, so the
// counters show what the layer's checks, copies and allocations cost.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <openssl/evp.h>

#include "platform/crypto/AesGcm.hpp"
#include "platform/crypto/Pbkdf2.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;
using vevu::bench::setRatioCounters;
using vevu::crypto::Bytes;

// Turns a failed check into an exception, so a run stops instead of timing calls that did no work.
// Callers compare OpenSSL's result with 1, so 0 and negative codes both count as failure.
void require(bool ok) {
    if (!ok) throw std::runtime_error("OpenSSL call failed in benchmark");
}

// ---- PBKDF2-HMAC-SHA256 at the passphrase iteration count

constexpr std::int64_t passphraseIterations = 600000;
constexpr std::string_view password = "correct horse battery staple";

Bytes passwordBytes() { return Bytes(password.begin(), password.end()); }

// Derives one 32-byte key with a single library call and returns the seconds taken. The output
// sits on the stack, so no heap allocation of this function's own enters the baseline.
double bareOpenSslPbkdf2(const Bytes& pw, const Bytes& salt) {
    std::array<unsigned char, 32> out{};
    const auto start = Clock::now();
    require(PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(pw.data()), static_cast<int>(pw.size()), salt.data(),
                              static_cast<int>(salt.size()), static_cast<int>(passphraseIterations), EVP_sha256(),
                              static_cast<int>(out.size()), out.data()) == 1);
    benchmark::DoNotOptimize(out.data());
    return secondsSince(start);
}

// Runs `derive` and the bare call once each per iteration on the same password and salt, summing
// their times separately. Both sums therefore cover the same number of derivations, and load that
// drifts during the run falls on both. `derive` must return something with data().
template <typename Derive>
void comparePbkdf2(benchmark::State& state, Derive derive) {
    const Bytes pw = passwordBytes();
    const Bytes salt = vevu::crypto::randomBytes(16);
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto key = derive(pw, salt);
        benchmark::DoNotOptimize(key.data());
        ours += secondsSince(start);
        bare += bareOpenSslPbkdf2(pw, salt);
    }
    setRatioCounters(state, ours, bare);
}

void BM_Pbkdf2_600k(benchmark::State& state) {
    comparePbkdf2(state, [](const Bytes& pw, const Bytes& salt) {
        return vevu::crypto::pbkdf2::hmacSha256(pw, salt, passphraseIterations);
    });
}
BENCHMARK(BM_Pbkdf2_600k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The direct computation from HMAC-SHA256, taken only when the library fails.
void BM_Pbkdf2Direct_600k(benchmark::State& state) {
    comparePbkdf2(state, [](const Bytes& pw, const Bytes& salt) {
        return vevu::crypto::pbkdf2::hmacSha256Direct(pw, salt, passphraseIterations);
    });
}
BENCHMARK(BM_Pbkdf2Direct_600k)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- AES-256-GCM seal and open

// Fixed nonce: fine for timing, never for real data.
const std::array<std::uint8_t, 12> benchNonce = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// Seal-and-open pairs between two clock reads, so that the cost of reading the clock is spread
// over 64 pairs. The totals are divided by it again at the end.
constexpr int opsPerBatch = 64;

// One seal and one open with a reused context and a cipher fetched once: the
// least a caller of OpenSSL can do.
void bareSealOpen(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, const std::uint8_t* key, const Bytes& plaintext,
                  Bytes& sealed, Bytes& opened) {
    // `sealed` must hold the plaintext size plus 16 bytes and `opened` the plaintext size, since
    // nothing here checks or grows them. For 100 bytes, the ciphertext fills offsets 0 to 99 and
    // the tag 100 to 115.
    int length = 0;
    const int size = static_cast<int>(plaintext.size());
    require(EVP_EncryptInit_ex2(ctx, cipher, key, benchNonce.data(), nullptr) == 1);
    require(EVP_EncryptUpdate(ctx, sealed.data(), &length, plaintext.data(), size) == 1);
    // GCM adds no padding, so the final step writes no bytes; it completes the tag, which can be
    // read only afterwards.
    require(EVP_EncryptFinal_ex(ctx, sealed.data() + length, &length) == 1);
    require(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, sealed.data() + size) == 1);

    require(EVP_DecryptInit_ex2(ctx, cipher, key, benchNonce.data(), nullptr) == 1);
    require(EVP_DecryptUpdate(ctx, opened.data(), &length, sealed.data(), size) == 1);
    // The expected tag has to be set before the final call, which compares it and fails on a
    // mismatch.
    require(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, sealed.data() + size) == 1);
    require(EVP_DecryptFinal_ex(ctx, opened.data() + length, &length) == 1);
}

void BM_AesGcmSealOpen(benchmark::State& state) {
    // The upper bound, 16,777,216 bytes, keeps the size within the int that OpenSSL's update calls
    // take. The check comes before anything is allocated, so the early return has nothing to free.
    if (state.range(0) < 0 || state.range(0) > (1 << 24)) {
        state.SkipWithError("plaintext size out of range");
        return;
    }
    const auto size = static_cast<std::size_t>(state.range(0));
    const Bytes plaintext = vevu::crypto::randomBytes(size);
    const auto key = vevu::crypto::SymmetricKey::random();
    const auto keyBytes = key.bytes();
    // Context, cipher and both buffers are made once, outside the timed loops, so the bare side
    // pays for no setup or allocation per operation.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    require(ctx != nullptr && cipher != nullptr);
    Bytes sealed(size + 16);
    Bytes opened(size);

    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < opsPerBatch; ++i) {
            const auto box = vevu::crypto::aesgcm::seal(key, plaintext, benchNonce);
            const auto back = vevu::crypto::aesgcm::open(key, box);
            benchmark::DoNotOptimize(back.data());
        }
        ours += secondsSince(start);

        start = Clock::now();
        for (int i = 0; i < opsPerBatch; ++i) {
            bareSealOpen(ctx, cipher, keyBytes.data(), plaintext, sealed, opened);
            benchmark::DoNotOptimize(opened.data());
        }
        bare += secondsSince(start);
    }
    EVP_CIPHER_free(cipher);
    EVP_CIPHER_CTX_free(ctx);
    setRatioCounters(state, ours / opsPerBatch, bare / opsPerBatch);
    // The factor 2 counts the plaintext once for sealing and once for opening: at 100 bytes, an
    // iteration adds 64 * 2 * 100 = 12,800 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * opsPerBatch * 2 *
                            static_cast<std::int64_t>(size));
}
BENCHMARK(BM_AesGcmSealOpen)->Arg(100)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
