// SecretString: the text of a secret (a passphrase as typed, a recovery
// code, a session token) that may be handed from one part of the program to
// another without leaving copies of itself in freed memory.
//
//  - Its characters always live in a heap block of their own, never inside
//    the object (no small-string buffer), so moving a SecretString hands the
//    block over and leaves nothing behind in the source.
//  - Every block it lets go of is wiped first: the old block when it grows,
//    its block when it is cleared, assigned over or destroyed.
//  - It is never copied by accident: copying is spelled clone().
//  - Built from a plain std::string given up with std::move, it wipes that
//    string's whole buffer, so the plain copy does not outlive the hand-over.
//
// What it cannot reach is the caller's own plain copies (a text field's
// buffer, a std::string kept elsewhere): those are the caller's to wipe.
// It holds UTF-8 text without a terminating zero; view() is the way in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/Bytes.hpp"

namespace vevu::crypto {

class SecretString {
public:
    SecretString() noexcept = default;
    explicit SecretString(std::string_view text);
    explicit SecretString(const char* text) : SecretString(std::string_view(text)) {}
    // Takes the text and wipes the given string's whole buffer, its unused
    // capacity and small-string buffer included.
    explicit SecretString(std::string&& text);

    SecretString(SecretString&& other) noexcept = default;
    SecretString& operator=(SecretString&& other) noexcept = default;
    SecretString(const SecretString&) = delete;
    SecretString& operator=(const SecretString&) = delete;
    ~SecretString() = default;

    // A second, independent copy, wiped in its own time.
    [[nodiscard]] SecretString clone() const;

    [[nodiscard]] std::string_view view() const noexcept { return {chars_.data(), chars_.size()}; }
    [[nodiscard]] const char* data() const noexcept { return chars_.data(); }
    [[nodiscard]] std::size_t size() const noexcept { return chars_.size(); }
    [[nodiscard]] bool empty() const noexcept { return chars_.empty(); }

    SecretString& append(std::string_view text);
    void push_back(char c) { chars_.push_back(c); }
    void reserve(std::size_t capacity) { chars_.reserve(capacity); }
    // Wipes the text; the block stays for reuse.
    void clear() noexcept;

    // Byte-wise comparison whose time does not depend on where two texts of
    // the same length differ.
    friend bool operator==(const SecretString& a, const SecretString& b) noexcept;
    friend bool operator==(const SecretString& a, std::string_view b) noexcept;

    // Overwrites a plain string's whole buffer and empties it.
    static void wipe(std::string& text) noexcept;

private:
    std::vector<char, SecureAllocator<char>> chars_;
};

}  // namespace vevu::crypto
