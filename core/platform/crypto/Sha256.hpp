#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace vevu::crypto {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 of the bytes.
[[nodiscard]] Sha256Digest sha256(std::span<const std::uint8_t> data);

// SHA-256 of one text after another on one OpenSSL context, for hashing
// many short texts in a row: the algorithm is fetched once and the context
// kept, where sha256() sets both up again for every text. One object is not
// shared between threads.
class Sha256Hasher {
public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(Sha256Hasher&&) noexcept;
    Sha256Hasher& operator=(Sha256Hasher&&) noexcept;
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    // The same digest as sha256(data).
    [[nodiscard]] Sha256Digest digest(std::span<const std::uint8_t> data);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// HMAC-SHA256 of data under key (any key length, the empty key included).
[[nodiscard]] Sha256Digest hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

// HMAC-SHA256 computed piece by piece, for many MACs under one key: the key
// is processed once and reset() starts the next MAC from it. One object is
// not shared between threads; separate objects may run side by side.
class HmacSha256 {
public:
    explicit HmacSha256(std::span<const std::uint8_t> key);
    ~HmacSha256();
    HmacSha256(HmacSha256&&) noexcept;
    HmacSha256& operator=(HmacSha256&&) noexcept;
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    void update(std::span<const std::uint8_t> data);
    // Writes the MAC of everything since construction or the last reset.
    void finish(std::span<std::uint8_t, 32> out);
    // Starts a new MAC under the same key.
    void reset();

private:
    struct State;
    State& state() const;
    std::unique_ptr<State> state_;
};

}  // namespace vevu::crypto
