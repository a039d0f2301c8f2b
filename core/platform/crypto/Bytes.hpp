#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vevu::crypto {

// Plain bytes: nonces, ciphertexts, public keys, digests of public data.
using Bytes = std::vector<std::uint8_t>;

// The bytes of a text, viewed where they lie.
[[nodiscard]] inline std::span<const std::uint8_t> bytesOf(std::string_view text) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Overwrites memory in a way the optimiser may not drop.
void secureWipe(void* data, std::size_t size) noexcept;

// True when both hold the same bytes. Inputs of one length are compared over
// every byte with no early exit, so the time taken tells nothing about where
// they differ; inputs of different lengths are unequal at once (the length of
// a secret is not hidden).
[[nodiscard]] bool equalInConstantTime(std::string_view a, std::string_view b) noexcept;

// An allocator that wipes every block before giving it back, so secret bytes
// do not linger in freed heap memory, including the old buffers a growing
// vector leaves behind.
template <typename T>
struct SecureAllocator {
    using value_type = T;

    SecureAllocator() noexcept = default;
    template <typename U>
    SecureAllocator(const SecureAllocator<U>&) noexcept {}

    [[nodiscard]] T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        secureWipe(p, n * sizeof(T));
        std::allocator<T>{}.deallocate(p, n);
    }

    template <typename U>
    bool operator==(const SecureAllocator<U>&) const noexcept {
        return true;
    }
};

// Secret bytes: derived keys, opened plaintext, private scalars, shared
// secrets. Wiped when released; a moved-from buffer hands its storage over
// and keeps nothing.
using SecureBytes = std::vector<std::uint8_t, SecureAllocator<std::uint8_t>>;

}  // namespace vevu::crypto
