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
