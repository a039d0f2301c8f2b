// A large vault for the screens' tests and benchmarks: 50,000 thoughts,
// 10,000 todos and awaits, 2,000 people, 300 brains and 3,000 tags, made
// from a fixed seed (the same rows every time) and sealed with a fixed key.
// Sealing that many rows takes a while, so a build makes it once into a file
// (the vevu-large-vault program, run by the build) and every test and
// benchmark reads that file. No GoogleTest.
//
//     const VaultSnapshot vault = fixtures::readLargeVault(VEVU_LARGE_VAULT);
//     model.dek.set(fixtures::largeVaultKey());
//     model.remoteSnapshot.set(vault);
#pragma once

#include <cstddef>
#include <filesystem>

#include "model/VaultSnapshot.hpp"
#include "platform/crypto/SymmetricKey.hpp"

namespace vevu::fixtures {

struct LargeVaultSize {
    std::size_t notes = 50'000;
    std::size_t todos = 8'000;
    std::size_t awaits = 2'000;
    std::size_t people = 2'000;
    std::size_t brains = 300;  // the inbox among them
    std::size_t tags = 3'000;
};

// The key the large vault is sealed with.
[[nodiscard]] const crypto::SymmetricKey& largeVaultKey();

// The vault, its rows made at or before `nowMs` (todos due around it) and
// sealed with `key`. The same size and time give the same rows; only the
// seals' nonces differ.
[[nodiscard]] VaultSnapshot generateLargeVault(double nowMs, const LargeVaultSize& size = {},
                                               const crypto::SymmetricKey& key = largeVaultKey());

// The time the file's rows are stamped from: 09:00 on Monday 14 December
// 2026 in New York, the screens' tests' morning.
[[nodiscard]] double largeVaultNowMs();

// Writes the vault's JSON atomically; reads it back. Throws FileError (or
// JSONParseError for a damaged file).
void writeLargeVault(const std::filesystem::path& file, const VaultSnapshot& vault);
[[nodiscard]] VaultSnapshot readLargeVault(const std::filesystem::path& file);

// The vault in the file, made and written there first when the file does
// not exist yet: a benchmark tree without the build's file makes it once.
[[nodiscard]] VaultSnapshot cachedLargeVault(const std::filesystem::path& file);

}  // namespace vevu::fixtures
