// The vault's envelope, provisioning and unlock paths. Sealing and opening
// run through the Vault functions (random nonce, base64 envelope, UTF-8
// check) and, in the same run, as bare AES-GCM through the platform layer,
// so the counters show what the envelope costs on top of the cipher.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/Vault.hpp"
#include "platform/crypto/AesGcm.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Random.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;
using vevu::bench::setRatioCounters;
using vevu::crypto::Bytes;

const vevu::SecretString passphrase("correct horse battery staple");

// ---- provisioning and unlocking at the real iteration counts

void BM_Provision(benchmark::State& state) {
    for (auto _ : state) {
        auto vault = vevu::Vault::provision(passphrase);
        benchmark::DoNotOptimize(vault.config.verifier.data.data());
    }
}
BENCHMARK(BM_Provision)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnlockPassphrase(benchmark::State& state) {
    const auto vault = vevu::Vault::provision(passphrase);
    for (auto _ : state) {
        auto key = vevu::Vault::unlockWithPassphrase(passphrase, vault.config);
        benchmark::DoNotOptimize(&key);
    }
}
BENCHMARK(BM_UnlockPassphrase)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnlockRecoveryCode(benchmark::State& state) {
    const auto vault = vevu::Vault::provision(passphrase);
    const vevu::SecretString code = vevu::Vault::formatSecretKey(vault.secretKey.view());
    for (auto _ : state) {
        auto key = vevu::Vault::unlockWithRecoveryCode(code, vault.config);
        benchmark::DoNotOptimize(&key);
    }
}
BENCHMARK(BM_UnlockRecoveryCode)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- sealing and opening one value

constexpr int opsPerBatch = 64;

bool validSize(benchmark::State& state) {
    if (state.range(0) >= 0 && state.range(0) <= (1 << 24)) return true;
    state.SkipWithError("plaintext size out of range");
    return false;
}

// Times a seal and an open through the vault (`sealAndOpen`) against a bare
// AES-GCM seal and open of the same plaintext, a batch of each per
// iteration, and reports both and their ratio.
template <class SealAndOpen>
void againstBareCipher(benchmark::State& state, const vevu::crypto::SymmetricKey& key, const Bytes& plaintext,
                       SealAndOpen sealAndOpen) {
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < opsPerBatch; ++i) sealAndOpen();
        ours += secondsSince(start);

        start = Clock::now();
        for (int i = 0; i < opsPerBatch; ++i) {
            const auto box = vevu::crypto::aesgcm::seal(key, plaintext);
            const auto back = vevu::crypto::aesgcm::open(key, box);
            benchmark::DoNotOptimize(back.data());
        }
        bare += secondsSince(start);
    }
    setRatioCounters(state, ours / opsPerBatch, bare / opsPerBatch);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * opsPerBatch * 2 * state.range(0));
}

// Text values, the common case: sealed with encrypt(string) and opened with
// decryptString, which adds the UTF-8 check.
void BM_VaultSealOpenText(benchmark::State& state) {
    if (!validSize(state)) return;
    const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    const Bytes plaintext(text.begin(), text.end());
    const auto key = vevu::Vault::generateDek();
    againstBareCipher(state, key, plaintext, [&] {
        const auto envelope = vevu::Vault::encrypt(std::string_view(text), key);
        const auto back = vevu::Vault::decryptString(envelope, key);
        benchmark::DoNotOptimize(back.data());
    });
}
BENCHMARK(BM_VaultSealOpenText)->Arg(100)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

// Byte values (attachments), opened with decrypt.
void BM_VaultSealOpenBytes(benchmark::State& state) {
    if (!validSize(state)) return;
    const Bytes plaintext = vevu::crypto::randomBytes(static_cast<std::size_t>(state.range(0)));
    const auto key = vevu::Vault::generateDek();
    againstBareCipher(state, key, plaintext, [&] {
        const auto envelope = vevu::Vault::encrypt(plaintext, key);
        const auto back = vevu::Vault::decrypt(envelope, key);
        benchmark::DoNotOptimize(back.data());
    });
}
BENCHMARK(BM_VaultSealOpenBytes)->Arg(100)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

// The share of the envelope's own cost that is base64: encoding the sealed
// bytes and decoding them again, as one seal and open of an envelope does.
void BM_EnvelopeBase64(benchmark::State& state) {
    if (!validSize(state)) return;
    const Bytes sealed = vevu::crypto::randomBytes(static_cast<std::size_t>(state.range(0)) + 16);
    for (auto _ : state) {
        const std::string text = vevu::crypto::base64::encode(sealed);
        const auto back = vevu::crypto::base64::decode(text);
        benchmark::DoNotOptimize(back->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * state.range(0));
}
BENCHMARK(BM_EnvelopeBase64)->Arg(100)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

// Many small blocks of several sizes kept alive, as an app holding a vault
// has: the allocator then serves large buffers from a busy heap.
std::vector<std::unique_ptr<std::uint8_t[]>> liveMemory(std::size_t blocks) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> size(16, 4096);
    std::vector<std::unique_ptr<std::uint8_t[]>> held;
    held.reserve(blocks);
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::size_t bytes = size(random);
        held.emplace_back(std::make_unique<std::uint8_t[]>(bytes));
        held.back()[bytes - 1] = 1;
    }
    return held;
}

// A 64 KiB text sealed into its envelope and opened again, against the least
// that work can cost: a bare AES-GCM seal into one buffer, base64 of it both
// ways and a bare open, in the same run. Argument 1 holds about 100 MB of
// other memory live while both run.
void BM_EnvelopeAgainstCipherAndBase64(benchmark::State& state) {
    const auto held = liveMemory(state.range(0) == 0 ? 0 : 50'000);
    const std::string text(64 * 1024, 'a');
    const Bytes plaintext(text.begin(), text.end());
    const auto key = vevu::Vault::generateDek();
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        auto start = Clock::now();
        const auto envelope = vevu::Vault::encrypt(std::string_view(text), key);
        const std::string back = vevu::Vault::decryptString(envelope, key);
        benchmark::DoNotOptimize(back.data());
        ours.push_back(secondsSince(start));

        start = Clock::now();
        const Bytes nonce = vevu::crypto::randomBytes(vevu::crypto::aesgcm::nonceSize);
        Bytes sealed(plaintext.size() + vevu::crypto::aesgcm::tagSize);
        vevu::crypto::aesgcm::sealInto(key, plaintext, nonce, sealed);
        const std::string encoded = vevu::crypto::base64::encode(sealed);
        const auto decoded = vevu::crypto::base64::decode(encoded);
        const std::span<const std::uint8_t> all(*decoded);
        Bytes opened(plaintext.size());
        vevu::crypto::aesgcm::openInto(key, nonce, all.first(plaintext.size()), all.last(16), opened);
        benchmark::DoNotOptimize(opened.data());
        bare.push_back(secondsSince(start));
    }
    vevu::bench::setMedianCounters(state, ours, bare);
}
BENCHMARK(BM_EnvelopeAgainstCipherAndBase64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
